#include "WindowFront.h"

#include "StubExitCode.h"
#include "WindowEntry.h"
#include "host/posix/MemoryProgram.h"
#include "host/Process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <utility>

namespace {

// Long enough for Qt to reach a remote display, short enough that a player at a
// terminal is asked there before giving up.
constexpr std::chrono::milliseconds kStartTimeout{20000};
// What is kept of the window's standard error to explain a failed start.
constexpr size_t kMaxErrorText = 4096;

struct Pipe {
  int read = -1;
  int write = -1;
  Pipe() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) == 0) {
      read = fds[0];
      write = fds[1];
    }
  }
  ~Pipe() {
    CloseWrite();
    if (read >= 0) ::close(read);
  }
  void CloseWrite() {
    if (write >= 0) ::close(write);
    write = -1;
  }
};

// Appends what fd has to text, at most limit bytes in all; false at its end.
bool ReadSome(int fd, std::string& text, size_t limit) {
  char buffer[512];
  const ssize_t n = ::read(fd, buffer, sizeof buffer);
  if (n < 0) return errno == EINTR;
  if (n == 0) return false;
  text.append(buffer, std::min(static_cast<size_t>(n), limit - std::min(limit, text.size())));
  return true;
}

// The loader's line, without the program's own name in front, when it could not
// start the window (a library missing or too old).
std::string FirstLine(const std::string& text) {
  std::string line = text.substr(0, text.find('\n'));
  const std::string loaderFailure = "error while loading shared libraries: ";
  const size_t at = line.find(loaderFailure);
  return at == std::string::npos ? line : line.substr(at + loaderFailure.size());
}

}  // namespace

WindowFront::~WindowFront() {
  if (m_child < 0) return;
  ::kill(m_child, SIGKILL);
  host::WaitForExit(m_child);
}

bool WindowFront::Start(const host::EmbeddedFile* program, const std::string& programName,
                        const std::string& packagePath) {
  if (!host::NamesDisplay()) return Fail("no display");
  if (program == nullptr) return Fail("this installer has no window");
  Pipe ready, errors;
  if (ready.read < 0 || errors.read < 0) return Fail("the window cannot start (no pipe)");
  std::string error;
  m_child = host::StartMemoryProgram(kExtractorWindowProgram, program->data, program->size,
                                     {programName, packagePath},
                                     {STDIN_FILENO, STDOUT_FILENO, errors.write, ready.write, STDERR_FILENO}, error);
  if (m_child < 0) return Fail("the window cannot start (" + error + ")");
  ready.CloseWrite();
  errors.CloseWrite();

  // The ready line, or the end of the channel when the window could not start. Both
  // pipes are read so that a window writing much to its standard error never waits
  // on a full pipe, and everything read is bounded.
  std::string line, errorText;
  bool channelOpen = true, errorsOpen = true, timedOut = false;
  const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
  while (channelOpen && line.find('\n') == std::string::npos && line.size() < sizeof kWindowReadyLine) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      timedOut = true;
      break;
    }
    pollfd fds[2] = {{ready.read, POLLIN, 0}, {errorsOpen ? errors.read : -1, POLLIN, 0}};
    if (::poll(fds, 2, static_cast<int>(left.count())) < 0 && errno != EINTR) break;
    if (fds[0].revents != 0) channelOpen = ReadSome(ready.read, line, sizeof kWindowReadyLine);
    if (fds[1].revents != 0) errorsOpen = ReadSome(errors.read, errorText, kMaxErrorText);
  }
  if (line == kWindowReadyLine) return true;

  ::kill(m_child, SIGKILL);
  const int exitCode = host::WaitForExit(m_child);
  m_child = -1;
  // Only what is there already: a process the window left behind may hold the pipe.
  pollfd rest{errors.read, POLLIN, 0};
  while (errorsOpen && ::poll(&rest, 1, 0) > 0 && ReadSome(errors.read, errorText, kMaxErrorText)) {
  }
  // The loader's exit code: Qt 6 or the C library it needs is missing or too old.
  if (exitCode == 127 && !errorText.empty()) return Fail("the window cannot start (" + FirstLine(errorText) + ")");
  if (timedOut) return Fail("the window did not open in time");
  return Fail("Qt 6 cannot open a window on the display");
}

int WindowFront::Wait() {
  const int exitCode = host::WaitForExit(m_child);
  m_child = -1;
  if (exitCode == StubExit_Installed || exitCode == StubExit_Failed) return exitCode;
  m_reason = "the window ended unexpectedly";
  return StubExit_Failed;
}

bool WindowFront::Fail(std::string reason) {
  m_reason = std::move(reason);
  return false;
}
