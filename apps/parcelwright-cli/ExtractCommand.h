#pragma once

#include <string>
#include <vector>

#include "ArchiveCommand.h"

class Archive;

// `extract ARCHIVE DEST [PATTERN...] [--keep]`: writes the files of the archive (all,
// or those matching a pattern) below DEST, TOC by TOC and folder by folder, refusing
// any name that would lead outside DEST. `extract ARCHIVE --stdout NAME` writes one
// file to standard output.
class ExtractCommand : public ArchiveCommand {
 public:
  explicit ExtractCommand(CLI::App& parent);
  int Run(Console& console) override;

 private:
  int ToStandardOutput(Console& console, Archive& archive) const;
  int ToFolder(Console& console, Archive& archive) const;

  std::string m_destination;
  std::vector<std::string> m_patterns;
  bool m_keep = false;
  std::string m_stdoutName;
};
