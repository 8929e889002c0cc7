#include "support/CollidingLiterals.h"

namespace {

constexpr size_t kLiteralLength = 32;

// The i-th literal: 'a's, with i in base 26 written into every second character from
// the end, starting with the last one the hash skips or the last one it reads.
std::string Literal(size_t i, bool colliding) {
  std::string text(kLiteralLength, 'a');
  for (size_t at = colliding ? kLiteralLength - 2 : kLiteralLength - 1; i > 0 && at < kLiteralLength; at -= 2) {
    text[at] = static_cast<char>('a' + i % 26);
    i /= 26;
  }
  return text;
}

}  // namespace

std::string CollidingLiteralsProject(size_t bytes, bool colliding) {
  std::string text =
      "Archive = {\n  ArchiveHeader = {\n    ArchiveName = \"Colliding\",\n  },\n  TOCList = {\n  },\n}\n"
      "if nil then\n  local literals = {\n";
  for (size_t i = 0; text.size() < bytes; ++i) text += "    \"" + Literal(i, colliding) + "\",\n";
  return text + "  }\nend\n";
}
