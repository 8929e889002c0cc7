/*
 * Picks the one action the command line asks for and answers its exit code. A usage error and help
 * are settled before the installer exists, so both work without reading the package; the other
 * modes need Initialize to succeed.
 */
#include "TerminalRun.h"

#include "StubExitCode.h"
#include "TerminalInstaller.h"
#include "host/WideText.h"

#include <cstdio>

int RunOnTerminal(const StubOptions& options, const std::string& error, TerminalFront& terminal,
                  const std::string& programName, const std::string& packagePath) {
  if (!error.empty()) {
    std::fputs((programName + ": " + error + "\n\n" + StubOptions::Usage(programName)).c_str(), stderr);
    return StubExit_Usage;
  }
  if (options.GetMode() == StubOptions::Mode_Help) {
    std::fputs(StubOptions::Usage(programName).c_str(), stdout);
    return StubExit_Installed;
  }
  TerminalInstaller installer(terminal);
  if (!installer.Initialize(host::ToWide(packagePath))) return StubExit_Failed;
  switch (options.GetMode()) {
    case StubOptions::Mode_Version: return installer.PrintVersion();
    case StubOptions::Mode_List: return installer.List();
    case StubOptions::Mode_Unattended:
      // Has to come before Unattended, whose overwrite questions would otherwise be asked on the
      // terminal.
      terminal.AnswerUnattended(options.Overwrite(), options.Quiet());
      return installer.Unattended(options.Target(), options.Accept());
    case StubOptions::Mode_Install: return installer.Interactive();
    case StubOptions::Mode_Help: break;
  }
  return StubExit_Usage;
}
