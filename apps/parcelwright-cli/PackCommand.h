#pragma once

#include "CliCommand.h"

// `pack DESCRIPTION -o PACKAGE [--stub PROGRAM]`: a self-extracting package, a copy of
// the stub program (the extractor the tool carries, by default) with the described
// files and texts appended.
class PackCommand : public CliCommand {
 public:
  explicit PackCommand(CLI::App& parent);
  int Run(Console& console) override;

 private:
  std::string m_description;
  std::string m_output;
  std::string m_stub;
};
