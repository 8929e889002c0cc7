#pragma once

// A destination of the warnings log.
namespace Plat {

class ConsoleIOPort {
 public:
  virtual ~ConsoleIOPort() = default;
  virtual void WriteLine(const char* text) = 0;
  // Writes the closing line for the program's exit code and lets go of the destination.
  virtual void Close(int exitCode) = 0;
};

}  // namespace Plat
