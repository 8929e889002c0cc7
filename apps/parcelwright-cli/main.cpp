#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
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
#include "UnbuildCommand.h"
#include "UnpackCommand.h"
#include "UsageText.h"
#include "filesystem/FilePath.h"
#include "filesystem/FilePathHDRaw.h"
#include "filesystem/FilePathResource.h"
#include "host/Process.h"
#include "platform/InstallLayout.h"
#include "platform/WarningsLog.h"

namespace {

constexpr char kTool[] = "parcelwright-cli";
constexpr char kQuietHelp[] = "print only results, warnings and errors: no progress";

// The command is the first argument that is not an option (the tool's own options
// take no values); empty when there is none or the tool knows it.
std::string UnknownCommand(CLI::App& app, const std::vector<std::string>& arguments) {
  for (size_t i = 1; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument.starts_with('-')) continue;
    const auto named = [&argument](const CLI::App* command) { return command->get_name() == argument; };
    return app.get_subcommands(named).empty() ? argument : std::string();
  }
  return {};
}

}  // namespace

int main() {
  host::PrepareStandardStreams();
  // Standard error carries the tool's own messages; the memory pools' exit statistics
  // are for a developer's debugger.
  host::SetDebugOutputEnabled(host::IsDebuggerPresent());
  host::IgnoreBrokenPipes();
  CLI::App app("Builds, inspects and extracts archives (.big) and makes and installs self-extracting packages.",
               kTool);
  app.require_subcommand(1);
  // Host paths such as /home/x.arciv are arguments, never Windows-style options.
  app.allow_windows_style_options(false);
  // Options of the tool itself may come after the command's name too.
  app.fallthrough();
  app.set_version_flag("--version", std::string(kTool) + " " + PARCELWRIGHT_VERSION, "print the version and exit");
  bool quiet = false;
  app.add_flag("-q,--quiet", quiet, kQuietHelp);
  app.footer("Exit status: 0 done, 1 the operation failed, 2 bad usage.\n"
             "Run parcelwright-cli COMMAND --help for the arguments of a command.");

  std::vector<std::unique_ptr<CliCommand>> commands;
  commands.push_back(std::make_unique<InitCommand>(app));
  commands.push_back(std::make_unique<BuildCommand>(app));
  commands.push_back(std::make_unique<ListCommand>(app));
  commands.push_back(std::make_unique<InfoCommand>(app));
  commands.push_back(std::make_unique<TestCommand>(app));
  commands.push_back(std::make_unique<ExtractCommand>(app));
  commands.push_back(std::make_unique<UnbuildCommand>(app));
  commands.push_back(std::make_unique<PackCommand>(app));
  commands.push_back(std::make_unique<UnpackCommand>(app));
  // Each command lists it in its own help.
  for (CLI::App* command : app.get_subcommands([](const CLI::App*) { return true; }))
    command->add_flag("-q,--quiet", quiet, kQuietHelp);

  const std::vector<std::string>& arguments = host::CommandLineArguments();
  if (const std::string unknown = UnknownCommand(app, arguments); !unknown.empty()) {
    std::fprintf(stderr, "%s: unknown command '%s'\n%s", kTool, unknown.c_str(), UsageText(app).c_str());
    return Exit_Usage;
  }
  try {
    // CLI11 takes the arguments after the program's name, last first.
    std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
    if (!reversed.empty()) reversed.pop_back();
    app.parse(reversed);
  } catch (const CLI::Success& done) {
    return app.exit(done);
  } catch (const CLI::ParseError& error) {
    const std::vector<CLI::App*> chosen = app.get_subcommands();
    std::fprintf(stderr, "%s: %s\n%s", kTool, error.what(),
                 UsageText(chosen.empty() ? app : *chosen.front()).c_str());
    return Exit_Usage;
  }

  Console console(quiet);
  // The libraries' diagnostics (source lines, script tracebacks) are kept in the
  // warnings log; standard error carries only what the commands tell the user.
  const std::string stateFolder = UserStateFolder();
  StartLog(stateFolder.empty() ? std::vector<std::string>{} : std::vector<std::string>{stateFolder});
  // Project files are opened under "Tool" and the carried extractor under "Data", as in
  // the desktop program.
  FilePath::AddAlias("Data", "Resource Loader", 100, std::make_unique<FilePathResource>());
  FilePath::AddAlias("Tool", "Tool access to HD", 100, std::make_unique<FilePathHDRaw>());
  int result = Exit_Usage;
  for (const std::unique_ptr<CliCommand>& command : commands) {
    if (!command->Chosen()) continue;
    result = command->Run(console);
    if (result == Exit_Usage) std::fputs(UsageText(command->Parser()).c_str(), stderr);
  }
  if (!console.EndOutput() && result == Exit_Ok) result = Exit_Failed;
  FilePath::RemoveAllAliases();
  StopLog(result);
  return result;
}
