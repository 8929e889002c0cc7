#pragma once

#include <string>
#include <vector>

// What one run of a program gave.
struct StubResult {
  int exitCode = -1;  // 128 + the signal when a signal ended it
  std::string out;
  std::string err;
};

// Runs program with args in workingFolder, standard input from /dev/null and the
// output caught in files below scratchFolder. The environment is the test's own
// without the display variables, so no window opens, plus the given assignments
// ("NAME=value").
StubResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::string& workingFolder, const std::string& scratchFolder,
                      const std::vector<std::string>& environment = {});
// The same on a pseudo-terminal that input is typed into: out holds all that the
// terminal showed, the echoed input included.
StubResult RunInTerminal(const std::string& program, const std::vector<std::string>& args,
                         const std::string& workingFolder, const std::string& input,
                         const std::vector<std::string>& environment = {});
