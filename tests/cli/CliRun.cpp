#include "CliRun.h"

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "support/TempFolder.h"

namespace {

std::string Quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

CliResult RunCli(const std::vector<std::string>& args, const std::string& workingFolder,
                 const std::string& scratchFolder, const std::vector<std::string>& environment) {
  const std::string outPath = (std::filesystem::path(scratchFolder) / "cli.out").string();
  const std::string errPath = (std::filesystem::path(scratchFolder) / "cli.err").string();
  std::string command = "cd " + Quote(workingFolder) + " && env";
  for (const std::string& assignment : environment) command += " " + Quote(assignment);
  command += " " + Quote(PARCELWRIGHT_CLI);
  for (const std::string& arg : args) command += " " + Quote(arg);
  command += " </dev/null >" + Quote(outPath) + " 2>" + Quote(errPath);

  CliResult result;
  const int status = std::system(command.c_str());
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  else if (WIFSIGNALED(status)) result.exitCode = 128 + WTERMSIG(status);
  result.out = ReadWholeFile(outPath);
  result.err = ReadWholeFile(errPath);
  return result;
}
