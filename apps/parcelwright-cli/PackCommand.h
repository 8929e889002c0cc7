#pragma once

#include "CliCommand.h"

namespace host {
class File;
}
namespace PackerInternalInfo {
class PIPackage;
}

// `pack DESCRIPTION -o PACKAGE [--stub PROGRAM]`: a self-extracting package, a copy of
// the stub program (the extractor the tool carries, by default) with the described
// files and texts appended.
class PackCommand : public CliCommand {
 public:
  explicit PackCommand(CLI::App& parent);
  int Run(Console& console) override;

 private:
  // Writes the stub the package starts with: the program named with --stub, else
  // the extractor this tool carries. False with the reason in error.
  bool WriteStub(host::File& output, std::string& error) const;
  // What the output would overwrite among the inputs (description, stub, sources),
  // named for the user; empty when it is none of them.
  std::string InputAt(const std::string& output, const PackerInternalInfo::PIPackage& package) const;

  std::string m_description;
  std::string m_output;
  std::string m_stub;
};
