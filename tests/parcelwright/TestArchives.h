#pragma once

#include <string>
#include <vector>

#include "filesystem/ArchiveBuilder.h"
#include "support/TempFolder.h"

// Real archive files for the packager's tests, written with ArchiveBuilder.
struct ArchiveSource {
  std::string toc;      // TOCs are created in the order they first appear
  std::string path;     // below the TOC's root, '/' separated
  std::string content;
  int ct = ArchiveBuilder::CT_Store;
};

// Writes the files under folder/"sources"/<toc> and builds folder/name from them.
std::string MakeArchive(const TempFolder& folder, const std::string& name, const std::vector<ArchiveSource>& files);

// Changes one byte of the first file's stored data: the whole-file hash no longer matches.
void DamageFileData(const std::string& archivePath);
// Changes the CRC recorded for the file with the given index and recomputes both
// hashes, so only that file's check fails.
void DamageFileCRC(const std::string& archivePath, unsigned fileIndex);
