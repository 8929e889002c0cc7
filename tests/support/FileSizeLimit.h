#pragma once

#include <cstdint>

// Files of this process cannot grow beyond `bytes` while the object lives, as on a
// full disk: writes past the limit fail instead of raising SIGXFSZ. Windows has no
// such limit: tests that need one skip there (kNoFileSizeLimit), and reaching it is
// a failure.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(uint64_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  uint64_t m_savedSoft = 0;
  uint64_t m_savedHard = 0;
  void (*m_previousHandler)(int) = nullptr;
};
