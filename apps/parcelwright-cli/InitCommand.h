#pragma once

#include <string>
#include <tuple>
#include <vector>

#include "CliCommand.h"

// `init PROJECT --name NAME --toc NAME ALIAS ROOT...`: a new project with one TOC per
// --toc, each holding every file below its root folder.
class InitCommand : public CliCommand {
 public:
  explicit InitCommand(CLI::App& parent);
  int Run(Console& console) override;

 private:
  std::string m_project;
  std::string m_name;
  std::vector<std::tuple<std::string, std::string, std::string>> m_tocs;
};
