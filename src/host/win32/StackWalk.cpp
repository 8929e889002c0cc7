#include "host/StackWalk.h"

#include "host/win32/Win32Calls.h"

#include <cstdio>

namespace host {

int CaptureReturnAddresses(void** addresses, int capacity) {
  if (capacity <= 0) return 0;
  // Skipping one frame leaves out this function itself.
  return ::RtlCaptureStackBackTrace(1, static_cast<DWORD>(capacity), addresses, nullptr);
}

// mingw's GCC writes DWARF, which the system's symbol reader cannot read, so a frame
// is told by its module and its offset in it, as "module+0x1234".
bool DescribeAddress(const void* address, SymbolDescription& out) {
  HMODULE module = nullptr;
  if (address == nullptr ||
      !::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<LPCWSTR>(address), &module))
    return false;
  wchar_t path[MAX_PATH];
  const DWORD n = ::GetModuleFileNameW(module, path, MAX_PATH);
  out.module = NarrowOf(std::wstring_view(path, n));
  char offset[32];
  std::snprintf(offset, sizeof offset, "+0x%llx",
                static_cast<unsigned long long>(static_cast<const char*>(address) - reinterpret_cast<const char*>(module)));
  const size_t nameStart = out.module.find_last_of('\\') + 1;
  out.symbol = out.module.substr(nameStart) + offset;
  out.sourceFile.clear();
  out.line = 0;
  return true;
}

}  // namespace host
