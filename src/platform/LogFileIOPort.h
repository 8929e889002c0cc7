#pragma once

#include <string>

#include "host/HostFile.h"
#include "platform/ConsoleIOPort.h"

namespace Plat {

// A log file that receives every line as soon as it is written, so the log is complete
// up to a stop. Without a file (none could be created) it writes nothing.
class LogFileIOPort final : public ConsoleIOPort {
 public:
  // "warnings.log" in the current folder, or "warnings1.log" ... "warnings9.log" when
  // another process holds it.
  LogFileIOPort();
  // The file named by the "LogTo" option.
  explicit LogFileIOPort(const std::string& path);

  void WriteLine(const char* text) override;
  void Close(int exitCode) override;

  bool HasFile() const { return m_file.IsOpen(); }

 private:
  void WriteHeader();

  host::File m_file;
};

}  // namespace Plat
