/*
 * Parses a version from left to right by shortening one string_view. ReadNumber consumes the
 * digits and leaves the dot in front, and SkipDot then removes it and tells whether another number
 * follows.
 */
#include "package/VersionNumber.h"

#include <algorithm>

namespace {

constexpr size_t kMaxDigits = 127;
constexpr long kLongLimit = 2147483647;

// Reads the digits up to the next dot or the end; nothing when another character
// appears or the count of digits is out of range.
std::optional<long> ReadNumber(std::string_view& text, bool mayBeEmpty) {
  // Without a dot, find gives npos, which min turns into the length of the text.
  const size_t end = std::min(text.find('.'), text.size());
  const std::string_view digits = text.substr(0, end);
  text.remove_prefix(end);
  if ((digits.empty() && !mayBeEmpty) || digits.size() > kMaxDigits) return std::nullopt;
  long long value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    // The value stops growing at the limit, so even 127 digits cannot overflow long long, while
    // the loop goes on checking the remaining characters.
    if (value < kLongLimit) value = std::min<long long>(kLongLimit, value * 10 + (c - '0'));
  }
  // 2147483646 is kept, and 2147483647 or more becomes 0.
  return value >= kLongLimit ? 0 : static_cast<long>(value);
}

bool SkipDot(std::string_view& text) {
  if (text.empty() || text.front() != '.') return false;
  text.remove_prefix(1);
  return true;
}

}  // namespace

std::optional<VersionNumber> ParseVersion(std::string_view text) {
  const auto majorNumber = ReadNumber(text, false);
  if (!majorNumber || !SkipDot(text)) return std::nullopt;
  const auto minorNumber = ReadNumber(text, false);
  if (!minorNumber) return std::nullopt;
  std::optional<long> buildNumber = 0;
  // "1.2" and "1.2." both give build 0, "1.2.x" fails, and "1.2.3.x" passes because nothing is
  // read after the third number.
  if (SkipDot(text)) buildNumber = ReadNumber(text, true);
  if (!buildNumber) return std::nullopt;
  return VersionNumber{*majorNumber, *minorNumber, *buildNumber};
}
