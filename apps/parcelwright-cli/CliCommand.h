#pragma once

#include <string>

#include <CLI/CLI.hpp>

class Console;

// One subcommand of the tool: it declares its arguments on construction and runs
// when the command line chose it. Run answers an ExitCode.
class CliCommand {
 public:
  virtual ~CliCommand() = default;
  CliCommand(const CliCommand&) = delete;
  CliCommand& operator=(const CliCommand&) = delete;

  bool Chosen() const { return m_app->parsed(); }
  const CLI::App& Parser() const { return *m_app; }
  virtual int Run(Console& console) = 0;

 protected:
  CliCommand(CLI::App& parent, const std::string& name, const std::string& description)
      : m_app(parent.add_subcommand(name, description)) {}

  CLI::App* m_app;
};
