#pragma once

#include "ArchiveCommand.h"

// `extract ARCHIVE DEST`: writes every file of the archive below DEST, TOC by TOC and
// folder by folder, refusing any name that would lead outside DEST.
class ExtractCommand : public ArchiveCommand {
 public:
  explicit ExtractCommand(CLI::App& parent);
  int Run(Console& console) override;

 private:
  std::string m_destination;
};
