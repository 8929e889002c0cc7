#pragma once

#include <string>
#include <vector>

// The stub's command line. Without options it installs in its window, or on the
// terminal where there is no window; the options list the package or install it
// unattended, for scripts.
class StubOptions {
 public:
  enum Mode { Mode_Install, Mode_Help, Mode_Version, Mode_List, Mode_Unattended };

  // The arguments after the program's name; false with the reason in error.
  bool Parse(const std::vector<std::string>& arguments, std::string& error);
  static std::string Usage(const std::string& programName);

  Mode GetMode() const { return m_mode; }
  const std::string& Target() const { return m_target; }
  bool Accept() const { return m_accept; }
  bool Overwrite() const { return m_overwrite; }
  bool Quiet() const { return m_quiet; }

 private:
  bool SetMode(Mode mode, const std::string& option, std::string& error);

  Mode m_mode = Mode_Install;
  std::string m_modeOption;
  std::string m_target;
  bool m_accept = false;
  bool m_overwrite = false;
  bool m_quiet = false;
};
