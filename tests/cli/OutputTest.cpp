#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CliFixture.h"

namespace fs = std::filesystem;

using OutputTest = CliFixture;

// Output the tool cannot deliver is a failure, never a silent success.
TEST_F(OutputTest, OutputsThatCannotBeWrittenFailAndSayWhy) {
  BuildSample();
  m_work.Write("pkg/mod.ini", "[file:a]\nsource = ../src/Tiny.txt\n");
  m_work.Write("stub", "#!/bin/sh\n");
  const std::string missing = ShownPath(Path("missing"));
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{"build", "sample.arciv", "-o", "missing/out.big"},
       ShownPath(Path("missing/out.big")) + ": Failed to Create the archive. The folder " + missing + " does not exist."},
      {{"init", "missing/p.arciv", "--name", "P", "--toc", "Data", "Data", "src"},
       ShownPath(Path("missing/p.arciv")) + ": cannot write the project file. The folder " + missing + " does not exist."},
      {{"pack", "pkg/mod.ini", "-o", "missing/mod.run", "--stub", "stub"},
       ShownPath(Path("missing/mod.run")) + ": cannot write the package. The folder " + missing + " does not exist."},
  };
  for (const Case& c : cases) {
    const CliResult result = Run(c.args);
    EXPECT_EQ(result.exitCode, 1) << c.args[0] << "\n" << result.err;
    EXPECT_NE(result.err.find("parcelwright-cli: " + c.message + "\n"), std::string::npos) << result.err;
    EXPECT_FALSE(fs::exists(Path("missing")));
  }

  // A full disk behind standard output.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"list", "sample.big"},
           {"list", "--json", "sample.big"},
           {"info", "sample.big"},
           {"test", "sample.big"},
           {"extract", "sample.big", "--stdout", "readme.txt"}}) {
    const CliResult result = RunCli(args, m_work.Path(), {}, "/dev/full");
    EXPECT_EQ(result.exitCode, 1) << args[0] << " " << args[1];
    EXPECT_EQ(result.err, "parcelwright-cli: cannot write to standard output: No space left on device\n") << args[0];
  }
}

// As with ls or git: a reader that stopped early (head) wants no explanation.
TEST_F(OutputTest, APipeWhoseReaderHasGoneEndsQuietlyAsAFailure) {
  BuildSample();
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  ::close(ends[0]);
  const CliResult result = RunCli({"list", "sample.big"}, m_work.Path(), {}, "&" + std::to_string(ends[1]));
  ::close(ends[1]);
  EXPECT_EQ(result.exitCode, 1);
  // The Windows runtime reports a write to a closed pipe as an invalid argument, which
  // the tool cannot tell from other failures, so it explains.
  EXPECT_EQ(result.err, ProgramRunsOnWindows() ? "parcelwright-cli: cannot write to standard output: Invalid argument\n" : "");
}
