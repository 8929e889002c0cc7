/*
 * Wraps one Win32 file handle with the file operations the host layer needs. Open turns a
 * disposition into access, share and creation flags and keeps the handle only for a plain disk
 * file. Read and Write move the handle's own file pointer, while ReadAt and WriteAt name their
 * position and then restore that pointer. The handle is given up either through Close or through
 * ReleaseToStream, which hands it to a C stream.
 */
#include "host/HostFile.h"

#include "host/win32/Win32Calls.h"

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <utility>

namespace host {

namespace {

struct OpenPlan {
  DWORD access;
  DWORD share;
  DWORD disposition;
};

// Share modes are mandatory: an open that another one does not share fails before
// CREATE_ALWAYS truncates anything.
OpenPlan PlanFor(Disposition disposition) {
  switch (disposition) {
    case Disposition::ReadExisting: return {GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING};
    // Share mode 0 keeps out every other open while the handle lives, and fails if the file is
    // already open elsewhere.
    case Disposition::CreateWrite: return {GENERIC_WRITE, 0, CREATE_ALWAYS};
    // OPEN_ALWAYS keeps the contents of an existing file, where CREATE_ALWAYS would empty it.
    case Disposition::OpenOrCreateBoth: return {GENERIC_READ | GENERIC_WRITE, 0, OPEN_ALWAYS};
    case Disposition::AppendExisting: return {GENERIC_WRITE, 0, OPEN_EXISTING};
  }
  return {GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING};
}

// The largest transfer one ReadFile or WriteFile call takes.
constexpr size_t kLargestCall = 1u << 30;

// Clamps before narrowing to DWORD, so a count of 4 GiB asks for 1 GiB instead of wrapping to 0.
DWORD CallSize(size_t count) { return static_cast<DWORD>(std::min(count, kLargestCall)); }

// Splits a 64-bit position into the two halves OVERLAPPED wants: 0x100000005 becomes Offset 5 and
// OffsetHigh 1.
OVERLAPPED At(uint64_t position) {
  OVERLAPPED at {};
  at.Offset = static_cast<DWORD>(position & 0xFFFFFFFF);
  at.OffsetHigh = static_cast<DWORD>(position >> 32);
  return at;
}

}  // namespace

OpenResult File::Open(const std::string& path, Disposition disposition) {
  Close();
  if (path.empty()) return OpenResult::Failed;
  const OpenPlan plan = PlanFor(disposition);
  const std::wstring wide = WidePath(path);
  const NativeHandle handle = Checked(
      ::CreateFileW(wide.c_str(), plan.access, plan.share, nullptr, plan.disposition, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (handle == kInvalidHandle) {
    // Saved first, because the attribute query below may overwrite the thread's last error.
    const DWORD error = ::GetLastError();
    // A folder cannot be opened as a file at all, which Windows calls a denial.
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return OpenResult::Failed;
    return OpenResultOf(error);
  }
  // Stored before the check so that Close can release a handle that is turned down.
  m_handle = handle;
  if (!IsPlainDiskFile(handle)) {
    // Asked before Close, while the handle is still valid.
    const bool device = ::GetFileType(handle) != FILE_TYPE_DISK;
    Close();
    return device ? OpenResult::NotRegular : OpenResult::Failed;
  }
  // Both dispositions keep existing contents, so the first Write goes after them and not over
  // them.
  if (disposition == Disposition::OpenOrCreateBoth || disposition == Disposition::AppendExisting) SeekToEnd();
  return OpenResult::Ok;
}

// Passes ownership of the handle to the returned stream, whose fclose then closes it. The File
// ends up closed whether this succeeds or not.
std::FILE* File::ReleaseToStream(const char* mode) {
  if (!IsOpen()) return nullptr;
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(m_handle), _O_BINARY);
  std::FILE* stream = fd < 0 ? nullptr : ::_fdopen(fd, mode);
  if (stream == nullptr) {
    // Once the descriptor exists it owns the handle, and _close closes both; calling Close as well
    // would close the handle twice.
    if (fd >= 0) ::_close(fd);
    else Close();
  } else {
    // Text mode would change the bytes.
    ::_setmode(fd, _O_BINARY);
  }
  // Only forgets the handle, which by now belongs to the stream or is closed.
  m_handle = kInvalidHandle;
  return stream;
}

void File::Close() {
  if (IsOpen()) ::CloseHandle(std::exchange(m_handle, kInvalidHandle));
}

// Makes a single call, so it may return fewer bytes than asked. 0 means the end, which includes a
// pipe whose writer has gone; -1 is an error.
int64_t File::Read(void* buffer, size_t count) {
  DWORD n = 0;
  if (!::ReadFile(m_handle, buffer, CallSize(count), &n, nullptr)) return ::GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1;
  return n;
}

// Repeats until everything is written. An error after some progress returns the bytes already
// written, and -1 only when there were none.
int64_t File::Write(const void* buffer, size_t count) {
  const auto* bytes = static_cast<const unsigned char*>(buffer);
  size_t done = 0;
  while (done < count) {
    DWORD n = 0;
    if (!::WriteFile(m_handle, bytes + done, CallSize(count - done), &n, nullptr)) return done == 0 ? -1 : static_cast<int64_t>(done);
    // A call that succeeds without progress would otherwise loop forever.
    if (n == 0) break;
    done += n;
  }
  return static_cast<int64_t>(done);
}

// On a handle opened for synchronous I/O, an OVERLAPPED offset also moves the file
// pointer; it is put back so that sequential transfers go on where they were.
int64_t File::ReadAt(void* buffer, size_t count, uint64_t position) {
  const int64_t kept = Tell();
  auto* bytes = static_cast<unsigned char*>(buffer);
  size_t done = 0;
  while (done < count) {
    OVERLAPPED at = At(position + done);
    DWORD n = 0;
    if (!::ReadFile(m_handle, bytes + done, CallSize(count - done), &n, &at)) {
      // With an OVERLAPPED offset, reading at or past the end fails with this error instead of
      // succeeding with 0 bytes; the bytes gathered so far are the result.
      if (::GetLastError() == ERROR_HANDLE_EOF) break;
      // SIZE_MAX marks failure, so an error discards earlier progress and returns -1, unlike in
      // WriteAt.
      done = SIZE_MAX;
      break;
    }
    if (n == 0) break;
    done += n;
  }
  // Tell gives -1 when the position is unknown, and then there is nothing to restore.
  if (kept >= 0) Seek(static_cast<uint64_t>(kept));
  return done == SIZE_MAX ? -1 : static_cast<int64_t>(done);
}

int64_t File::WriteAt(const void* buffer, size_t count, uint64_t position) {
  const int64_t kept = Tell();
  const auto* bytes = static_cast<const unsigned char*>(buffer);
  size_t done = 0;
  bool failed = false;
  while (done < count) {
    OVERLAPPED at = At(position + done);
    DWORD n = 0;
    if (!::WriteFile(m_handle, bytes + done, CallSize(count - done), &n, &at)) {
      // Only a failure before the first byte counts as one; later the short count tells the
      // caller.
      failed = done == 0;
      break;
    }
    if (n == 0) break;
    done += n;
  }
  if (kept >= 0) Seek(static_cast<uint64_t>(kept));
  return failed ? -1 : static_cast<int64_t>(done);
}

bool File::Seek(uint64_t position) {
  LARGE_INTEGER to;
  to.QuadPart = static_cast<LONGLONG>(position);
  return ::SetFilePointerEx(m_handle, to, nullptr, FILE_BEGIN) != 0;
}

bool File::SeekToEnd() { return ::SetFilePointerEx(m_handle, LARGE_INTEGER {}, nullptr, FILE_END) != 0; }

// Moving by zero from the current position leaves the pointer alone and reports where it is.
int64_t File::Tell() const {
  LARGE_INTEGER at {};
  return ::SetFilePointerEx(m_handle, LARGE_INTEGER {}, &at, FILE_CURRENT) ? at.QuadPart : -1;
}

int64_t File::Size() const {
  LARGE_INTEGER size {};
  return ::GetFileSizeEx(m_handle, &size) ? size.QuadPart : -1;
}

// Unlike SetEndOfFile, this leaves the file pointer alone, as ftruncate does.
bool File::Truncate(uint64_t size) {
  FILE_END_OF_FILE_INFO end {};
  end.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
  return ::SetFileInformationByHandle(m_handle, FileEndOfFileInfo, &end, sizeof end) != 0;
}

bool File::Sync() { return ::FlushFileBuffers(m_handle) != 0; }

// Windows has no call that starts writing back without waiting for it.
void File::StartWriteback(uint64_t, uint64_t) {}

// Windows decides by a file's extension what it may run.
bool File::AllowExecution() { return IsOpen(); }

// Only the owner's write bit matters: 0644 clears the read-only attribute, 0444 sets it. The other
// attributes are kept.
bool File::SetPermissions(unsigned mode) {
  FILE_BASIC_INFO basic {};
  if (!::GetFileInformationByHandleEx(m_handle, FileBasicInfo, &basic, sizeof basic)) return false;
  // FILE_ATTRIBUTE_NORMAL is valid only alone, so it is dropped before others may be combined.
  const DWORD kept = basic.FileAttributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_NORMAL);
  basic.FileAttributes = (mode & 0200) ? kept : kept | FILE_ATTRIBUTE_READONLY;
  // An attribute value of 0 means no change, so a cleared read-only bit would stay set without
  // this.
  if (basic.FileAttributes == 0) basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
  // Zero times are left as they are.
  basic.CreationTime.QuadPart = basic.LastAccessTime.QuadPart = basic.LastWriteTime.QuadPart = basic.ChangeTime.QuadPart = 0;
  return ::SetFileInformationByHandle(m_handle, FileBasicInfo, &basic, sizeof basic) != 0;
}

// The null arguments leave the creation and access times unchanged.
bool File::SetModificationTime(int64_t seconds) {
  const FILETIME time = FileTimeOf(seconds);
  return ::SetFileTime(m_handle, nullptr, nullptr, &time) != 0;
}

// Takes an exclusive lock without waiting: false also when another handle has locked part of the
// range.
bool File::LockRange(uint64_t offset, uint64_t length) {
  OVERLAPPED at = At(offset);
  return ::LockFileEx(m_handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, static_cast<DWORD>(length & 0xFFFFFFFF),
                      static_cast<DWORD>(length >> 32), &at) != 0;
}

// The offset and length must match an earlier LockRange exactly, since Windows does not unlock
// part of a locked range.
bool File::UnlockRange(uint64_t offset, uint64_t length) {
  OVERLAPPED at = At(offset);
  return ::UnlockFileEx(m_handle, 0, static_cast<DWORD>(length & 0xFFFFFFFF), static_cast<DWORD>(length >> 32), &at) != 0;
}

}  // namespace host
