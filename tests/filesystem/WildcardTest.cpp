#include "filesystem/Wildcard.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct WildcardCase {
  const char* pattern;
  const char* name;
  bool matches;
};

class WildcardTest : public ::testing::TestWithParam<WildcardCase> {};

TEST_P(WildcardTest, Matches) {
  const WildcardCase& c = GetParam();
  EXPECT_EQ(Wildcard(c.pattern).Match(c.name), c.matches) << "pattern '" << c.pattern << "' name '" << c.name << "'";
}

const WildcardCase kCases[] = {
    {"*", "anything.at.all", true},
    {"*", "", true},
    {"*.TGA", "grass.tga", true},
    {"*.tga", "GRASS.TGA", true},
    {"*.TGA", "grass.tga.bak", false},
    {"*.tga", "grass.bak.tga", false},  // the extension is what follows the first dot
    {"*.tga", "grass", false},
    {"a?c", "abc", true},
    {"a?c", "ac", false},
    {"a?c", "abcd", false},
    {"", "", true},
    {"", "a", false},
    {"*.*", "readme", true},
    {"*.*", "readme.txt", true},
    {"*.*", "", true},
    {"readme.*", "readme", true},
    {"readme.*", "readme.txt", true},
    {"readme.*", "readmes", false},
    {"readme.txt", "README.TXT", true},
    {"readme.txt", "readme_txt", false},  // a dot in the pattern only matches a dot
    {"*.lua", "c:\\work\\data\\scripts\\ai.lua", true},
    {"*.mp3", "c:\\work\\data\\music.mp3", true},
    {"*\\scripts\\*", "c:\\work\\scripts\\ai.lua", true},
    {"*a?c", "abadc", false},  // no backtracking: the star binds to the first "a"
    {"*a?c", "xadc", true},
    {"*a*b", "xaxb", true},
    {"a*", "abc", true},
    {"*x", "abc", false},
    {"**?", "", true},  // question marks after a star are skipped with it
    {"?", "", false},
    {"a.", "a", true},
};

INSTANTIATE_TEST_SUITE_P(Table, WildcardTest, ::testing::ValuesIn(kCases));

// Rules and paths come from project files and disks, so length is no contract.
TEST(Wildcard, LongPatternsAndNamesAreMatched) {
  const std::string longName = std::string(300, 'a') + ".TGA";
  EXPECT_TRUE(Wildcard("*.tga").Match(longName));
  EXPECT_TRUE(Wildcard(longName).Match(longName));
  EXPECT_FALSE(Wildcard(longName).Match(longName + "x"));
}

}  // namespace
