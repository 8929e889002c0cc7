/*
 * Checks the command line's outer behaviour: how wrong arguments, unknown commands, --help,
 * --version and "-" as a file name are answered. The tests call the tool through the fixture's Run
 * and look at the exit code and at the two output streams. Wrong usage gives exit code 2 with its
 * text on the error stream, while help and version give 0 and print to standard output.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "CliFixture.h"

using UsageTest = CliFixture;

TEST_F(UsageTest, BadUsageExitsWithTwoAndAOneLineUsage) {
  struct Case {
    std::vector<std::string> args;
    std::string usage;  // the usage line that follows the error
  };
  // The cases cover no command at all, missing arguments, one argument too many, an unknown option
  // and a project name of 64 characters. Where a command was recognised, the usage line must be
  // that command's own and not the general one.
  const Case cases[] = {
      {{}, "Usage: parcelwright-cli [OPTIONS] SUBCOMMAND"},
      {{"-q"}, "Usage: parcelwright-cli [OPTIONS] SUBCOMMAND"},
      {{"build", "sample.arciv"}, "Usage: parcelwright-cli build [OPTIONS] PROJECT"},
      {{"init", "p.arciv", "--name", "N"}, "Usage: parcelwright-cli init [OPTIONS] PROJECT"},
      {{"init", "p.arciv", "--name", "N", "--toc", "Data", "Data"}, "Usage: parcelwright-cli init [OPTIONS] PROJECT"},
      {{"init", "p.arciv", "--name", std::string(64, 'n'), "--toc", "D", "D", "src"},
       "Usage: parcelwright-cli init [OPTIONS] PROJECT"},
      {{"list"}, "Usage: parcelwright-cli list [OPTIONS] ARCHIVE"},
      {{"list", "a.big", "b.big"}, "Usage: parcelwright-cli list [OPTIONS] ARCHIVE"},
      {{"info", "--colour", "a.big"}, "Usage: parcelwright-cli info [OPTIONS] ARCHIVE"},
      {{"extract", "a.big"}, "Usage: parcelwright-cli extract [OPTIONS] ARCHIVE [DEST] [PATTERN...]"},
      {{"unbuild", "a.big"}, "Usage: parcelwright-cli unbuild [OPTIONS] ARCHIVE DEST"},
      {{"pack", "mod.ini"}, "Usage: parcelwright-cli pack [OPTIONS] DESCRIPTION"},
      {{"unpack", "mod.run"}, "Usage: parcelwright-cli unpack [OPTIONS] PACKAGE DEST"},
  };
  for (const Case& c : cases) {
    const CliResult result = Run(c.args);
    const std::string name = c.args.empty() ? "(none)" : c.args[0];
    EXPECT_EQ(result.exitCode, 2) << name;
    // The error, the usage line and the hint: not the whole help.
    const size_t usage = result.err.find("\n" + c.usage + "\nrun with --help for more\n");
    EXPECT_NE(usage, std::string::npos) << name << "\n" << result.err;
    EXPECT_TRUE(result.err.starts_with("parcelwright-cli: ")) << result.err;
    EXPECT_EQ(result.err.find('\n'), usage) << "one line of error before the usage:\n" << result.err;
    EXPECT_EQ(result.out, "") << name;
  }
}

TEST_F(UsageTest, AnUnknownCommandIsNamed) {
  // Neither an option before the unknown word nor an argument after it may change which word is
  // reported.
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"frobnicate"}, {"-q", "frobnicate", "x.big"}}) {
    const CliResult result = Run(args);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.err,
              "parcelwright-cli: unknown command 'frobnicate'\n"
              "Usage: parcelwright-cli [OPTIONS] SUBCOMMAND\nrun with --help for more\n");
  }
}

TEST_F(UsageTest, EveryCommandHasHelpListingQuiet) {
  for (const char* command : {"init", "build", "list", "info", "test", "extract", "unbuild", "pack", "unpack"}) {
    // Help must win over the check for required arguments, as none are given here.
    const CliResult result = Run({command, "--help"});
    EXPECT_EQ(result.exitCode, 0) << command;
    EXPECT_NE(result.out.find(std::string("Usage: parcelwright-cli ") + command), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("-q,--quiet"), std::string::npos) << command;
  }
  EXPECT_NE(Run({"pack", "--help"}).out.find("[version_file]"), std::string::npos);
}

TEST_F(UsageTest, VersionIsOneLine) {
  // The second case shows that --version also works after a command, even though list lacks its
  // archive.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{{"--version"}, {"list", "--version"}}) {
    const CliResult result = Run(args);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, "parcelwright-cli 1.01\n");
  }
}

// Archives, packages and projects need random access: "-" never becomes a file of that name.
TEST_F(UsageTest, AHyphenForAFileIsRefused) {
  BuildSample();
  // With this description and the sample in place, the cases below have real inputs, which leaves
  // the hyphen as the reason for the refusal.
  m_work.Write("pkg/mod.ini", "[file:a]\nsource = ../src/Tiny.txt\n");
  const std::vector<std::vector<std::string>> cases = {
      {"list", "-"},
      {"test", "-"},
      {"build", "sample.arciv", "-o", "-"},
      {"build", "-", "-o", "x.big"},
      {"init", "-", "--name", "N", "--toc", "D", "D", "src"},
      {"extract", "sample.big", "-"},
      {"unbuild", "sample.big", "-"},
      {"pack", "pkg/mod.ini", "-o", "-", "--stub", "sample.big"},
      {"unpack", "-", "dest"},
  };
  for (const std::vector<std::string>& args : cases) {
    const CliResult result = Run(args);
    EXPECT_EQ(result.exitCode, 2) << args[0];
    EXPECT_NE(result.err.find("'-' (standard input or output) cannot be used here: archives, packages and projects "
                              "need random access, so name a file"),
              std::string::npos)
        << result.err;
    // Checked after each command, since an output opened by plain name would leave a file called
    // "-" in the work folder.
    EXPECT_FALSE(std::filesystem::exists(Path("-"))) << args[0];
  }
}
