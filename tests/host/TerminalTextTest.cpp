/*
 * Passes text to host::ShowControls and compares the whole result: readable UTF-8, newlines and
 * tabs stay, while other controls and malformed bytes come out as visible escapes.
 */
#include "host/TerminalText.h"

#include <gtest/gtest.h>

#include <string>

// A carriage return goes only before a newline; alone it shows as \r. The C1 control c2 9b is
// valid UTF-8, yet still shows as \302\233.
TEST(TerminalText, ControlsAndBrokenUtf8AreShownEscaped) {
  const struct {
    std::string text;
    std::string shown;
  } cases[] = {
      {"plain text, caf\xc3\xa9 \xe2\x80\x9c\xf0\x9f\x99\x82", "plain text, caf\xc3\xa9 \xe2\x80\x9c\xf0\x9f\x99\x82"},
      {"two\nlines\tand a tab", "two\nlines\tand a tab"},
      {"windows\r\nlines\r\n", "windows\nlines\n"},
      {"\x1b]0;new title\a", "\\033]0;new title\\a"},
      {"hidden\rshown", "hidden\\rshown"},
      {"del\x7f nul", std::string("del\\177 nul")},
      {std::string("nul\0", 4), "nul\\000"},
      {"c1 csi \xc2\x9b" "31m", "c1 csi \\302\\23331m"},
      {"lone \x9b byte", "lone \\233 byte"},
      {"overlong \xc0\xaf, cut \xe2\x80", "overlong \\300\\257, cut \\342\\200"},
      {"surrogate \xed\xa0\x80", "surrogate \\355\\240\\200"},
  };
  for (const auto& c : cases) EXPECT_EQ(host::ShowControls(c.text), c.shown) << c.shown;
}
