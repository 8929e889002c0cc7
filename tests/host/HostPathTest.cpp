#include "host/HostPath.h"

#include <gtest/gtest.h>

TEST(HostPath, BackslashesBecomeSeparatorsAndJoinsKeepOneSeparator) {
  EXPECT_EQ(host::ToHostSeparators("a\\b/c\\"), "a/b/c/");
  EXPECT_EQ(host::JoinPath("/x/", "/y"), "/x/y");
  EXPECT_EQ(host::JoinPath("/x", "y"), "/x/y");
  EXPECT_EQ(host::JoinPath("", "y"), "y");
  EXPECT_EQ(host::FolderOf("/a/b\\c.txt"), "/a/b/");
  EXPECT_EQ(host::FolderOf("c.txt"), "");
  EXPECT_EQ(host::NameOf("/a/b\\c.txt"), "c.txt");
  EXPECT_TRUE(host::IsAbsolutePath("/a"));
  EXPECT_TRUE(host::IsAbsolutePath("\\a"));
  EXPECT_FALSE(host::IsAbsolutePath("a/b"));
}

TEST(HostPath, CaseInsensitiveComparisonIsAsciiOnly) {
  EXPECT_TRUE(host::EqualsNoCase("FileSysMem", "filesysmem"));
  EXPECT_FALSE(host::EqualsNoCase("abc", "abcd"));
  EXPECT_LT(host::CompareNoCase("ABC", "abd"), 0);
  EXPECT_GT(host::CompareNoCase("b", "A"), 0);
  EXPECT_EQ(host::ToLowerAscii("Art\\Grass.TGA"), "art\\grass.tga");
  EXPECT_EQ(host::ToLowerAscii("\xC3\x84"), "\xC3\x84");
}

TEST(HostPath, CleanPathGivesOneLexicalForm) {
  const struct {
    const char* path;
    const char* clean;
  } cases[] = {
      {"/a//b\\c", "/a/b/c"},     {"/a/./b/", "/a/b/"},   {"/a/b/../c", "/a/c"},
      {"/../x", "/x"},            {"/", "/"},             {"a/../../b", "../b"},
      {"", "."},                  {"./", "."},            {"a/b/..", "a"},
      {"\\\\server\\x", "/server/x"},
  };
  for (const auto& c : cases) EXPECT_EQ(host::CleanPath(c.path), c.clean) << c.path;
}

TEST(HostPath, DotComponentsAndInsideChecks) {
  EXPECT_TRUE(host::HasDotComponent("/a/./b"));
  EXPECT_TRUE(host::HasDotComponent("..\\b"));
  EXPECT_FALSE(host::HasDotComponent("/a/.b/c.."));
  EXPECT_TRUE(host::IsInsideFolder("/d/x/y", "/d"));
  EXPECT_TRUE(host::IsInsideFolder("/d/x/../y", "/d/"));
  EXPECT_FALSE(host::IsInsideFolder("/d/x/../../e", "/d"));
  EXPECT_FALSE(host::IsInsideFolder("/d", "/d/"));
  EXPECT_FALSE(host::IsInsideFolder("/dx/y", "/d"));
  EXPECT_TRUE(host::IsInsideFolder("a/b", "."));
  EXPECT_FALSE(host::IsInsideFolder("../a", "."));
  EXPECT_TRUE(host::StartsWithNoCase("/Data/Art", "/data/"));
  EXPECT_FALSE(host::StartsWithNoCase("/Da", "/data"));
}

TEST(HostPath, ControlCharactersAreC0DeleteAndC1) {
  const struct {
    std::string_view narrow;
    std::u16string_view wide;
    bool control;
  } cases[] = {
      {"plain name.txt \xc3\xa9 \xc2\xa0", u"plain name.txt \u00e9 \u00a0", false},
      {"a\nb", u"a\nb", true},
      {"\x1b[31m", u"\x1b[31m", true},
      {"a\x7f", u"a\x7f", true},
      {"csi \xc2\x9b", u"csi \u009b", true},
      {"c1 \xc2\x80", u"c1 \u0080", true},
      // In UTF-8 the bytes 0x80 to 0x9F follow a lead byte; alone they are no character.
      {"\xe2\x80\x9c", u"\u201c", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(host::HasControlCharacter(c.narrow), c.control) << c.narrow;
    EXPECT_EQ(host::HasControlCharacter(c.wide), c.control) << c.narrow;
  }
}
