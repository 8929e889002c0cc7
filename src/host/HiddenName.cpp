#include "host/HiddenName.h"

#include <cstdio>

namespace host {

namespace {
// Enough of the target's name to tell what a hidden file was for.
constexpr size_t kNameHint = 64;
// Hidden names end in this and 16 random hexadecimal digits, and nothing else does.
constexpr std::string_view kHiddenMark = ".pw-new-";
constexpr size_t kHiddenDigits = 16;
}  // namespace

std::string HiddenName(std::string_view name) {
  unsigned char bytes[kHiddenDigits / 2] = {};
  if (!FillRandom(bytes, sizeof bytes)) return {};
  std::string hidden(1, '.');
  hidden.append(name.substr(0, kNameHint)).append(kHiddenMark);
  for (const unsigned char byte : bytes) {
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02x", byte);
    hidden += digits;
  }
  return hidden;
}

bool IsHiddenName(std::string_view name) {
  if (name.size() < 1 + kHiddenMark.size() + kHiddenDigits || name.front() != '.') return false;
  const std::string_view digits = name.substr(name.size() - kHiddenDigits);
  return name.substr(name.size() - kHiddenDigits - kHiddenMark.size(), kHiddenMark.size()) == kHiddenMark &&
         digits.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

}  // namespace host
