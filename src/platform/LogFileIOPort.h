#pragma once

#include <memory>
#include <string>

#include "host/HostFile.h"
#include "platform/ConsoleIOPort.h"

namespace Plat {

// A log file that receives every line as soon as it is written, so the log is complete
// up to a stop. Without a file (none could be created) it writes nothing.
class LogFileIOPort final : public ConsoleIOPort {
 public:
  // "warnings.log" in folder (empty: the current folder), or "warnings1.log" ...
  // "warnings9.log" when another process holds it.
  static std::unique_ptr<LogFileIOPort> InFolder(const std::string& folder);
  // The file named by the "LogTo" option.
  static std::unique_ptr<LogFileIOPort> Named(const std::string& path);

  void WriteLine(const char* text) override;
  void Close(int exitCode) override;

  bool HasFile() const { return m_file.IsOpen(); }
  // Absolute path of the file; empty without one.
  const std::string& Path() const { return m_path; }

 private:
  LogFileIOPort() = default;
  void WriteHeader();

  host::OpenResult Open(const std::string& path);

  host::File m_file;
  std::string m_path;
};

}  // namespace Plat
