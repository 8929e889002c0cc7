#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "CliFixture.h"

namespace fs = std::filesystem;

namespace {

constexpr char kDescription[] = "[file:data]\nsource = ../src\nfolder = Data\n";

class OutputIsInputTest : public CliFixture {
 protected:
  void SetUp() override {
    CliFixture::SetUp();
    BuildSample();
    m_work.Write("stub", "#!/bin/sh\n");
    m_work.Write("pkg/mod.ini", kDescription);
    fs::create_symlink(Path("sample.arciv"), Path("link.arciv"));
    fs::create_hard_link(Path("src/Tiny.txt"), Path("hard.txt"));
  }
};

}  // namespace

TEST_F(OutputIsInputTest, OutputsThatAreInputsAreRefusedBeforeAnythingIsWritten) {
  struct Case {
    std::vector<std::string> args;
    std::string message;  // names the output as given, made absolute, and the input
  };
  const std::string project = Path("sample.arciv");
  const std::string tiny = Path("src/Tiny.txt");
  const Case cases[] = {
      {{"build", "sample.arciv", "-o", "sample.arciv"}, "the archive would overwrite the project file " + project},
      {{"build", "sample.arciv", "-o", "src/../sample.arciv"}, "the archive would overwrite the project file"},
      {{"build", "sample.arciv", "-o", "link.arciv"}, "the archive would overwrite the project file " + project},
      {{"build", "sample.arciv", "-o", "src/Tiny.txt"}, "the archive would overwrite its source file " + tiny},
      {{"build", "sample.arciv", "-o", "hard.txt"}, "the archive would overwrite its source file " + tiny},
      {{"pack", "pkg/mod.ini", "-o", "pkg/mod.ini", "--stub", "stub"},
       "the package would overwrite its description pkg/mod.ini"},
      {{"pack", "pkg/mod.ini", "-o", "stub", "--stub", "stub"}, "the package would overwrite its stub program stub"},
      {{"pack", "pkg/mod.ini", "-o", "src/Scripts/../Tiny.txt", "--stub", "stub"},
       "the package would overwrite its source file "},
      {{"init", "src/Tiny.txt", "--name", "N", "--toc", "Data", "Data", "src"},
       tiny + ": exists and is not a project file; init would overwrite it"},
      {{"init", "pkg", "--name", "N", "--toc", "Data", "Data", "src"}, "exists and is not a project file"},
  };
  const std::map<std::string, std::string> before = ReadTree(m_work.Path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " -> " + c.args[c.args[0] == "init" ? 1 : 3]);
    const CliResult result = Run(c.args);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_TRUE(ReadTree(m_work.Path()) == before) << "no input changed and nothing appeared";
  }
  EXPECT_TRUE(fs::is_symlink(Path("link.arciv")));

  // An earlier project is what init may replace.
  EXPECT_EQ(Run({"init", "sample.arciv", "--name", "Again", "--toc", "Data", "Data", "src"}).exitCode, 0);
  EXPECT_EQ(Run({"build", "sample.arciv", "-o", "sample.big"}).exitCode, 0);
}

TEST_F(OutputIsInputTest, AKilledBuildLeavesNothingInTheOutputFolder) {
  m_work.MakeFolder("out");
  // The build blocks on this source until the test opens it for writing: mid-build.
  const std::string fifo = Path("src/Tiny.txt");
  ASSERT_TRUE(fs::remove(fifo));
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::chdir(m_work.Path().c_str()) != 0) ::_exit(127);
    const int quiet = ::open("/dev/null", O_WRONLY);
    ::dup2(quiet, 1);
    ::dup2(quiet, 2);
    ::execl(PARCELWRIGHT_CLI, PARCELWRIGHT_CLI, "build", "sample.arciv", "-o", "out/sample.big", nullptr);
    ::_exit(127);
  }
  int writer = -1;
  int status = 0;
  while (writer < 0 && ::waitpid(child, &status, WNOHANG) == 0) {
    writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer < 0) ::usleep(10000);
  }
  ASSERT_GE(writer, 0) << "the build ended before it reached the FIFO";
  ::kill(child, SIGKILL);
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ::close(writer);
  EXPECT_TRUE(WIFSIGNALED(status));
  EXPECT_TRUE(fs::is_empty(Path("out")));
}
