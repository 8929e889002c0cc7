#pragma once

#include <cstdint>
#include <string>

namespace PackerInternalInfo {

// One file of a package.
struct PIFileRecord {
  std::u16string name;        // without folder
  std::u16string folder;      // relative to the destination; empty or ending in '\'
  uint32_t size = 0;          // bytes of data; never 0 in a valid package
  uint32_t offset = 0;        // absolute position of the data in the package file
  std::u16string sourcePath;  // writer only; never stored in the package
};

}  // namespace PackerInternalInfo
