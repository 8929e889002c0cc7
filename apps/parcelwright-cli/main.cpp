#include <memory>
#include <vector>

#include <CLI/CLI.hpp>

#include "BuildCommand.h"
#include "CliCommand.h"
#include "Console.h"
#include "ExitCode.h"
#include "ExtractCommand.h"
#include "InfoCommand.h"
#include "InitCommand.h"
#include "ListCommand.h"
#include "PackCommand.h"
#include "TestCommand.h"
#include "UnpackCommand.h"
#include "filesystem/FilePath.h"
#include "filesystem/FilePathHDRaw.h"
#include "filesystem/FilePathResource.h"
#include "host/Process.h"
#include "platform/Diag.h"

namespace {

Console* s_console = nullptr;

// Warnings of the libraries go to standard error, as without any sink, but past the
// progress bar.
void WarningSink(const char* const* lines, int count, uint32_t) {
  for (int i = 0; i < count; ++i) s_console->Warning(lines[i]);
}

}  // namespace

int main(int argc, char** argv) {
  // Standard error carries the tool's own messages; the memory pools' exit statistics
  // are for a developer's debugger.
  host::SetDebugOutputEnabled(host::IsDebuggerPresent());
  CLI::App app("Builds, inspects and extracts archives (.big) and makes and installs self-extracting packages.",
               "parcelwright-cli");
  app.require_subcommand(1);
  // Options of the tool itself may come after the command's name too.
  app.fallthrough();
  bool quiet = false;
  app.add_flag("-q,--quiet", quiet, "print only results, warnings and errors: no progress");
  app.footer("Exit status: 0 done, 1 the operation failed, 2 bad usage.\n"
             "Run parcelwright-cli COMMAND --help for the arguments of a command.");

  std::vector<std::unique_ptr<CliCommand>> commands;
  commands.push_back(std::make_unique<InitCommand>(app));
  commands.push_back(std::make_unique<BuildCommand>(app));
  commands.push_back(std::make_unique<ListCommand>(app));
  commands.push_back(std::make_unique<InfoCommand>(app));
  commands.push_back(std::make_unique<TestCommand>(app));
  commands.push_back(std::make_unique<ExtractCommand>(app));
  commands.push_back(std::make_unique<PackCommand>(app));
  commands.push_back(std::make_unique<UnpackCommand>(app));

  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& done) {
    return app.exit(done);
  } catch (const CLI::ParseError& error) {
    // help() describes the command that was being parsed, or the tool.
    std::fprintf(stderr, "parcelwright-cli: %s\n\n%s", error.what(), app.help().c_str());
    return Exit_Usage;
  }

  Console console(quiet);
  s_console = &console;
  DiagAddSink(&WarningSink);
  // Project files are opened under "Tool" and the carried extractor under "Data", as in
  // the desktop program.
  FilePath::AddAlias("Data", "Resource Loader", 100, std::make_unique<FilePathResource>());
  FilePath::AddAlias("Tool", "Tool access to HD", 100, std::make_unique<FilePathHDRaw>());
  int result = Exit_Usage;
  for (const std::unique_ptr<CliCommand>& command : commands) {
    if (!command->Chosen()) continue;
    result = command->Run(console);
    if (result == Exit_Usage) std::fprintf(stderr, "\n%s", command->Help().c_str());
  }
  FilePath::RemoveAllAliases();
  DiagRemoveSink(&WarningSink);
  return result;
}
