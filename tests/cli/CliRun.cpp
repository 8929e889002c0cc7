/*
 * Runs programs through the shell and returns their exit code and output. RunProgram joins one
 * command line, with its parts quoted by ShellQuote, sends the streams to files and reads those
 * afterwards. The helpers pick the program under test and translate paths for Wine.
 * ProgramUnderTest and WineLocalAppData keep their first answer for the whole process, while
 * ProgramRunsOnWindows looks at the environment on each call.
 */
#include "CliRun.h"

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <filesystem>

#include "support/TempFolder.h"

const std::string& ProgramUnderTest() {
  static const std::string program = [] {
    const char* named = std::getenv("PARCELWRIGHT_CLI");
    // A variable set to nothing counts as unset, and the path compiled in applies.
    return std::string(named != nullptr && *named != '\0' ? named : PARCELWRIGHT_CLI);
  }();
  return program;
}

bool ProgramRunsOnWindows() {
  const char* system = std::getenv("PARCELWRIGHT_CLI_SYSTEM");
  return system != nullptr && std::string_view(system) == "windows";
}

std::string ShownPath(const std::string& path) {
  if (!ProgramRunsOnWindows()) return path;
  std::string shown = "Z:" + path;
  std::replace(shown.begin(), shown.end(), '/', '\\');
  return shown;
}

namespace {

// What a shell command writes to standard output, without the line end.
std::string OutputOf(const std::string& command) {
  std::string output;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    ::pclose(pipe);
  }
  while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) output.pop_back();
  return output;
}

}  // namespace

const std::string& WineLocalAppData() {
  static const std::string folder = OutputOf("wine cmd /c echo %LOCALAPPDATA% </dev/null 2>/dev/null");
  return folder;
}

std::string WineLocalPath(const std::string& windowsPath) {
  return OutputOf("winepath -u " + ShellQuote(windowsPath) + " </dev/null 2>/dev/null");
}

int SelfKilledExitCode() { return ProgramRunsOnWindows() ? 9 : 128 + 9; }

std::string ShellQuote(const std::string& text) {
  std::string quoted = "'";
  // A single quote can't stand inside single quotes, so the text is closed, an escaped quote added
  // and the text opened again: it's becomes 'it'\''s'.
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

CliResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::string& workingFolder, const std::string& scratchFolder,
                     const std::vector<std::string>& environment, const std::string& stdoutTarget) {
  const std::string outPath = (std::filesystem::path(scratchFolder) / "cli.out").string();
  const std::string errPath = (std::filesystem::path(scratchFolder) / "cli.err").string();
  // With a stdoutTarget nothing writes this file, and the output of an earlier run would be
  // returned.
  std::filesystem::remove(outPath);
  std::string command = "cd " + ShellQuote(workingFolder) + " && env";
  for (const std::string& assignment : environment) command += " " + ShellQuote(assignment);
  command += " " + ShellQuote(program);
  for (const std::string& arg : args) command += " " + ShellQuote(arg);
  // The target stays unquoted, since quotes would turn "&5" into a file name.
  command += " </dev/null >" + (stdoutTarget.empty() ? ShellQuote(outPath) : stdoutTarget) + " 2>" + ShellQuote(errPath);

  CliResult result;
  const int status = std::system(command.c_str());
  // The shell itself reports a killed child as 128 plus the signal, so both branches give 137 for
  // SIGKILL.
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  else if (WIFSIGNALED(status)) result.exitCode = 128 + WTERMSIG(status);
  result.out = ReadWholeFile(outPath);
  result.err = ReadWholeFile(errPath);
  return result;
}
