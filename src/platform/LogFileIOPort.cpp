/*
 * Writes the program's log as text lines with CR LF ends. A port is made by InFolder or Named,
 * which open the file and at once write a header describing the program, system, command line and
 * working folder. Every line then goes through WriteLine, and Close adds the exit status before it
 * closes the file. When no file could be opened the port still exists and its writes do nothing,
 * so callers need no null check.
 */
#include "platform/LogFileIOPort.h"

#include <cstdio>
#include <cstring>

#include "host/FileSystem.h"
#include "host/HostPath.h"
#include "host/Process.h"

namespace Plat {

namespace {

constexpr int kNumberedNames = 9;
constexpr size_t kLineSize = 256;
constexpr uint64_t kMegabyte = 1024 * 1024;

// Program file name without folder and extension, in upper case.
std::string ProgramTitle() {
  const std::string path = host::ProgramPath();
  std::string_view name = host::NameOf(path);
  const size_t dot = name.rfind('.');
  // A dot in first place is part of the name, not the start of an extension, so ".tool" stays
  // whole.
  if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
  return host::ToUpperAscii(name);
}

std::string JoinedCommandLine() {
  std::string line;
  for (const std::string& argument : host::CommandLineArguments()) {
    // Arguments are joined without quoting, so one that contains spaces looks like several in the
    // log.
    if (!line.empty()) line += ' ';
    line += argument;
  }
  return line;
}

}  // namespace

std::unique_ptr<LogFileIOPort> LogFileIOPort::InFolder(const std::string& folder) {
  std::unique_ptr<LogFileIOPort> port(new LogFileIOPort());
  // Pass 0 tries the plain name and passes 1 to 9 the numbered ones, ten names at most.
  for (int i = 0; i <= kNumberedNames; ++i) {
    char name[32];
    if (i == 0) std::snprintf(name, sizeof name, "warnings.log");
    else std::snprintf(name, sizeof name, "warnings%d.log", i);
    const std::string path = folder.empty() ? std::string(name) : host::JoinPath(folder, name);
    // Only a name held by another process is worth another try.
    if (port->Open(path) != host::OpenResult::InUse) break;
  }
  port->WriteHeader();
  return port;
}

std::unique_ptr<LogFileIOPort> LogFileIOPort::Named(const std::string& path) {
  std::unique_ptr<LogFileIOPort> port(new LogFileIOPort());
  port->Open(host::ToHostSeparators(path));
  port->WriteHeader();
  return port;
}

host::OpenResult LogFileIOPort::Open(const std::string& path) {
  const host::OpenResult result = m_file.Open(path, host::Disposition::CreateWrite);
  // Set only on success, so the path stays empty after failed tries.
  if (result == host::OpenResult::Ok) m_path = host::AbsolutePath(path);
  return result;
}

void LogFileIOPort::WriteLine(const char* text) {
  if (!m_file.IsOpen()) return;
  m_file.Write(text, std::strlen(text));
  m_file.Write("\r\n", 2);
}

void LogFileIOPort::Close(int exitCode) {
  char line[kLineSize];
  if (exitCode == 0) std::snprintf(line, sizeof line, "\r\nApplication closed without errors");
  else std::snprintf(line, sizeof line, "\r\nApplication closed with error code %d", exitCode);
  WriteLine(line);
  m_file.Close();
}

void LogFileIOPort::WriteHeader() {
  if (!m_file.IsOpen()) return;
  char line[kLineSize];
  const host::LocalTime now = host::CurrentLocalTime();
  std::snprintf(line, sizeof line, "%s started at %04d-%02d-%02d %02d:%02d", ProgramTitle().c_str(), now.year, now.month,
                now.day, now.hour, now.minute);
  WriteLine(line);
  const host::SystemDescription system = host::DescribeSystem();
  // Adding one byte less than a megabyte rounds up: 1048577 bytes are shown as 2MB.
  std::snprintf(line, sizeof line, "OS %s %d.%d, %dMB Physical Memory", system.osName.c_str(), system.majorVersion,
                system.minorVersion, static_cast<int>((system.physicalMemoryBytes + kMegabyte - 1) / kMegabyte));
  WriteLine(line);
  // Built as a string, since a command line or folder can be longer than the 256-byte line buffer.
  WriteLine(("COMMAND-LINE " + JoinedCommandLine()).c_str());
  WriteLine(("WORKING-DIR " + host::CurrentFolder()).c_str());
  WriteLine("");
}

}  // namespace Plat
