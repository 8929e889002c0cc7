#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// What the program knows about itself and the machine it runs on.
namespace host {

// Full path of the running program file.
std::string ProgramPath();
// The program's arguments, program name first, as the runtime parsed them.
const std::vector<std::string>& CommandLineArguments();
// Replaces the arguments the rest of the program sees (programs pass argv at start).
void SetCommandLineArguments(std::vector<std::string> arguments);

// Standard input, output and error carry bytes unchanged (no line-end translation)
// and a terminal understands the escapes that redraw a line. Called once at start.
void PrepareStandardStreams();

// Debugger output: standard error on this host. A line feed is not added.
void DebugOutput(std::string_view text);
// A program whose standard error belongs to its user (the command-line tool) turns
// debugger output off unless a debugger is attached, as it is unseen on Windows.
void SetDebugOutputEnabled(bool enabled);
bool IsDebuggerPresent();
// Hands control to an attached debugger at the caller.
void BreakIntoDebugger();
// True when the stream writes to a terminal rather than a file or a pipe.
bool IsTerminal(std::FILE* stream);
// Whether the environment names a display for windows: DISPLAY, WAYLAND_DISPLAY, or
// QT_QPA_PLATFORM, which may name one without a display server, such as offscreen.
bool NamesDisplay();
// Runs work in a child process with its standard output and error discarded and
// answers what work returned; -1 when the child did not start or did not end by
// returning (it crashed or aborted). For trying something that may end a process.
int RunInChildProcess(const std::function<int()>& work);
// Waits for a child process to end: its exit code, or -1 when it did not end by
// exiting (a signal ended it) or is not this program's child.
int WaitForExit(int pid);
// Writes to a pipe whose reader has gone then fail like any other write, instead of
// ending the program.
void IgnoreBrokenPipes();
// SIGTERM and SIGINT no longer end the program at once: each makes the returned
// descriptor readable, so that an event loop watching it can end the program in
// order. -1 when that cannot be arranged.
int RedirectTerminationSignals();

// Processor time the process has spent so far, in seconds: what a time limit on work
// counts, so that a busy machine does not cut the work short.
double ProcessorSeconds();

struct SystemDescription {
  std::string osName;  // kernel name
  int majorVersion = 0;
  int minorVersion = 0;
  uint64_t physicalMemoryBytes = 0;
};
SystemDescription DescribeSystem();

struct LocalTime {
  int year, month, day, hour, minute, second;
};
LocalTime CurrentLocalTime();

}  // namespace host
