/*
 * Checks how an archive is unpacked step by step and where its files may land. The first tests
 * build a small archive, call Step until it answers Step_Finished, and compare the order of the
 * steps, the count and the files on disk. The others ask DestinationPath alone, which maps a
 * stored name to a path below the chosen folder, or to an empty string when the name would lead
 * out of it.
 */
#include "filesystem/ArchiveExtraction.h"

#include <gtest/gtest.h>

#include "TestArchives.h"
#include "filesystem/Archive.h"
#include "host/FileSystem.h"

namespace {

class ArchiveExtractionTest : public testing::Test {
 protected:
  TempFolder m_folder;
};

// Three files take four steps: c.txt, the move into a, two.txt in a/b, then three.txt from the
// second TOC. Folder b costs no step of its own because it holds a file.
TEST_F(ArchiveExtractionTest, EmptyFoldersCostAStepAndFilesComeTOCByTOC) {
  const std::string path = MakeArchive(m_folder, "steps.big",
                                       {{"Data", "c.txt", "1"},
                                        {"Data", "a/b/two.txt", "2"},
                                        {"Extra", "three.txt", "3"}});
  const std::unique_ptr<Archive> archive = OpenArchive(path);
  ASSERT_TRUE(archive);
  ArchiveExtraction extraction(*archive, m_folder / "out");
  std::vector<std::string> steps;
  for (;;) {
    const ArchiveExtraction::StepResult result = extraction.Step();
    if (result == ArchiveExtraction::Step_Finished) break;
    ASSERT_NE(result, ArchiveExtraction::Step_Failed) << extraction.GetErrorText();
    // A move has no file name to report, so it is recorded as "-".
    steps.push_back(result == ArchiveExtraction::Step_Moved ? "-" : extraction.GetLastFileName());
  }
  // Folder a holds no file of its own: moving there is a step of its own.
  EXPECT_EQ(steps, (std::vector<std::string>{"c.txt", "-", "two.txt", "three.txt"}));
  EXPECT_EQ(extraction.GetExtractedCount(), 3u);
  // Stepping on after the end is allowed and answers Step_Finished again.
  EXPECT_EQ(extraction.Step(), ArchiveExtraction::Step_Finished);
  EXPECT_EQ(m_folder.Read("out/a/b/two.txt"), "2");
  EXPECT_EQ(m_folder.Read("out/three.txt"), "3");
}

TEST_F(ArchiveExtractionTest, ASelectionLeavesOutTheFilesItRefuses) {
  const std::string path = MakeArchive(m_folder, "some.big",
                                       {{"Data", "c.txt", "1"}, {"Data", "a/b/two.txt", "2"}, {"Extra", "three.txt", "3"}});
  const std::unique_ptr<Archive> archive = OpenArchive(path);
  ASSERT_TRUE(archive);
  ArchiveExtraction extraction(*archive, m_folder / "out");
  std::vector<std::string> asked;
  extraction.SetSelection([&asked](const std::string& relativePath) {
    asked.push_back(relativePath);
    return relativePath != "c.txt";
  });
  ArchiveExtraction::StepResult result;
  while ((result = extraction.Step()) != ArchiveExtraction::Step_Finished)
    ASSERT_NE(result, ArchiveExtraction::Step_Failed) << extraction.GetErrorText();
  // The selection sees names with backslashes and without the TOC's name. It is asked about c.txt
  // too, but a refused file is neither counted nor written.
  EXPECT_EQ(asked, (std::vector<std::string>{"c.txt", "a\\b\\two.txt", "three.txt"}));
  EXPECT_EQ(extraction.GetExtractedCount(), 2u);
  EXPECT_FALSE(host::PathExists(m_folder / "out/c.txt"));
  EXPECT_EQ(m_folder.Read("out/a/b/two.txt"), "2");
}

struct DestinationCase {
  const char* relative;
  const char* expected;  // below the destination; empty: refused
};

// GoogleTest finds this by argument-dependent lookup and prints the stored name when a case fails,
// in place of the raw bytes of the struct.
void PrintTo(const DestinationCase& destination, std::ostream* out) { *out << '"' << destination.relative << '"'; }

class DestinationPathTest : public testing::TestWithParam<DestinationCase> {};

TEST_P(DestinationPathTest, StaysInsideTheChosenFolder) {
  TempFolder folder;
  const std::string archivePath = MakeArchive(folder, "any.big", {{"Data", "x.txt", "x"}});
  const std::unique_ptr<Archive> archive = OpenArchive(archivePath);
  ASSERT_TRUE(archive);
  const ArchiveExtraction extraction(*archive, "/dest/folder/");
  // An empty expectation stays empty; putting the folder in front would turn a refusal into the
  // folder itself.
  const std::string expected = *GetParam().expected ? std::string("/dest/folder/") + GetParam().expected : "";
  EXPECT_EQ(extraction.DestinationPath(GetParam().relative), expected);
}

// What counts is the depth reached on the way. "art\..\back.txt" goes down one and up one, so it
// stays inside and keeps its ".."; "art\..\..\escape.txt" goes up once more than down and is
// refused. Both kinds of slash separate folders.
INSTANTIATE_TEST_SUITE_P(Names, DestinationPathTest,
                         testing::Values(DestinationCase{"art\\grass.tga", "art/grass.tga"},
                                         DestinationCase{"top.txt", "top.txt"},
                                         DestinationCase{"\\lead.txt", "lead.txt"},
                                         DestinationCase{"..\\escape.txt", ""},
                                         DestinationCase{"art\\..\\..\\escape.txt", ""},
                                         DestinationCase{"art/../../../etc/passwd", ""},
                                         DestinationCase{"art\\..\\back.txt", "art/../back.txt"},
                                         DestinationCase{"..", ""},
                                         DestinationCase{"", ""}));

TEST(DestinationRootTest, TheRootFolderHoldsEverything) {
  TempFolder folder;
  const std::unique_ptr<Archive> archive = OpenArchive(MakeArchive(folder, "any.big", {{"Data", "x.txt", "x"}}));
  ASSERT_TRUE(archive);
  EXPECT_EQ(ArchiveExtraction(*archive, "/").DestinationPath("art\\x.txt"), "/art/x.txt");
  // "..\dest2\x.txt" leads to /dest2/x.txt, which begins with the text "/dest" and still lies
  // outside that folder. Comparing bare prefixes would let it through.
  EXPECT_EQ(ArchiveExtraction(*archive, "/dest").DestinationPath("..\\dest2\\x.txt"), "");
}

}  // namespace
