#pragma once

#include "package/PIFileRecord.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class TempFolder;
namespace PackerInternalInfo {
class PIPackage;
}

// Package texts from test literals.
std::u16string W(std::string_view text);

// A few bytes standing in for the extractor program.
inline constexpr std::string_view kStub = "#!stub program bytes\n";

// Bytes of a given length that differ from chunk to chunk, so misplaced data shows.
std::string PatternBytes(size_t size, unsigned seed = 1);

// Writes the stub (by default kStub) and appends a package with the given files,
// packed by the writer.
struct SourceFile {
  std::string folder;  // record folder, '\' separated
  std::string name;
  std::string content;
};
// configure may set the description and groups before the files are packed.
std::string PackStub(const TempFolder& temp, const std::vector<SourceFile>& files,
                     std::string_view packageName = "setup",
                     const std::function<void(PackerInternalInfo::PIPackage&)>& configure = {},
                     std::string_view stub = kStub);

// The installer's sample package: its texts, a version file "mod.ver", terms in
// "terms.txt" with the given agreement (empty: none to accept), and the temporary
// folder's "dest" as destination.
std::string PackWithTerms(const TempFolder& temp, const std::vector<SourceFile>& files, std::u16string_view agreement);

// Hostile or damaged packages the writer would never make: the stub, each record's
// data, then a TOC with these records and every group absent.
struct RawFile {
  std::u16string folder;
  std::u16string name;
  std::string data;
  int64_t offset = -1;  // stored instead of where the data was placed, when not -1
  int64_t size = -1;    // stored instead of the data's length, when not -1
};
std::string WriteRawPackage(const std::string& path, const std::vector<RawFile>& files);

// Little-endian bytes as the TOC stores them.
std::string Le32(uint32_t value);
// A TOC string: UTF-16LE units, then their byte count.
std::string TocString(std::u16string_view text);
