/*
 * Opens, locks, reads and writes files through one owned descriptor. Open turns a disposition into
 * open flags and a flock mode, checks the file, locks it, truncates if planned, and only then
 * stores the descriptor. Plain reads go through OpenRegularAt, which refuses whatever is not a
 * regular file. The remaining calls act on the stored descriptor: Read and Write move its
 * position, while ReadAt and WriteAt leave it alone.
 */
#include "host/HostFile.h"

#include "host/posix/OpenRegular.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace host {

namespace {

struct OpenPlan {
  int flags;
  int lock;
  bool truncate;
};

// Readers share the lock and a writer holds it alone, so a File open for writing keeps out every
// other Open of the same file, and a reader keeps out writers.
OpenPlan PlanFor(Disposition disposition) {
  switch (disposition) {
    case Disposition::ReadExisting: return {O_RDONLY, LOCK_SH, false};
    case Disposition::CreateWrite: return {O_WRONLY | O_CREAT, LOCK_EX, true};
    case Disposition::OpenOrCreateBoth: return {O_RDWR | O_CREAT, LOCK_EX, false};
    case Disposition::AppendExisting: return {O_WRONLY, LOCK_EX, false};
  }
  return {O_RDONLY, LOCK_SH, false};
}

// Reads errno, so it must run straight after the failed open, before another call can change it.
OpenResult FailureOfOpen() {
  if (errno == ENOENT) return OpenResult::NotFound;
  return errno == EACCES || errno == EPERM ? OpenResult::Denied : OpenResult::Failed;
}

}  // namespace

OpenResult OpenRegularAt(int at, const std::string& name, int flags, File& file) {
  file.Close();
  if (name.empty()) return OpenResult::Failed;
  const int fd = ::openat(at, name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | flags);
  if (fd < 0) return FailureOfOpen();
  struct stat info {};
  const bool known = ::fstat(fd, &info) == 0;
  // The status stays -1 for anything but a regular file, so the branch below handles a wrong type
  // and a failed fcntl alike.
  const int status = known && S_ISREG(info.st_mode) ? ::fcntl(fd, F_GETFL) : -1;
  if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
    ::close(fd);
    // A FIFO, socket or device is NotRegular; a failed fstat, a folder, or a regular file whose
    // flags could not be changed is Failed.
    return !known || S_ISDIR(info.st_mode) || S_ISREG(info.st_mode) ? OpenResult::Failed : OpenResult::NotRegular;
  }
  file.Adopt(fd);
  return OpenResult::Ok;
}

OpenResult File::Open(const std::string& path, Disposition disposition) {
  Close();
  if (path.empty()) return OpenResult::Failed;
  const OpenPlan plan = PlanFor(disposition);
  int fd = -1;
  if (disposition == Disposition::ReadExisting) {
    File regular;
    const OpenResult opened = OpenRegularAt(AT_FDCWD, path, 0, regular);
    if (opened != OpenResult::Ok) return opened;
    // The descriptor is taken out of the local File, so that the checks below are alone in closing
    // it.
    fd = std::exchange(regular.m_handle, kInvalidHandle);
  } else {
    fd = ::open(path.c_str(), plan.flags | O_CLOEXEC, 0644);
    if (fd < 0) return FailureOfOpen();
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    ::close(fd);
    return OpenResult::Failed;
  }
  // The lock comes before truncation so that a file in use elsewhere is left intact.
  if (::flock(fd, plan.lock | LOCK_NB) != 0) {
    // Judged before close, which may overwrite errno.
    const bool inUse = errno == EWOULDBLOCK;
    ::close(fd);
    return inUse ? OpenResult::InUse : OpenResult::Failed;
  }
  // A file created just now is empty already: truncating it would make some file
  // systems flush it on close.
  if (plan.truncate && info.st_size > 0 && ::ftruncate(fd, 0) != 0) {
    ::close(fd);
    return OpenResult::Failed;
  }
  // Stored only after the last check, so a failed Open leaves the File closed. SeekToEnd needs it
  // in place.
  m_handle = fd;
  // Only the starting position is set. Without O_APPEND, a later Seek moves where Write puts its
  // bytes.
  if (disposition == Disposition::OpenOrCreateBoth || disposition == Disposition::AppendExisting) SeekToEnd();
  return OpenResult::Ok;
}

// The File ends up closed either way: on success the stream owns the descriptor and fclose closes
// it, on failure it is closed here.
std::FILE* File::ReleaseToStream(const char* mode) {
  if (!IsOpen()) return nullptr;
  std::FILE* stream = ::fdopen(m_handle, mode);
  if (stream == nullptr) Close();
  m_handle = kInvalidHandle;
  return stream;
}

void File::Close() {
  if (IsOpen()) ::close(std::exchange(m_handle, kInvalidHandle));
}

// Makes one successful read at most, so the count may be short; 0 means the end of the file.
int64_t File::Read(void* buffer, size_t count) {
  for (;;) {
    const ssize_t n = ::read(m_handle, buffer, count);
    if (n >= 0) return n;
    if (errno != EINTR) return -1;
  }
}

int64_t File::Write(const void* buffer, size_t count) {
  const auto* bytes = static_cast<const unsigned char*>(buffer);
  size_t done = 0;
  while (done < count) {
    const ssize_t n = ::write(m_handle, bytes + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    // Progress outweighs the error: if 60 of 100 bytes went out before the disk filled up, the
    // answer is 60, and -1 only when nothing was written.
    if (n < 0) return done == 0 ? -1 : static_cast<int64_t>(done);
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<int64_t>(done);
}

// Reads on until count is reached or the file ends, so a short answer means the end. Unlike in
// WriteAt, an error gives -1 even after some bytes were read.
int64_t File::ReadAt(void* buffer, size_t count, uint64_t position) {
  auto* bytes = static_cast<unsigned char*>(buffer);
  size_t done = 0;
  while (done < count) {
    const ssize_t n = ::pread(m_handle, bytes + done, count - done, static_cast<off_t>(position + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<int64_t>(done);
}

int64_t File::WriteAt(const void* buffer, size_t count, uint64_t position) {
  const auto* bytes = static_cast<const unsigned char*>(buffer);
  size_t done = 0;
  while (done < count) {
    const ssize_t n = ::pwrite(m_handle, bytes + done, count - done, static_cast<off_t>(position + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return done == 0 ? -1 : static_cast<int64_t>(done);
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<int64_t>(done);
}

bool File::Seek(uint64_t position) {
  return ::lseek(m_handle, static_cast<off_t>(position), SEEK_SET) == static_cast<off_t>(position);
}

bool File::SeekToEnd() { return ::lseek(m_handle, 0, SEEK_END) >= 0; }

int64_t File::Tell() const { return ::lseek(m_handle, 0, SEEK_CUR); }

int64_t File::Size() const {
  struct stat info {};
  return ::fstat(m_handle, &info) == 0 ? static_cast<int64_t>(info.st_size) : -1;
}

bool File::Truncate(uint64_t size) { return ::ftruncate(m_handle, static_cast<off_t>(size)) == 0; }

bool File::Sync() { return ::fsync(m_handle) == 0; }

// Starts writing dirty pages out without waiting for them. It is only a hint, so its result is
// dropped; Sync is what waits for the data.
void File::StartWriteback(uint64_t position, uint64_t count) {
  static_cast<void>(::sync_file_range(m_handle, off_t(position), off_t(count), SYNC_FILE_RANGE_WRITE));
}

bool File::AllowExecution() {
  struct stat info {};
  if (::fstat(m_handle, &info) != 0) return false;
  // Reading the umask means setting it; the programs are single-threaded.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  // Execution is granted only where the umask lets it: 0600 under umask 077 becomes 0700, and 0644
  // under 022 becomes 0755. The final mask drops the file type bits of st_mode.
  return ::fchmod(m_handle, (info.st_mode | (0111 & ~mask)) & 07777) == 0;
}
bool File::SetPermissions(unsigned mode) { return ::fchmod(m_handle, static_cast<mode_t>(mode & 07777)) == 0; }

bool File::SetModificationTime(int64_t seconds) {
  // The first entry is the access time, which UTIME_OMIT leaves unchanged.
  const struct timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(seconds), 0}};
  return ::futimens(m_handle, times) == 0;
}

namespace {
// Fails at once instead of waiting when another process holds a conflicting lock. These locks
// belong to the process, so they do not exclude its own threads, and a length of 0 reaches to the
// end of the file however far it grows.
bool SetRangeLock(int fd, short type, uint64_t offset, uint64_t length) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = static_cast<off_t>(offset);
  lock.l_len = static_cast<off_t>(length);
  return ::fcntl(fd, F_SETLK, &lock) == 0;
}
}  // namespace

bool File::LockRange(uint64_t offset, uint64_t length) { return SetRangeLock(m_handle, F_WRLCK, offset, length); }

bool File::UnlockRange(uint64_t offset, uint64_t length) { return SetRangeLock(m_handle, F_UNLCK, offset, length); }

}  // namespace host
