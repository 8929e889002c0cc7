/*
 * Checks conversion between UTF-16 and UTF-8 both ways, with U+FFFD put in place of units that
 * cannot be converted.
 */
#include "host/WideText.h"

#include <gtest/gtest.h>

TEST(WideText, ConvertsBothWaysAndReplacesBrokenUnits) {
  const std::u16string wide = u"Spi\u00e9l \u6e38\u620f \U0001F3AE";
  EXPECT_EQ(host::ToNarrow(wide), "Spi\xc3\xa9l \xe6\xb8\xb8\xe6\x88\x8f \xf0\x9f\x8e\xae");
  EXPECT_EQ(host::ToWide(host::ToNarrow(wide)), wide);
  EXPECT_EQ(host::ToNarrow(std::u16string(1, char16_t(0xd800)) + u"x"), "\xef\xbf\xbdx");
  // The overlong pair c0 af gives two replacements, one for each byte.
  EXPECT_EQ(host::ToWide("a\xff" "b\xc0\xaf"), u"a\ufffdb\ufffd\ufffd");
}
