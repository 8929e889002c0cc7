/*
 * Reads a string value from the registry, looking in the 64-bit view first and in the 32-bit view
 * only when the first has no such value. The output is written only on success.
 */
#include "host/Registry.h"

#include <windows.h>

namespace host {

namespace {

bool IsPredefinedRoot(uint32_t root) { return root >= 0x80000000u && root <= 0x80000005u; }

// Goes through LONG to sign-extend as the SDK's HKEY constants do: 0x80000002 becomes
// 0xFFFFFFFF80000002 in a 64-bit process.
HKEY RootKey(uint32_t root) { return reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(static_cast<LONG>(root))); }

// Missing lets the search go on to the next view; Unusable ends it.
enum class Lookup { Found, Missing, Unusable };

Lookup ReadInView(uint32_t root, const std::u16string& key, const std::u16string& valueName, REGSAM view,
                  size_t maxChars, std::u16string& value) {
  HKEY opened = nullptr;
  if (RegOpenKeyExW(RootKey(root), reinterpret_cast<const wchar_t*>(key.c_str()), 0, KEY_QUERY_VALUE | view,
                    &opened) != ERROR_SUCCESS) {
    return Lookup::Missing;
  }
  // One more unit for the terminator: with maxChars 3, "abc" needs 8 bytes and fits, while a
  // longer string gives Unusable.
  std::u16string buffer(maxChars + 1, u'\0');
  DWORD bytes = static_cast<DWORD>(buffer.size() * sizeof(char16_t));
  const LSTATUS status = RegGetValueW(opened, nullptr, reinterpret_cast<const wchar_t*>(valueName.c_str()),
                                      RRF_RT_REG_SZ, nullptr, buffer.data(), &bytes);
  RegCloseKey(opened);
  if (status == ERROR_FILE_NOT_FOUND) return Lookup::Missing;
  if (status != ERROR_SUCCESS) return Lookup::Unusable;
  // The byte count includes the terminator, so "abc" comes back as 4 units and the loop below
  // trims it to 3.
  buffer.resize(bytes / sizeof(char16_t));
  while (!buffer.empty() && buffer.back() == u'\0') buffer.pop_back();
  value = buffer;
  return Lookup::Found;
}

}  // namespace

bool ReadRegistryString(uint32_t root, const std::u16string& key, const std::u16string& valueName, size_t maxChars,
                        std::u16string& value) {
  // An empty name would mean the key's default value, which is not offered here.
  if (!IsPredefinedRoot(root) || valueName.empty()) return false;
  // A value that exists but is too long or not a string stands for the program in
  // that view; the other view's would belong to another.
  for (const REGSAM view : {KEY_WOW64_64KEY, KEY_WOW64_32KEY}) {
    switch (ReadInView(root, key, valueName, view, maxChars, value)) {
      case Lookup::Found: return true;
      case Lookup::Unusable: return false;
      case Lookup::Missing: break;
    }
  }
  return false;
}

}  // namespace host
