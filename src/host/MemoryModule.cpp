#include "host/MemoryModule.h"

#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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

}  // namespace

bool MemoryModule::Load(std::string_view name, const unsigned char* data, size_t size) {
  // An anonymous file in memory: nothing is written to disk, and nothing is left
  // behind for another process to replace between writing and loading.
  const int fd = ::memfd_create(std::string(name).c_str(), MFD_CLOEXEC);
  if (fd < 0) {
    m_error = std::string("cannot make an anonymous file: ") + std::strerror(errno);
    return false;
  }
  const bool written = WriteAll(fd, data, size);
  const int writeError = errno;
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  if (written) m_handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  // The loaded module keeps its own mapping.
  ::close(fd);
  if (!written) {
    m_error = std::string("cannot write the anonymous file: ") + std::strerror(writeError);
    return false;
  }
  if (m_handle == nullptr) {
    const char* reason = ::dlerror();
    m_error = reason != nullptr ? reason : "the module cannot be loaded";
    return false;
  }
  m_error.clear();
  return true;
}

void* MemoryModule::Symbol(const char* name) const {
  return m_handle != nullptr ? ::dlsym(m_handle, name) : nullptr;
}

}  // namespace host
