#pragma once

#include <cstddef>

#include "configfile/ConfigDocument.h"

class ByteStream;

// The packager's ini file: lines read over a byte stream from the disk, problems
// reported as warnings, misuse of the calls an assertion.
class ConfigFile : private ConfigDocument {
 public:
  ConfigFile() = default;
  explicit ConfigFile(const char* fileName) { Load(fileName); }

  // Without a file name, answers whether the last load succeeded.
  bool Load(const char* fileName = nullptr);
  // Replaces the document by the stream's lines; false without a stream.
  bool Parse(ByteStream* stream);
  // Writes to fileName, or to the name of the last Load when none is given,
  // creating missing folders; false when it cannot be opened or written.
  bool Save(const char* fileName = nullptr);

  // A missing or empty key, a missing buffer or a zero size is a programming error.
  bool GetString(const char* key, char* buffer, size_t size) const;
  // A key or value that would not survive a save is a programming error.
  bool SetString(const char* key, const char* value);

  using ConfigDocument::IsLoaded;
  using ConfigDocument::KeyCount;
  using ConfigDocument::KeyName;
  using ConfigDocument::kMaxName;
  using ConfigDocument::Path;
  using ConfigDocument::SectionCount;
  using ConfigDocument::SectionName;
  using ConfigDocument::SetSection;
};
