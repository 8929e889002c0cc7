#include "host/Process.h"

#include "host/win32/Win32Calls.h"

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <atomic>
#include <cstdint>

namespace host {

namespace {

// The argv that main receives is in the ANSI code page; the wide command line has
// every character.
std::vector<std::string> ParseCommandLine() {
  std::vector<std::string> arguments;
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (wide == nullptr) return arguments;
  for (int i = 0; i < count; ++i) arguments.push_back(NarrowOf(wide[i]));
  ::LocalFree(wide);
  return arguments;
}

std::vector<std::string>& Arguments() {
  static std::vector<std::string> arguments = ParseCommandLine();
  return arguments;
}

std::atomic<bool> s_debugOutputEnabled{true};

int s_terminationPipe[2] = {-1, -1};

BOOL WINAPI OnConsoleEvent(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) return FALSE;
  const char byte = 1;
  ::_write(s_terminationPipe[1], &byte, 1);
  return TRUE;
}

}  // namespace

std::string ProgramPath() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return {};
    if (n < buffer.size()) return NarrowOf(std::wstring_view(buffer.data(), n));
    buffer.resize(buffer.size() * 2);
  }
}

const std::vector<std::string>& CommandLineArguments() { return Arguments(); }

void SetCommandLineArguments(std::vector<std::string> arguments) { Arguments() = std::move(arguments); }

void SetDebugOutputEnabled(bool enabled) { s_debugOutputEnabled = enabled; }

// To an attached debugger, and to standard error as on POSIX, where the tests and a
// user who asked for it see it.
void DebugOutput(std::string_view text) {
  if (!s_debugOutputEnabled) return;
  ::OutputDebugStringW(WideOf(text).c_str());
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

bool IsDebuggerPresent() { return ::IsDebuggerPresent() != 0; }

void BreakIntoDebugger() { ::DebugBreak(); }

// Text mode would turn every line feed into CR LF and stop reading at Ctrl+Z; a
// console shows the progress bar's escapes only when asked to.
void PrepareStandardStreams() {
  for (std::FILE* stream : {stdin, stdout, stderr}) ::_setmode(::_fileno(stream), _O_BINARY);
  const HANDLE error = ::GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode = 0;
  if (error != INVALID_HANDLE_VALUE && ::GetConsoleMode(error, &mode))
    ::SetConsoleMode(error, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
}

// _isatty also answers true for NUL; only a console has a console mode.
bool IsTerminal(std::FILE* stream) {
  const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(stream)));
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode) != 0;
}

// The Windows desktop is always there for windows.
bool NamesDisplay() { return true; }

// Windows has no fork, so a function of this program cannot run in a child.
int RunInChildProcess(const std::function<int()>&) { return -1; }

int WaitForExit(int pid) {
  const HANDLE process = ::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
  if (process == nullptr) return -1;
  DWORD code = 0;
  const bool exited = ::WaitForSingleObject(process, INFINITE) == WAIT_OBJECT_0 && ::GetExitCodeProcess(process, &code);
  ::CloseHandle(process);
  return exited ? static_cast<int>(code) : -1;
}

// A write to a closed pipe fails on Windows anyway.
void IgnoreBrokenPipes() {}

// Ctrl+C, Ctrl+Break and closing the console write a byte to the pipe instead.
int RedirectTerminationSignals() {
  if (s_terminationPipe[0] >= 0) return s_terminationPipe[0];
  if (::_pipe(s_terminationPipe, 64, _O_BINARY | _O_NOINHERIT) != 0) return -1;
  if (!::SetConsoleCtrlHandler(OnConsoleEvent, TRUE)) return -1;
  return s_terminationPipe[0];
}

// The C runtime's clock() counts elapsed time here, not processor time.
double ProcessorSeconds() {
  FILETIME created, exited, kernel, user;
  if (!::GetProcessTimes(::GetCurrentProcess(), &created, &exited, &kernel, &user)) return 0;
  const auto ticks = [](const FILETIME& t) { return (uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
  return double(ticks(kernel) + ticks(user)) / 1e7;  // 100 ns units
}

// GetVersionEx caps its answer for programs without a compatibility manifest.
SystemDescription DescribeSystem() {
  SystemDescription description;
  description.osName = "Windows";
  using RtlGetVersionCall = LONG(WINAPI*)(OSVERSIONINFOW*);
  const auto getVersion = reinterpret_cast<RtlGetVersionCall>(
      reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion")));
  OSVERSIONINFOW version {};
  version.dwOSVersionInfoSize = sizeof version;
  if (getVersion != nullptr && getVersion(&version) == 0) {
    description.majorVersion = static_cast<int>(version.dwMajorVersion);
    description.minorVersion = static_cast<int>(version.dwMinorVersion);
  }
  MEMORYSTATUSEX memory {};
  memory.dwLength = sizeof memory;
  if (::GlobalMemoryStatusEx(&memory)) description.physicalMemoryBytes = memory.ullTotalPhys;
  return description;
}

LocalTime CurrentLocalTime() {
  SYSTEMTIME now {};
  ::GetLocalTime(&now);
  return {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
}

}  // namespace host
