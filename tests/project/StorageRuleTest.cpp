/*
 * Checks the storage type that ProjectTOC::GetStorage picks for a file, first by the default rules
 * and then by a list made up for the test. The files are described by path, size and override, and
 * none is written to disk. In the made-up list a file that no rule settles is expected to get type
 * 1.
 */
#include "project/StorageRule.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "project/ProjectTOC.h"

namespace {

struct StorageCase {
  std::string path;
  uint32_t size;
  int32_t override;
  int32_t storage;
};

void PrintTo(const StorageCase& c, std::ostream* out) { *out << c.path << " (" << c.size << ", " << c.override << ")"; }

class DefaultRules : public testing::TestWithParam<StorageCase> {};

TEST_P(DefaultRules, ChooseTheStorage) {
  ProjectTOC toc;
  toc.m_storageRules = StorageRule::DefaultRules();
  // The name stays empty, so the expected type has to follow from the path, the size and the
  // override.
  const ProjectFile file{"", GetParam().path, GetParam().override, GetParam().size};
  EXPECT_EQ(toc.GetStorage(file), GetParam().storage);
}

// notes.txt marks the edge of the small files: 0 at 100 bytes, 1 at 101. A missing size must count
// as large, not as zero. An override other than -1 beats the rules, so boom.wav with 1 gives 1
// instead of 0.
INSTANTIATE_TEST_SUITE_P(
    StorageRule, DefaultRules,
    testing::Values(StorageCase{"/tmp/r/notes.txt", 100, -1, 0},
                    StorageCase{"/tmp/r/notes.txt", 101, -1, 1},
                    StorageCase{"/tmp/r/empty", 0, -1, 0},
                    StorageCase{"/tmp/r/SCRIPT.LUA", 5000, -1, 2},
                    StorageCase{"/tmp/a.b/c/SCRIPT.LUA", 5000, -1, 2},
                    StorageCase{"/tmp/a.b/sound/boom.WAV", 5000, -1, 0},
                    StorageCase{"/tmp/r/song.mp3", ProjectFile::kMissingSize, -1, 0},
                    StorageCase{"/tmp/r/notes.txt", ProjectFile::kMissingSize, -1, 1},
                    StorageCase{"/tmp/r/photo.jpg.bak", 5000, -1, 1},
                    StorageCase{"/tmp/r/boom.wav", 5000, 1, 1},
                    StorageCase{"/tmp/r/notes.txt", 5000, 2, 2},
                    StorageCase{"/tmp/" + std::string(300, 'p') + "/big.wav", 5000, -1, 0}));

TEST(StorageRule, InclusiveBoundsAndPatternsWithSeparators) {
  ProjectTOC toc;
  toc.m_storageRules = {
      {"*/music/*", -1, -1, 0},
      {"*.dat", 10, 20, 2},
      {"*.bad", -1, -1, 7},                              // no such storage type
      {std::string(300, '*') + ".dat", -1, -1, 0},       // longer than any pattern the matcher takes
      {"*/" + std::string(300, 'x') + "/*", -1, -1, 0},  // long path, long pattern
  };
  // Sizes 10 and 20 lie inside the *.dat rule, while 9 and 21 fall through it to the pattern of
  // 300 stars, which must not match, or the result would be 0 instead of 1.
  const struct {
    std::string path;
    uint32_t size;
    int32_t storage;
  } cases[] = {
      {"/r/Music/a.ogg", 5000, 0}, {"/r/musical/a.ogg", 5000, 1}, {"/r/a.dat", 9, 1},
      {"/r/a.dat", 10, 2},         {"/r/a.dat", 20, 2},           {"/r/a.dat", 21, 1},
      {"/r/a.bad", 5, 1},          {"/r/" + std::string(300, 'x') + "/a.ogg", 5, 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(toc.GetStorage({"", c.path, -1, c.size}), c.storage) << c.path << " " << c.size;
}

}  // namespace
