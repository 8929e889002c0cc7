/*
 * Reads the stub's command line into a mode and a few flags, and builds the help text. Parse goes
 * through the arguments once and leaves every choice of mode but help to SetMode, which refuses a
 * second, different one. The flags that need --target are checked after the loop, so their place
 * on the line does not matter. On false, error holds the reason and the members keep what was read
 * up to then.
 */
#include "StubOptions.h"

bool StubOptions::Parse(const std::vector<std::string>& arguments, std::string& error) {
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // Help wins over the modes and flags before it and ends the parsing, so what follows is not
    // even checked.
    if (argument == "--help" || argument == "-h") {
      m_mode = Mode_Help;
      return true;
    }
    bool known = true;
    if (argument == "--version") known = SetMode(Mode_Version, argument, error);
    else if (argument == "--list") known = SetMode(Mode_List, argument, error);
    else if (argument == "--accept") m_accept = true;
    else if (argument == "--overwrite") m_overwrite = true;
    else if (argument == "--quiet" || argument == "-q") m_quiet = true;
    else if (argument == "--target" || argument.starts_with("--target=")) {
      if (!SetMode(Mode_Unattended, "--target", error)) return false;
      // "--target=" has 9 characters, so "--target=/opt/mod" leaves "/opt/mod".
      if (argument != "--target") m_target = argument.substr(9);
      else if (i + 1 < arguments.size()) m_target = arguments[++i];
      if (m_target.empty()) {
        error = "--target needs a folder";
        return false;
      }
    } else {
      error = "unknown argument '" + argument + "'";
      return false;
    }
    // Only SetMode clears known, and it has filled error by then.
    if (!known) return false;
  }
  if ((m_accept || m_overwrite || m_quiet) && m_mode != Mode_Unattended) {
    error = "--accept, --overwrite and --quiet go with --target";
    return false;
  }
  return true;
}

bool StubOptions::SetMode(Mode mode, const std::string& option, std::string& error) {
  // The same mode twice is accepted; "--list --version" fails with "--list and --version cannot be
  // combined".
  if (m_mode != Mode_Install && m_mode != mode) {
    error = m_modeOption + " and " + option + " cannot be combined";
    return false;
  }
  m_mode = mode;
  m_modeOption = option;
  return true;
}

namespace {
#ifdef _WIN32
constexpr char kWithoutOptions[] = "Installs the package that this program carries, in its dialog.\n";
#else
constexpr char kWithoutOptions[] =
    "Installs the package that this program carries. Where there is a display and\n"
    "Qt 6, its window opens; otherwise it asks its questions on the terminal.\n";
#endif
}  // namespace

std::string StubOptions::Usage(const std::string& programName) {
  return "Usage: " + programName + " [--target DIR [--accept] [--overwrite] [--quiet]]\n"
         "       " + programName + " --list | --version | --help\n"
         "\n" +
         kWithoutOptions +
         "\n"
         "  --target DIR   install into DIR without windows or questions\n"
         "  --accept       agree to the package's terms; a package that has terms\n"
         "                 installs unattended only with it\n"
         "  --overwrite    replace an installed identical version, or a newer one where\n"
         "                 the package allows it\n"
         "  --quiet        print only errors\n"
         "  --list         list the files with their sizes in bytes; install nothing\n"
         "  --version      print the package's title and version\n"
         "  --help         print this help\n"
         "\n"
         "Exit status: 0 installed, 1 failed or refused, 2 bad usage.\n";
}
