/*
 * Pins down how paths are handled as text on POSIX hosts, where a backslash counts as a separator
 * just as a slash does. Results are compared as whole strings, so a stray or missing separator
 * fails.
 */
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

// A .. at the root is dropped, so /../x gives /x, while a relative path keeps its climb: a/../../b
// gives ../b.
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

// Inside checks judge the path after its dots are resolved, and by whole components: /d/x/../../e
// amounts to /e, /dx merely shares letters with /d, and a folder is not inside itself.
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
