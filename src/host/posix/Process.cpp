/*
 * Gives the program its view of itself and its surroundings: arguments, path, debugger, terminal,
 * system and time, largely from /proc and the C library. It also turns termination signals into
 * bytes on a pipe and runs work in a forked child, whose exit code WaitForExit collects.
 */
#include "host/Process.h"

#include <fcntl.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>

namespace host {

namespace {

// Each argument in cmdline ends with a NUL, so "a", NUL, NUL gives "a" and an empty argument.
std::vector<std::string> ReadProcCommandLine() {
  std::vector<std::string> arguments;
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string argument;
  while (std::getline(in, argument, '\0')) arguments.push_back(argument);
  return arguments;
}

// Read from /proc at first use, then kept; SetCommandLineArguments replaces this same list.
std::vector<std::string>& Arguments() {
  static std::vector<std::string> arguments = ReadProcCommandLine();
  return arguments;
}

int s_terminationPipe[2] = {-1, -1};

// Runs inside a signal handler, where only async-signal-safe calls such as write are allowed.
void OnTerminationSignal(int) {
  const char byte = 1;
  // Nothing to do when the pipe is full: a request is pending already.
  [[maybe_unused]] const ssize_t written = ::write(s_terminationPipe[1], &byte, 1);
}

}  // namespace

int RedirectTerminationSignals() {
  if (s_terminationPipe[0] >= 0) return s_terminationPipe[0];
  // The pipe must exist before the handlers that write to it. It is non-blocking so that a full
  // pipe cannot stall a handler.
  if (::pipe2(s_terminationPipe, O_CLOEXEC | O_NONBLOCK) != 0) return -1;
  struct sigaction action {};
  action.sa_handler = OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  // Interrupted system calls that can be restarted go on by themselves, so a waiter must watch the
  // pipe.
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGTERM, &action, nullptr);
  ::sigaction(SIGINT, &action, nullptr);
  return s_terminationPipe[0];
}

std::string ProgramPath() {
  std::string buffer(4096, '\0');
  const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (n <= 0) return {};
  // readlink adds no terminator; its count alone tells where the path ends.
  buffer.resize(static_cast<size_t>(n));
  return buffer;
}

const std::vector<std::string>& CommandLineArguments() { return Arguments(); }

void SetCommandLineArguments(std::vector<std::string> arguments) { Arguments() = std::move(arguments); }

// POSIX streams never translate, and terminals take the escapes as they are.
void PrepareStandardStreams() {}

namespace {
std::atomic<bool> s_debugOutputEnabled{true};
}  // namespace

void SetDebugOutputEnabled(bool enabled) { s_debugOutputEnabled = enabled; }

void DebugOutput(std::string_view text) {
  if (!s_debugOutputEnabled) return;
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

bool IsDebuggerPresent() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    // The number follows the ten characters of "TracerPid:", and stol skips the tab between. It is
    // 0 when no process is tracing this one.
    if (line.rfind("TracerPid:", 0) == 0) return std::stol(line.substr(10)) != 0;
  }
  return false;
}

void BreakIntoDebugger() { std::raise(SIGTRAP); }

bool IsTerminal(std::FILE* stream) { return ::isatty(::fileno(stream)) == 1; }

bool NamesDisplay() {
  for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

// The result of work travels as an exit status, which keeps only its low eight bits: 256 arrives
// as 0. The child's standard output and error are discarded, and _exit skips the exit handlers
// inherited from the parent. An answer of -1 means that the fork failed or the child did not exit
// normally.
int RunInChildProcess(const std::function<int()>& work) {
  // Buffered output would otherwise be written twice.
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) {
      ::dup2(null, STDOUT_FILENO);
      ::dup2(null, STDERR_FILENO);
    }
    ::_exit(work());
  }
  return WaitForExit(child);
}

int WaitForExit(int pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  // A child ended by a signal has no exit code and gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void IgnoreBrokenPipes() { std::signal(SIGPIPE, SIG_IGN); }

double ProcessorSeconds() { return double(std::clock()) / CLOCKS_PER_SEC; }

SystemDescription DescribeSystem() {
  SystemDescription description;
  struct utsname names {};
  if (::uname(&names) == 0) {
    description.osName = names.sysname;
    // Takes just the two leading numbers: "12.34.5-x" gives 12 and 34.
    std::sscanf(names.release, "%d.%d", &description.majorVersion, &description.minorVersion);
  }
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  if (pages > 0 && pageSize > 0) description.physicalMemoryBytes = static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
  return description;
}

LocalTime CurrentLocalTime() {
  const std::time_t now = std::time(nullptr);
  std::tm parts {};
  ::localtime_r(&now, &parts);
  // tm counts years from 1900 and months from 0, so 100 and 0 become 2000 and 1.
  return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec};
}

}  // namespace host
