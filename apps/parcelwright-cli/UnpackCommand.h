#pragma once

#include "CliCommand.h"

// `unpack PACKAGE DEST [--overwrite] [--accept]`: the installer's work without
// windows, for unattended installs: the version-file check, the files, the shortcut
// and the version file.
class UnpackCommand : public CliCommand {
 public:
  explicit UnpackCommand(CLI::App& parent);
  int Run(Console& console) override;

 private:
  std::string m_package;
  std::string m_destination;
  bool m_overwrite = false;
  bool m_accept = false;
};
