#pragma once

#include "CliCommand.h"

// `build PROJECT -o ARCHIVE`: the desktop program's Build Archive without a window.
// With SOURCE_DATE_EPOCH set, no file's recorded modification time is later than
// it, so archives of the same tree are byte-identical.
class BuildCommand : public CliCommand {
 public:
  explicit BuildCommand(CLI::App& parent);
  int Run(Console& console) override;

 private:
  std::string m_project;
  std::string m_output;
  unsigned m_jobs = 0;
  bool m_full = false;
};
