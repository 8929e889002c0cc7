#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "host/NativeHandle.h"

namespace host {

// The Windows open dispositions and sharing the system relies on: readers let others
// read, everyone else shares nothing, and "in use by another process" means an open
// elsewhere does not share. On POSIX the sharing is an flock taken at open (shared for
// readers, exclusive otherwise); on Windows it is the mandatory share mode.
enum class Disposition {
  ReadExisting,      // read; must exist; others may read
  CreateWrite,       // write; always create, truncating; no sharing
  OpenOrCreateBoth,  // read and write; created when missing; no sharing
  AppendExisting,    // write at the end; must exist; no sharing
};

// NotRegular: a FIFO, socket or device where a file to read was expected.
enum class OpenResult { Ok, NotFound, Denied, InUse, NotRegular, Failed };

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

  // ReadExisting opens only a regular file: a FIFO, socket or device is NotRegular
  // (and the open never blocks on one), a folder Failed.
  OpenResult Open(const std::string& path, Disposition disposition);
  // Adopts an already open handle (without taking its sharing lock).
  void Adopt(NativeHandle handle);
  void Close();
  // Hands the handle to a C stream opened with mode (to be closed with fclose),
  // leaving this object closed; null when that fails, and the file is closed then too.
  std::FILE* ReleaseToStream(const char* mode);
  bool IsOpen() const { return m_handle != kInvalidHandle; }
  NativeHandle Handle() const { return m_handle; }

  // Bytes transferred, or -1 on an operating-system failure. Write retries short
  // writes, so anything below count means the device refused the rest.
  int64_t Read(void* buffer, size_t count);
  int64_t Write(const void* buffer, size_t count);
  // Positioned transfers: the file position stays where it was. ReadAt stops short
  // only at the end of the file.
  int64_t ReadAt(void* buffer, size_t count, uint64_t position);
  int64_t WriteAt(const void* buffer, size_t count, uint64_t position);
  bool Seek(uint64_t position);
  bool SeekToEnd();
  int64_t Tell() const;
  int64_t Size() const;
  bool Truncate(uint64_t size);
  bool Sync();
  // Starts writing the range to the device without waiting for it, so that a later
  // Sync has less left to wait for. Only a hint: nothing fails if it is not taken.
  void StartWriteback(uint64_t position, uint64_t count);
  // Adds the execute permissions that the process's umask lets new files have
  // (nothing to do on Windows, which has no execute bits).
  bool AllowExecution();
  // Sets the permission bits (07777); on Windows only the owner's write bit counts,
  // as the read-only attribute.
  bool SetPermissions(unsigned mode);
  // Sets the last-modification time, in seconds since 1970.
  bool SetModificationTime(int64_t seconds);

  // Record locks over [offset, offset + length), advisory on POSIX and mandatory on
  // Windows; false when held elsewhere.
  bool LockRange(uint64_t offset, uint64_t length);
  bool UnlockRange(uint64_t offset, uint64_t length);

 private:
  NativeHandle m_handle = kInvalidHandle;
};

// Calls read(buffer, count) until `count` bytes arrived or it reports the end (0):
// the number read, or -1 when a read failed.
template <class ReadFn>
int64_t ReadFully(ReadFn&& read, void* buffer, size_t count) {
  auto* bytes = static_cast<unsigned char*>(buffer);
  size_t done = 0;
  while (done < count) {
    const int64_t n = read(bytes + done, count - done);
    if (n < 0) return -1;
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<int64_t>(done);
}

inline int64_t ReadFully(File& file, void* buffer, size_t count) {
  return ReadFully([&file](void* to, size_t n) { return file.Read(to, n); }, buffer, count);
}

inline bool ReadExactly(File& file, void* buffer, size_t count) {
  return ReadFully(file, buffer, count) == static_cast<int64_t>(count);
}

}  // namespace host
