#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The names NewFile writes under before a file is complete.
namespace host {

// Attempts at a free hidden name before giving up; a clash is already unlikely.
inline constexpr int kHiddenNameAttempts = 64;

// ".NAME.pw-new-" followed by 16 random hexadecimal digits; empty when the system
// gave no random bytes.
std::string HiddenName(std::string_view name);
// Whether a name has that form, and so is ours to clean up.
bool IsHiddenName(std::string_view name);
// Fills bytes from the system's cryptographic source; false when it gave none.
bool FillRandom(void* bytes, size_t count);

}  // namespace host
