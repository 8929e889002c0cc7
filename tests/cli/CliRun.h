#pragma once

#include <string>
#include <vector>

// What one run of a program gave.
struct CliResult {
  int exitCode = -1;  // 128 + the signal when a signal ended it
  std::string out;
  std::string err;
};

// Runs program with args in workingFolder, with the environment assignments
// ("NAME=value") added; standard error is caught in a file below scratchFolder, and so
// is standard output unless stdoutTarget names where it goes instead (a shell
// redirection target: "/dev/full", "&5").
CliResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::string& workingFolder, const std::string& scratchFolder,
                     const std::vector<std::string>& environment = {}, const std::string& stdoutTarget = "");

// The program the black-box tests run: the one PARCELWRIGHT_CLI names in the
// environment, such as a wrapper that starts the Windows program under Wine, else the
// one built beside the tests.
const std::string& ProgramUnderTest();
// Whether that program is a Windows one (PARCELWRIGHT_CLI_SYSTEM=windows).
bool ProgramRunsOnWindows();
// An absolute path as the program under test shows it: under Wine, on drive Z: with
// backslashes.
std::string ShownPath(const std::string& path);

// Single quotes around text, for the shell.
std::string ShellQuote(const std::string& text);
