#pragma once

#include <string>
#include <utility>

namespace host {

// What the operating system hands out for an open file or folder: a descriptor on
// POSIX, a HANDLE on Windows.
#ifdef _WIN32
using NativeHandle = void*;
// INVALID_HANDLE_VALUE is turned into this where a call answers it.
inline constexpr NativeHandle kInvalidHandle = nullptr;
#else
using NativeHandle = int;
inline constexpr NativeHandle kInvalidHandle = -1;
#endif

// Owns an open folder, for the calls that work by name below it.
class Folder {
 public:
  Folder() = default;
  ~Folder() { Close(); }
  Folder(Folder&& other) noexcept : m_handle(std::exchange(other.m_handle, kInvalidHandle)) {}
  Folder& operator=(Folder&& other) noexcept {
    if (this != &other) {
      Close();
      m_handle = std::exchange(other.m_handle, kInvalidHandle);
    }
    return *this;
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;

  // Opens the folder the path leads to, through links if it names any: the user chose it.
  bool Open(const std::string& path);
  // Takes over an open folder handle.
  void Adopt(NativeHandle handle) {
    Close();
    m_handle = handle;
  }
  void Close();
  bool IsOpen() const { return m_handle != kInvalidHandle; }
  NativeHandle Handle() const { return m_handle; }

 private:
  NativeHandle m_handle = kInvalidHandle;
};

}  // namespace host
