#include "StubRun.h"

#include "support/TempFolder.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace {

void RedirectTo(const std::string& path, int flags, int target) {
  const int fd = ::open(path.c_str(), flags, 0644);
  if (fd < 0) ::_exit(127);
  ::dup2(fd, target);
  ::close(fd);
}

}  // namespace

StubResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::string& workingFolder, const std::string& scratchFolder,
                      const std::vector<std::string>& environment) {
  const std::string outPath = (std::filesystem::path(scratchFolder) / "run.out").string();
  const std::string errPath = (std::filesystem::path(scratchFolder) / "run.err").string();
  std::vector<std::string> argv = {program};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> pointers;
  for (std::string& arg : argv) pointers.push_back(arg.data());
  pointers.push_back(nullptr);

  const pid_t child = ::fork();
  if (child == 0) {
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) ::unsetenv(variable);
    for (const std::string& assignment : environment) {
      const size_t equals = assignment.find('=');
      ::setenv(assignment.substr(0, equals).c_str(), assignment.substr(equals + 1).c_str(), 1);
    }
    if (::chdir(workingFolder.c_str()) != 0) ::_exit(127);
    RedirectTo("/dev/null", O_RDONLY, STDIN_FILENO);
    RedirectTo(outPath, O_WRONLY | O_CREAT | O_TRUNC, STDOUT_FILENO);
    RedirectTo(errPath, O_WRONLY | O_CREAT | O_TRUNC, STDERR_FILENO);
    ::execv(program.c_str(), pointers.data());
    ::_exit(127);
  }
  StubResult result;
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child) return result;
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  else if (WIFSIGNALED(status)) result.exitCode = 128 + WTERMSIG(status);
  result.out = ReadWholeFile(outPath);
  result.err = ReadWholeFile(errPath);
  return result;
}
