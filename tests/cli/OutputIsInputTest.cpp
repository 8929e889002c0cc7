#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <string>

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
  const std::string project = ShownPath(Path("sample.arciv"));
  const std::string tiny = ShownPath(Path("src/Tiny.txt"));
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

namespace {

// Whether process pid holds a file open that has no name, in folder: the unnamed
// archive a build writes.
bool HoldsUnnamedFileIn(pid_t pid, const std::string& folder) {
  std::error_code error;
  for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    const std::string target = fs::read_symlink(fd.path(), error).string();
    if (target.rfind(folder, 0) == 0 && target.ends_with(" (deleted)")) return true;
  }
  return false;
}

}  // namespace

TEST_F(OutputIsInputTest, AKilledBuildLeavesNothingInTheOutputFolder) {
  m_work.MakeFolder("out");
  // Letters that deflate slowly: the build is still writing when the test looks.
  std::string big(48 << 20, 'a');
  uint32_t state = 1;
  for (char& c : big) c = char('a' + (state = state * 1103515245u + 12345u) % 26);
  m_work.Write("src/Tiny.txt", big);

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::chdir(m_work.Path().c_str()) != 0) ::_exit(127);
    const int quiet = ::open("/dev/null", O_WRONLY);
    ::dup2(quiet, 1);
    ::dup2(quiet, 2);
    ::execl(ProgramUnderTest().c_str(), ProgramUnderTest().c_str(), "build", "sample.arciv", "-o", "out/sample.big", "--jobs", "1",
            nullptr);
    ::_exit(127);
  }
  bool writing = false;
  int status = 0;
  while (!writing && ::waitpid(child, &status, WNOHANG) == 0) {
    // A Windows program writes a hidden file marked for deletion when it closes.
    writing = HoldsUnnamedFileIn(child, Path("out/")) || !fs::is_empty(Path("out"));
    if (!writing) ::usleep(1000);
  }
  ASSERT_TRUE(writing) << "the build ended before the test saw it write";
  // A Windows program creates its hidden file and marks it for deletion in two calls,
  // which the test may see between: the kill lands once it is writing.
  if (ProgramRunsOnWindows()) ::usleep(200000);
  ::kill(child, SIGKILL);
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status));
  // Under Wine the server removes a killed program's files marked for deletion on
  // close a moment after the program has gone.
  for (int waited = 0; waited < 200 && !fs::is_empty(Path("out")); ++waited) ::usleep(10000);
  EXPECT_TRUE(fs::is_empty(Path("out")));
}
