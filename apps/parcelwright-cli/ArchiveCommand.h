#pragma once

#include <memory>
#include <string>

#include "CliCommand.h"

class Archive;

// A command that works on one archive named by its first argument.
class ArchiveCommand : public CliCommand {
 protected:
  ArchiveCommand(CLI::App& parent, const std::string& name, const std::string& description);

  // Null after telling the user the archive could not be opened.
  std::unique_ptr<Archive> Open(Console& console) const;

  std::string m_archivePath;
};
