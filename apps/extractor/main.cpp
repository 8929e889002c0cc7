// The stub of self-extracting packages: installs the package appended to this
// program, in its window where a display and Qt 6 exist, else on the terminal, or
// unattended with --target (see StubOptions).
#include "StubExitCode.h"
#include "StubOptions.h"
#include "TerminalFront.h"
#include "TerminalRun.h"
#include "WindowEntry.h"
#include "WindowFront.h"
#include "host/EmbeddedData.h"
#include "host/HostPath.h"
#include "host/Process.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char* argv[]) {
  const std::string name(host::NameOf(argc > 0 ? argv[0] : "extractor"));
  StubOptions options;
  std::string error;
  const bool parsed = options.Parse(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc), error);

  const std::string package = host::ProgramPath();
  TerminalFront terminal(stdin, stdout, stderr, name);
  if (parsed && options.GetMode() == StubOptions::Mode_Install) {
    WindowFront window;
    if (window.Start(host::FindEmbeddedFile(kExtractorWindowProgram), name, package)) {
      const int exitCode = window.Wait();
      if (!window.Reason().empty()) terminal.Error(window.Reason());
      return exitCode;
    }
    if (!host::IsTerminal(stdin)) {
      terminal.Error("cannot ask where to install: " + window.Reason() +
                     " and no terminal; install with --target DIR (see --help)");
      return StubExit_Failed;
    }
    terminal.Error("no window (" + window.Reason() + "); asking here");
  }
  return RunOnTerminal(options, error, terminal, name, package);
}
