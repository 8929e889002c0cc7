/*
 * Captures the calling thread's return addresses and names each by module and symbol.
 */
#include "host/StackWalk.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <cstdlib>
#include <memory>

namespace host {

int CaptureReturnAddresses(void** addresses, int capacity) {
  if (capacity <= 0) return 0;
  // One extra frame for this function itself, which the caller never wants.
  auto buffer = std::make_unique<void*[]>(static_cast<size_t>(capacity) + 1);
  const int n = ::backtrace(buffer.get(), capacity + 1);
  int count = 0;
  // Skips frame 0, this function: with capacity 3, up to four frames are captured and entries 1 to
  // 3 copied.
  for (int i = 1; i < n; ++i) addresses[count++] = buffer[static_cast<size_t>(i)];
  return count;
}

bool DescribeAddress(const void* address, SymbolDescription& out) {
  Dl_info info {};
  if (address == nullptr || ::dladdr(address, &info) == 0) return false;
  out.module = info.dli_fname ? info.dli_fname : "";
  out.symbol.clear();
  if (info.dli_sname != nullptr) {
    int status = 0;
    // The demangled text comes from malloc, hence free. A name that does not demangle, such as a C
    // function's, is kept as it is.
    std::unique_ptr<char, decltype(&std::free)> demangled(abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status), &std::free);
    out.symbol = (status == 0 && demangled) ? demangled.get() : info.dli_sname;
  }
  out.sourceFile.clear();
  out.line = 0;
  return true;
}

}  // namespace host
