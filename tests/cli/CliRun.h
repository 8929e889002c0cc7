#pragma once

#include <string>
#include <vector>

#include "support/SystemSkips.h"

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
// The Windows path of the Wine user's local application data, where a Windows program
// keeps its state whatever the environment says; and where a Windows path lies here.
const std::string& WineLocalAppData();
std::string WineLocalPath(const std::string& windowsPath);
// The exit code of a program that killed itself: SIGKILL's, or the code a Windows
// program terminated itself with.
int SelfKilledExitCode();

// Skips a test whose fixture the Windows program cannot meet as Windows would; the
// reason is one of support/SystemSkips.h.
#define SKIP_FOR_WINDOWS_PROGRAM(reason) \
  if (ProgramRunsOnWindows()) GTEST_SKIP() << (reason)

// Single quotes around text, for the shell.
std::string ShellQuote(const std::string& text);
