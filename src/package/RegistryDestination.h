#pragma once

#include <cstdint>
#include <string>

// A package may take its default destination from a registry value: the value
// valueName of the key below the predefined root key (HKEY_... as its Win32 number).
// Answers the destination, or an empty text when there is none; strings of more than
// 259 characters count as missing. On Windows this is the registry itself, trying the
// 64-bit view and then the 32-bit one, where 32-bit games keep their keys; elsewhere
// see package/posix/RegistryFile.h.
std::u16string ReadRegistryDestination(uint32_t root, const std::u16string& key, const std::u16string& valueName);

// A registry string of at most 520 bytes: 259 characters and the terminator.
inline constexpr size_t kMaxRegistryDestinationChars = 259;
