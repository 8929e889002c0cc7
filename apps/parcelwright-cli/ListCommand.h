#pragma once

#include "ArchiveCommand.h"

// `list ARCHIVE [--json]`: the TOCs, folders and files of an archive, each file with
// its size, stored size and storage type.
class ListCommand : public ArchiveCommand {
 public:
  explicit ListCommand(CLI::App& parent);
  int Run(Console& console) override;

 private:
  bool m_json = false;
};
