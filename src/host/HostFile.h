#pragma once

#include <cstdint>
#include <string>

namespace host {

// The Windows open dispositions and sharing the system relies on. Sharing is an
// flock taken at open: shared for readers that let others read, exclusive otherwise;
// "in use by another process" means that lock is held elsewhere.
enum class Disposition {
  ReadExisting,      // read; must exist; others may read
  CreateWrite,       // write; always create, truncating; no sharing
  OpenOrCreateBoth,  // read and write; created when missing; no sharing
  AppendExisting,    // write at the end; must exist; no sharing
};

enum class OpenResult { Ok, NotFound, InUse, Failed };

// A thin owner of an operating-system file handle. Calls report failure by return
// value; callers above decide whether that is a user's error or a broken expectation.
class File {
 public:
  File() = default;
  ~File();
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  OpenResult Open(const std::string& path, Disposition disposition);
  // Adopts an already open descriptor (without taking its sharing lock).
  void Adopt(int fd);
  void Close();
  bool IsOpen() const { return m_fd >= 0; }
  int Descriptor() const { return m_fd; }

  // Bytes transferred, or -1 on an operating-system failure. Write retries short
  // writes, so anything below count means the device refused the rest.
  int64_t Read(void* buffer, size_t count);
  int64_t Write(const void* buffer, size_t count);
  bool Seek(uint64_t position);
  bool SeekToEnd();
  int64_t Tell() const;
  int64_t Size() const;
  bool Truncate(uint64_t size);
  bool Sync();

  // Advisory record locks over [offset, offset + length); false when held elsewhere.
  bool LockRange(uint64_t offset, uint64_t length);
  bool UnlockRange(uint64_t offset, uint64_t length);

 private:
  int m_fd = -1;
};

}  // namespace host
