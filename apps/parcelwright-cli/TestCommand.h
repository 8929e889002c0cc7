#pragma once

#include "ArchiveCommand.h"

// `test ARCHIVE`: the integrity test, whole-file hash and every file's CRC.
class TestCommand : public ArchiveCommand {
 public:
  explicit TestCommand(CLI::App& parent);
  int Run(Console& console) override;
};
