/*
 * Runs a program in a child process and returns its exit code and what it printed. RunProgram
 * sends the two output streams to files and reads them after the child has ended, while
 * RunInTerminal gives the child a pseudo-terminal, types the input at once and collects everything
 * shown. Both build the arguments before forking, share Exec for the environment and working
 * folder in the child, and turn the wait status into a number with ExitCode.
 */
#include "StubRun.h"

#include "support/TempFolder.h"

#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <filesystem>

namespace {

// Runs in the child only. A failure ends it with _exit, which skips the exit handlers and buffered
// output copied from the test process, and with 127, the code shells use for a command that could
// not be run.
void RedirectTo(const std::string& path, int flags, int target) {
  const int fd = ::open(path.c_str(), flags, 0644);
  if (fd < 0) ::_exit(127);
  ::dup2(fd, target);
  ::close(fd);
}

std::vector<std::string> Arguments(const std::string& program, const std::vector<std::string>& args) {
  std::vector<std::string> argv = {program};
  argv.insert(argv.end(), args.begin(), args.end());
  return argv;
}

// In the child: the environment and folder of the run, then the program.
[[noreturn]] void Exec(std::vector<std::string>& argv, const std::string& workingFolder,
                       const std::vector<std::string>& environment) {
  // Cleared before the given assignments are applied, so a test can still set one of these itself,
  // as with QT_QPA_PLATFORM.
  for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) ::unsetenv(variable);
  for (const std::string& assignment : environment) {
    // Splits at the first equals sign, so a value may contain more of them: "A=b=c" sets A to
    // "b=c".
    const size_t equals = assignment.find('=');
    ::setenv(assignment.substr(0, equals).c_str(), assignment.substr(equals + 1).c_str(), 1);
  }
  // This comes before execv, so a relative program path would be looked up from workingFolder and
  // not from the test's own folder.
  if (::chdir(workingFolder.c_str()) != 0) ::_exit(127);
  std::vector<char*> pointers;
  // The pointers refer into argv's strings, which must stay alive and unchanged until execv has
  // taken over.
  for (std::string& arg : argv) pointers.push_back(arg.data());
  pointers.push_back(nullptr);
  ::execv(pointers[0], pointers.data());
  ::_exit(127);
}

// Waits for the child and gives its exit code, or 128 plus the signal's number: a segmentation
// fault, signal 11, gives 139. A failed fork arrives here as a negative number and gives -1.
int ExitCode(pid_t child) {
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child) return -1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

}  // namespace

StubResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::string& workingFolder, const std::string& scratchFolder,
                      const std::vector<std::string>& environment) {
  // The file names are fixed and cut to nothing at each start, so runs that share a scratch folder
  // must follow one another.
  const std::string outPath = (std::filesystem::path(scratchFolder) / "run.out").string();
  const std::string errPath = (std::filesystem::path(scratchFolder) / "run.err").string();
  std::vector<std::string> argv = Arguments(program, args);
  const pid_t child = ::fork();
  if (child == 0) {
    RedirectTo("/dev/null", O_RDONLY, STDIN_FILENO);
    RedirectTo(outPath, O_WRONLY | O_CREAT | O_TRUNC, STDOUT_FILENO);
    RedirectTo(errPath, O_WRONLY | O_CREAT | O_TRUNC, STDERR_FILENO);
    Exec(argv, workingFolder, environment);
  }
  StubResult result;
  // Waiting comes before reading the files, since they are complete only once the child has ended.
  result.exitCode = ExitCode(child);
  result.out = ReadWholeFile(outPath);
  result.err = ReadWholeFile(errPath);
  return result;
}

StubResult RunInTerminal(const std::string& program, const std::vector<std::string>& args,
                         const std::string& workingFolder, const std::string& input,
                         const std::vector<std::string>& environment) {
  std::vector<std::string> argv = Arguments(program, args);
  int terminal = -1;
  // The child gets the terminal as its standard input, output and error, so it needs no
  // redirection before Exec.
  const pid_t child = ::forkpty(&terminal, nullptr, nullptr, nullptr);
  if (child == 0) Exec(argv, workingFolder, environment);
  StubResult result;
  if (child < 0) return result;
  // The terminal keeps the typed lines until the program reads them.
  [[maybe_unused]] const ssize_t typed = ::write(terminal, input.data(), input.size());
  char buffer[4096];
  // The terminal's end reads as an error once the program has closed it.
  for (ssize_t n; (n = ::read(terminal, buffer, sizeof buffer)) != 0;) {
    if (n > 0) result.out.append(buffer, static_cast<size_t>(n));
    else if (errno != EINTR) break;
  }
  // Lines end as the terminal shows them, with a carriage return first.
  std::erase(result.out, '\r');
  ::close(terminal);
  result.exitCode = ExitCode(child);
  return result;
}
