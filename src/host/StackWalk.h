#pragma once

#include <string>

// Return addresses of the calling thread and what the host can tell about them.
namespace host {

// Fills up to `capacity` return addresses, innermost first, starting with the caller
// of this function; returns how many were found.
int CaptureReturnAddresses(void** addresses, int capacity);

struct SymbolDescription {
  std::string module;      // loaded image path
  std::string symbol;      // demangled name, empty when unknown
  std::string sourceFile;  // empty: this host gives no line information
  int line = 0;
};
// False when nothing is known about the address.
bool DescribeAddress(const void* address, SymbolDescription& out);

}  // namespace host
