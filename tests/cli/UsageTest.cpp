#include <gtest/gtest.h>

#include "CliFixture.h"

using UsageTest = CliFixture;

TEST_F(UsageTest, BadUsageExitsWithTwoAndTheHelp) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"frobnicate"},
      {"build", "sample.arciv"},
      {"init", "p.arciv", "--name", "N"},
      {"init", "p.arciv", "--name", "N", "--toc", "Data", "Data"},
      {"list"},
      {"list", "a.big", "b.big"},
      {"info", "--colour", "a.big"},
      {"extract", "a.big"},
      {"pack", "mod.ini"},
      {"unpack", "mod.run"},
  };
  for (const std::vector<std::string>& args : cases) {
    const CliResult result = Run(args);
    const std::string name = args.empty() ? "(none)" : args[0];
    EXPECT_EQ(result.exitCode, 2) << name;
    EXPECT_NE(result.err.find("Usage: parcelwright-cli"), std::string::npos) << name << "\n" << result.err;
    EXPECT_EQ(result.out, "") << name;
  }
}

TEST_F(UsageTest, EveryCommandHasHelp) {
  for (const char* command : {"init", "build", "list", "info", "test", "extract", "pack", "unpack"}) {
    const CliResult result = Run({command, "--help"});
    EXPECT_EQ(result.exitCode, 0) << command;
    EXPECT_NE(result.out.find(std::string("Usage: parcelwright-cli ") + command), std::string::npos) << result.out;
  }
  EXPECT_NE(Run({"pack", "--help"}).out.find("[version_file]"), std::string::npos);
}
