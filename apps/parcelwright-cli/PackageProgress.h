#pragma once

#include <cstdint>
#include <string>

class Console;

namespace PackerInternalInfo {
class PIPackage;
}

// Follows the chunked copies of packing on the progress bar.
class PackageProgress {
 public:
  PackageProgress(Console& console, uint64_t totalBytes) : m_console(console), m_totalBytes(totalBytes) {}

  // Installs the report on the package, every chunk.
  void Attach(PackerInternalInfo::PIPackage& package);

 private:
  static void Report(const std::u16string& displayPath, uint32_t copied, uint32_t size, void* user);

  Console& m_console;
  uint64_t m_totalBytes;
  uint64_t m_copiedBytes = 0;
  std::u16string m_file;
  uint32_t m_copiedOfFile = 0;
};
