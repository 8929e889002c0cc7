#pragma once

#include <cstdint>
#include <string>

// The Windows registry; only Windows has one, so only it implements this.
namespace host {

// Reads the string value valueName of the key below a predefined root key (HKEY_...
// as its Win32 number), looking in the 64-bit view first and then in the 32-bit one,
// where 32-bit programs keep their keys. False when neither has the value as a plain
// string of at most maxChars characters.
bool ReadRegistryString(uint32_t root, const std::u16string& key, const std::u16string& valueName, size_t maxChars,
                        std::u16string& value);

}  // namespace host
