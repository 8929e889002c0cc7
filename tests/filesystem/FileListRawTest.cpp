/*
 * Checks how FileListRaw joins its base folder with an added name: one separator between them
 * whether or not the base ends in one, and no prefix at all for an empty base. Empty names and
 * indexes past the end assert.
 */
#include "filesystem/FileListRaw.h"

#include <gtest/gtest.h>

#include "support/PathText.h"

namespace {

TEST(FileListRaw, NamesAreStoredBelowTheBaseFolder) {
  struct Case {
    const char* base;
    const char* expected;
  };
  const Case cases[] = {
      {"/work/Art", "/work/Art/Grass.TGA"},
      {"/work/Art/", "/work/Art/Grass.TGA"},
      {"C:\\work\\Art", "C:/work/Art/Grass.TGA"},
      {"", "Grass.TGA"},
  };
  for (const Case& c : cases) {
    FileListRaw list(c.base);
    list.Add("Grass.TGA");
    ASSERT_EQ(list.GetCount(), 1u) << c.base;
    EXPECT_EQ(list.Get(0), HostForm(c.expected)) << c.base;
  }
}

TEST(FileListRawDeathTest, MisuseAsserts) {
  FileListRaw list("/work");
  EXPECT_DEATH(list.Add(""), "Assertion");
  list.Add("a");
  // With one entry, index 1 equals the count and is the first one out of range.
  EXPECT_DEATH(list.Get(1), "ndx < GetCount\\(\\)");
}

}  // namespace
