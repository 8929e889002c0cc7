#pragma once

#include <string>
#include <tuple>
#include <vector>

#include "CliCommand.h"

// `init PROJECT --name NAME --toc NAME ALIAS ROOT... [--store PATTERN...]`: a new
// project with one TOC per --toc, each holding every file below its root folder.
// Each --store puts a rule that stores matching files ahead of the default rules.
class InitCommand : public CliCommand {
 public:
  explicit InitCommand(CLI::App& parent);
  int Run(Console& console) override;

 private:
  std::string m_project;
  std::string m_name;
  std::vector<std::tuple<std::string, std::string, std::string>> m_tocs;
  std::vector<std::string> m_storePatterns;
};
