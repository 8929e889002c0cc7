/*
 * Feeds raw bytes in several encodings to StreamText and compares the text it would show.
 */
#include "package/StreamText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<unsigned char> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

struct StreamCase {
  std::string bytes;
  std::u16string shown;
};

TEST(StreamTextTest, ReadsRtfUtf16AndUtf8UpToTheFirstZero) {
  const std::vector<StreamCase> cases = {
      {std::string("Plain \xc3\xa9t\xc3\xa9\nline two\0\0", 21), u"Plain \u00e9t\u00e9\nline two"},
      {std::string("\xff\xfeH\0i\0\x3b\x26\0\0junk", 14), u"Hi\u263b"},
      {"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red0\\green0\\blue0;}"
       "{\\*\\generator Writer;}\\f0\\fs20 Terms\\par\r\n"
       "Caf\\'e9 \\{1\\}\\tab x\\line \\u8364?5 \\u-3999? \\b bold\\b0}",
       u"Terms\nCaf\u00e9 {1}\tx\n\u20ac5 \uf061 bold"},
      {"", u""},
  };
  for (const StreamCase& c : cases) EXPECT_EQ(StreamText(Bytes(c.bytes)), c.shown) << c.bytes;
}

}  // namespace
