#pragma once

#include <cstdio>

#include "configfile/ConfigDocument.h"

// The extractor's ini file: read and written with the runtime library's text file
// functions; problems go to the debugger output and misuse gives false.
class ExtractorConfigFile : public ConfigDocument {
 public:
  ExtractorConfigFile() = default;
  explicit ExtractorConfigFile(const char* fileName) { Load(fileName); }

  // Without a file name, answers whether the last load succeeded.
  bool Load(const char* fileName = nullptr);
  // Replaces the document by the file's lines; false without a file or when it
  // cannot be read to the end.
  bool Parse(std::FILE* file);
  // Writes to fileName, or to the name of the last Load when none is given.
  bool Save(const char* fileName = nullptr);
};
