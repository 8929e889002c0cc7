#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "CliRun.h"
#include "support/TempFolder.h"

// A temporary folder with a small mod tree below "src", and runs of the tool in it.
class CliFixture : public ::testing::Test {
 protected:
  // Relative paths below "src" with their contents, in the case they are written.
  static const std::map<std::string, std::string>& SourceFiles();

  void SetUp() override;

  CliResult Run(const std::vector<std::string>& args, const std::vector<std::string>& environment = {}) const {
    return RunCli(args, m_work.Path(), environment);
  }
  // The built tool in folder, told to keep its warnings log in the scratch folder's "state".
  CliResult RunCli(const std::vector<std::string>& args, const std::string& folder,
                   const std::vector<std::string>& environment = {}, const std::string& stdoutTarget = "") const;
  // The tool's warnings log as the tool names it: in the scratch folder's "state", or,
  // for a Windows program, below the Wine user's local application data (Wine sets
  // the variable itself, so it cannot point elsewhere).
  std::string ShownWarningsLog() const;
  // The log of the tool's last run.
  std::string WarningsLog() const;
  // init and build of the source tree into "sample.big"; fails the test on error.
  void BuildSample(const std::vector<std::string>& environment = {}) const;

  std::string Path(const std::string& relative) const { return m_work / relative; }

  TempFolder m_work;
  TempFolder m_scratch;
};

// Every file below folder, by its path relative to it with '/' separators.
std::map<std::string, std::string> ReadTree(const std::string& folder);
// The text with ASCII letters in lower case, as archives keep names.
std::string Lower(std::string text);
