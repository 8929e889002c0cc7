#pragma once

#include "StubOptions.h"
#include "TerminalFront.h"

#include <string>

// Answers the stub's command line on the terminal: a usage error (error not empty),
// help, the version, the listing, an unattended install, or for Mode_Install an
// install with questions. Answers the exit code (StubExitCode).
int RunOnTerminal(const StubOptions& options, const std::string& error, TerminalFront& terminal,
                  const std::string& programName, const std::string& packagePath);
