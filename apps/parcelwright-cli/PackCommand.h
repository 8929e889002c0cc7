#pragma once

#include "CliCommand.h"

// `pack DESCRIPTION -o PACKAGE [--for SYSTEM | --stub PROGRAM]`: a self-extracting
// package, a copy of the stub program (by default the extractor for this system that
// the tool carries, or the one for the system named) with the described files and
// texts appended.
class PackCommand : public CliCommand {
 public:
  explicit PackCommand(CLI::App& parent);
  int Run(Console& console) override;

 private:
  std::string m_description;
  std::string m_output;
  std::string m_stub;
  std::string m_system;
};
