/*
 * Copies diagnostic lines to a set of log ports through one sink registered with Diag. StartLog
 * opens the ports and registers LogSink, which writes each line to every port; StopLog undoes
 * both. The ports and the path are shared under LogState's lock.
 */
#include "platform/WarningsLog.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "host/FileSystem.h"
#include "platform/CommandLineOptions.h"
#include "platform/Diag.h"
#include "platform/LogFileIOPort.h"

namespace {

struct LogState {
  std::mutex lock;
  std::vector<std::unique_ptr<Plat::ConsoleIOPort>> ports;
  bool sinkRegistered = false;
  std::string path;  // of the log file in the first port, when it has one
};

// Never destroyed: reports written during the program's last static destructors still
// reach the log when it was not stopped.
LogState& Log() {
  static LogState& state = *new LogState;
  return state;
}

void LogSink(const char* const* lines, int count, uint32_t) {
  LogState& log = Log();
  std::lock_guard<std::mutex> guard(log.lock);
  for (int i = 0; i < count; ++i) {
    for (const auto& port : log.ports) port->WriteLine(lines[i]);
  }
}

}  // namespace

bool StartLog(const std::vector<std::string>& folders) {
  LogState& log = Log();
  {
    // This block ends before DiagAddSink runs: LogSink takes the same non-recursive lock, so a
    // line delivered during that call would otherwise block.
    std::lock_guard<std::mutex> guard(log.lock);
    for (const std::string& folder : folders) {
      if (!folder.empty() && !host::IsFolder(folder) && !host::CreateFolders(folder)) continue;
      std::unique_ptr<Plat::LogFileIOPort> port = Plat::LogFileIOPort::InFolder(folder);
      // A folder that yields no file is passed over and the next one is tried; the first success
      // ends the search.
      if (!port->HasFile()) continue;
      log.path = port->Path();
      log.ports.push_back(std::move(port));
      break;
    }
    std::string logTo;
    if (GetOptionValue("LogTo", logTo)) log.ports.push_back(Plat::LogFileIOPort::Named(logTo));
  }
  if (!log.sinkRegistered) {
    DiagAddSink(LogSink);
    log.sinkRegistered = true;
  }
  return true;
}

void StopLog(int exitCode) {
  LogState& log = Log();
  // The sink goes first, without the lock held. A LogSink call that still gets the lock after the
  // ports are cleared finds none and writes nothing.
  if (log.sinkRegistered) {
    DiagRemoveSink(LogSink);
    log.sinkRegistered = false;
  }
  std::lock_guard<std::mutex> guard(log.lock);
  for (const auto& port : log.ports) port->Close(exitCode);
  log.ports.clear();
  log.path.clear();
}

std::string LogFilePath() {
  LogState& log = Log();
  std::lock_guard<std::mutex> guard(log.lock);
  return log.path;
}
