#pragma once

#include "ArchiveCommand.h"

// `info ARCHIVE [--json]`: the statistics the archive viewer shows.
class InfoCommand : public ArchiveCommand {
 public:
  explicit InfoCommand(CLI::App& parent);
  int Run(Console& console) override;

 private:
  bool m_json = false;
};
