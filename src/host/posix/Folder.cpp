/*
 * Holds a directory descriptor: an empty path opens the current folder, and opening again closes
 * the previous descriptor first.
 */
#include "host/NativeHandle.h"

#include <fcntl.h>
#include <unistd.h>

namespace host {

bool Folder::Open(const std::string& path) {
  Close();
  m_handle = ::open(path.empty() ? "." : path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  return IsOpen();
}

void Folder::Close() {
  if (IsOpen()) ::close(std::exchange(m_handle, kInvalidHandle));
}

}  // namespace host
