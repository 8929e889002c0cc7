#pragma once

#include <string>
#include <vector>

// What one run of the command-line tool gave.
struct CliResult {
  int exitCode = -1;  // 128 + the signal when a signal ended it
  std::string out;
  std::string err;
};

// Runs the built tool with args in workingFolder, with the environment assignments
// ("NAME=value") added; output is caught in files below scratchFolder.
CliResult RunCli(const std::vector<std::string>& args, const std::string& workingFolder,
                 const std::string& scratchFolder, const std::vector<std::string>& environment = {});
