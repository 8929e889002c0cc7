#pragma once

#include <sys/resource.h>

// Files of this process cannot grow beyond `bytes` while the object lives, as on a
// full disk: writes past the limit fail instead of raising SIGXFSZ.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit m_saved{};
  void (*m_previousHandler)(int);
};
