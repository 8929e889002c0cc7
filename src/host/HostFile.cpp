/*
 * Gives a file handle one owner at a time, closing it on destruction or replacement.
 */
#include "host/HostFile.h"

#include <utility>

namespace host {

File::~File() { Close(); }

File::File(File&& other) noexcept : m_handle(std::exchange(other.m_handle, kInvalidHandle)) {}

File& File::operator=(File&& other) noexcept {
  // Self-assignment would otherwise close the file.
  if (this != &other) {
    Close();
    m_handle = std::exchange(other.m_handle, kInvalidHandle);
  }
  return *this;
}

void File::Adopt(NativeHandle handle) {
  Close();
  m_handle = handle;
}

}  // namespace host
