#pragma once

#include "filesystem/FilePath.h"

// The read-only data compiled into the program as an alias source. Names are
// looked up ignoring case, with every space spelled %20.
class FilePathResource : public FilePath::Source {
 public:
  ByteStreamPtr Open(const std::string& path, int mode) override;
  // Compiled-in data is never reported as existing.
  FilePath::PathKind Kind(const std::string&) override { return FilePath::PK_Missing; }
};
