#include "host/posix/MemoryProgram.h"

#include "host/Process.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

extern char** environ;

namespace host {

namespace {

bool WriteAll(int fd, const unsigned char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Between fork and exec: only system calls, no allocation.
[[noreturn]] void ExecInChild(int program, int status, std::vector<int>& descriptors, char* const* argv) {
  const int lowest = static_cast<int>(descriptors.size());
  // Everything is first moved above the numbers it becomes, so that placing one
  // descriptor never closes another that is still to be placed.
  program = ::fcntl(program, F_DUPFD_CLOEXEC, lowest);
  status = ::fcntl(status, F_DUPFD_CLOEXEC, lowest);
  for (int& fd : descriptors) fd = fd >= 0 ? ::fcntl(fd, F_DUPFD_CLOEXEC, lowest) : -1;
  for (int i = 0; i < lowest; ++i) {
    if (descriptors[i] >= 0) ::dup2(descriptors[i], i);
    else ::close(i);
  }
  ::fexecve(program, argv, environ);
  const int error = errno;
  [[maybe_unused]] const ssize_t written = ::write(status, &error, sizeof error);
  ::_exit(127);
}

}  // namespace

int StartMemoryProgram(std::string_view name, const unsigned char* data, size_t size,
                       const std::vector<std::string>& arguments, const std::vector<int>& descriptors,
                       std::string& error) {
  const int program = ::memfd_create(std::string(name).c_str(), MFD_CLOEXEC);
  if (program < 0) {
    error = std::string("cannot make an anonymous file: ") + std::strerror(errno);
    return -1;
  }
  if (!WriteAll(program, data, size)) {
    error = std::string("cannot write the anonymous file: ") + std::strerror(errno);
    ::close(program);
    return -1;
  }
  std::vector<std::string> argumentCopies = arguments;
  std::vector<char*> argv;
  for (std::string& argument : argumentCopies) argv.push_back(argument.data());
  argv.push_back(nullptr);
  std::vector<int> childDescriptors = descriptors;
  // The exec's own error comes back through this pipe; it closes unread when the
  // program has started.
  int status[2];
  if (::pipe2(status, O_CLOEXEC) != 0) {
    error = std::string("cannot make a pipe: ") + std::strerror(errno);
    ::close(program);
    return -1;
  }
  // Buffered output would otherwise be written twice.
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) ExecInChild(program, status[1], childDescriptors, argv.data());
  const int forkError = errno;
  ::close(status[1]);
  ::close(program);
  int execError = 0;
  ssize_t n;
  while ((n = ::read(status[0], &execError, sizeof execError)) < 0 && errno == EINTR) {
  }
  ::close(status[0]);
  if (child < 0) {
    error = std::string("cannot start a process: ") + std::strerror(forkError);
    return -1;
  }
  if (n == sizeof execError) {
    WaitForExit(child);
    error = std::string("cannot start it: ") + std::strerror(execError);
    return -1;
  }
  return child;
}

}  // namespace host
