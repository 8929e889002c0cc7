/*
 * Checks ASCII case folding and the search for control characters, the latter on UTF-8 and UTF-16
 * spellings of the same text.
 */
#include "host/HostPath.h"

#include <gtest/gtest.h>

TEST(HostPath, CaseInsensitiveComparisonIsAsciiOnly) {
  EXPECT_TRUE(host::EqualsNoCase("FileSysMem", "filesysmem"));
  EXPECT_FALSE(host::EqualsNoCase("abc", "abcd"));
  EXPECT_LT(host::CompareNoCase("ABC", "abd"), 0);
  EXPECT_GT(host::CompareNoCase("b", "A"), 0);
  EXPECT_EQ(host::ToLowerAscii("Art\\Grass.TGA"), "art\\grass.tga");
  // These two bytes are one capital letter in UTF-8, and they stay as they are because only A to Z
  // are lowered.
  EXPECT_EQ(host::ToLowerAscii("\xC3\x84"), "\xC3\x84");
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
  // Both spellings must get the same verdict. U+00A0 lies just past the C1 range, which ends at
  // U+009F, so it is no control character.
  for (const auto& c : cases) {
    EXPECT_EQ(host::HasControlCharacter(c.narrow), c.control) << c.narrow;
    EXPECT_EQ(host::HasControlCharacter(c.wide), c.control) << c.narrow;
  }
}
