#pragma once

#include <string>

#include "ArchiveCommand.h"

// `unbuild ARCHIVE DEST [--force]`: the inverse of build. Extracts every file below
// DEST, each TOC into a folder of its own, and writes the project that builds the
// archive again beside them.
class UnbuildCommand : public ArchiveCommand {
 public:
  explicit UnbuildCommand(CLI::App& parent);
  int Run(Console& console) override;

 private:
  std::string m_destination;
  bool m_force = false;
};
