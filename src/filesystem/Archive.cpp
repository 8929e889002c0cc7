/*
 * Opens an archive, checks its header and tables, and then serves its entries through iterators
 * and byte streams. OpenArchive hands the object out only when Open found no error; after that the
 * header and tables are only read. Code that needs file data borrows a host::File from a pool and
 * gives it back, so several reads can run at once, and all handles must be back before the archive
 * is destroyed. TestArchive draws on that pool from two threads to verify the whole file.
 */
#include "filesystem/Archive.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "filesystem/ArchiveCompressStream.h"
#include "filesystem/ArchiveFileReader.h"
#include "filesystem/ArchiveStoreStream.h"
#include "filesystem/ArchiveTables.h"
#include "filesystem/Compression.h"
#include "filesystem/FilePathHDRaw.h"
#include "filesystem/FileSysMem.h"
#include "filesystem/MD5.h"
#include "filesystem/RamStream.h"
#include "host/FileSystem.h"
#include "host/HostFile.h"
#include "platform/Diag.h"

namespace {

// Large pieces keep the hash pass to a few system calls per megabyte.
constexpr size_t kHashReadSize = size_t(1) << 20;

// The table block comes from FileSysMemAlloc, so it has to go back through FileSysMemFree and not
// through delete.
struct PoolDeleter {
  void operator()(uint8_t* block) const { FileSysMemFree(block); }
};

}  // namespace

// m_lock guards the two handle lists. The other members are filled by Open and only read
// afterwards, so they need no lock. A handle is in exactly one list: free, or lent to a caller.
struct Archive::Impl {
  std::string m_fileName;
  ArchiveHeader m_header;
  std::unique_ptr<uint8_t, PoolDeleter> m_dataHeader;
  ArchiveTables m_tables;
  std::mutex m_lock;
  std::vector<std::unique_ptr<host::File>> m_freeHandles;
  std::vector<std::unique_ptr<host::File>> m_AllocHandles;
};

std::unique_ptr<Archive> OpenArchive(const std::string& fileName, ArchiveOpenError* error) {
  std::unique_ptr<Archive> archive(new Archive());
  const ArchiveOpenError result = archive->Open(fileName);
  // Written on success too, so the caller can read the code in either case.
  if (error) *error = result;
  if (result.code != ArchiveOpenError::Error_None) return nullptr;
  return archive;
}

Archive::Archive() : m_pimpl(std::make_unique<Impl>()) {}

Archive::~Archive() {
  // A handle still lent out means that some reader would go on using a file that is about to be
  // destroyed with the list.
  if (!m_pimpl->m_AllocHandles.empty()) dbFatal("Archive -- Can't free archive with File Handles still allocated.");
}

ArchiveOpenError Archive::Open(const std::string& fileName) {
  using Error = ArchiveOpenError;
  const auto fail = [](Error::Code code) { return Error{code}; };
  if (!FilePathHDRaw::Exists(fileName)) return fail(Error::Error_NotFound);
  if (host::IsFolder(fileName)) return fail(Error::Error_Folder);
  host::File file;
  switch (file.Open(fileName, host::Disposition::ReadExisting)) {
    case host::OpenResult::Ok:
      break;
    case host::OpenResult::NotFound:
      return fail(Error::Error_NotFound);
    case host::OpenResult::Denied:
      return fail(Error::Error_Denied);
    case host::OpenResult::NotRegular:
      return fail(Error::Error_NotRegular);
    default:
      return fail(Error::Error_Unreadable);
  }
  const int64_t fileSize = file.Size();
  if (fileSize < 0) return fail(Error::Error_Unreadable);

  uint8_t headerBytes[ArchiveHeader::Size];
  const int64_t headerRead = host::ReadFully(file, headerBytes, sizeof headerBytes);
  if (headerRead < 0) return fail(Error::Error_Unreadable);
  if (headerRead == 0) return fail(Error::Error_Empty);
  // Only the bytes that were read are compared. A file of two bytes that match the start of the
  // magic is therefore reported as truncated by the next check, while two other bytes mean it is
  // no archive.
  if (std::memcmp(headerBytes, kArchiveMagic, std::min<size_t>(size_t(headerRead), kArchiveMagicSize)) != 0)
    return fail(Error::Error_NotArchive);
  if (headerRead < int64_t(sizeof headerBytes)) return fail(Error::Error_Truncated);
  ArchiveHeader& header = m_pimpl->m_header;
  header = ArchiveHeader::Decode(headerBytes);
  // The version found is passed along with the error. It is checked before any size field of the
  // header is relied on.
  if (header.Version != kArchiveVersion) return Error{Error::Error_Version, header.Version};

  const uint32_t size = header.DataHeaderSize;
  // The tables must follow the header directly and end where the file data begins. The sum is made
  // in 64 bits, since a size near the 32-bit maximum would wrap around and could match a small
  // offset.
  if (size < ArchiveRoot::Size || header.DataOffset != uint64_t(ArchiveHeader::Size) + size)
    return fail(Error::Error_DamagedTables);
  // Checked before the allocation, so a header that declares more than the file holds does not
  // cause a large request.
  if (uint64_t(ArchiveHeader::Size) + size > uint64_t(fileSize)) return fail(Error::Error_Truncated);
  m_pimpl->m_dataHeader.reset(static_cast<uint8_t*>(FileSysMemAlloc(size)));
  if (!m_pimpl->m_dataHeader) return fail(Error::Error_Unreadable);
  uint8_t* dataHeader = m_pimpl->m_dataHeader.get();
  if (!host::ReadExactly(file, dataHeader, size)) return fail(Error::Error_Unreadable);

  // The hash covers the table block as stored, so it is compared before Decode interprets any of
  // it.
  MD5 digest(kHeaderHashKey);
  digest.Add(dataHeader, size);
  const MD5::Digest headerHash = digest.Final();
  if (std::memcmp(headerHash.data(), header.HeaderHash, MD5::DigestSize) != 0) return fail(Error::Error_DamagedTables);

  if (!m_pimpl->m_tables.Decode(dataHeader, size, header.DataOffset, uint64_t(fileSize))) {
    // Tables that hold together but reach past the end of the file: the file was cut.
    ArchiveTables unbounded;
    // The same tables are decoded again with no practical file size. If that works, only the real
    // size was in the way, and the error is truncation and not damage.
    const bool cut = unbounded.Decode(dataHeader, size, header.DataOffset, UINT64_MAX);
    return fail(cut ? Error::Error_Truncated : Error::Error_DamagedTables);
  }
  m_pimpl->m_fileName = fileName;
  return {};
}

const std::string& Archive::GetFileName() const { return m_pimpl->m_fileName; }
const ArchiveHeader& Archive::GetHeader() const { return m_pimpl->m_header; }

TOCIterator Archive::TOC_begin() const { return TOCIterator(m_pimpl->m_tables.tocs.data(), this); }
TOCIterator Archive::TOC_end() const {
  return TOCIterator(m_pimpl->m_tables.tocs.data() + m_pimpl->m_tables.tocs.size(), this);
}
FolderIterator Archive::Folder_begin() const { return FolderAt(0); }
FolderIterator Archive::Folder_end() const { return FolderAt(m_pimpl->m_tables.root.FolderCount); }
FileIterator Archive::File_begin() const { return FileAt(0); }
FileIterator Archive::File_end() const { return FileAt(m_pimpl->m_tables.root.FileCount); }

FolderIterator Archive::FolderAt(uint32_t index) const {
  // An index equal to the count is allowed, because Folder_end and File_end ask for the position
  // behind the last entry.
  dbAssert(index <= m_pimpl->m_tables.root.FolderCount);
  return FolderIterator(m_pimpl->m_tables.folders.data() + index, this);
}

FileIterator Archive::FileAt(uint32_t index) const {
  dbAssert(index <= m_pimpl->m_tables.root.FileCount);
  return FileIterator(m_pimpl->m_tables.files.data() + index, this);
}

uint32_t Archive::GetFileCount() const { return m_pimpl->m_tables.root.FileCount; }

const char* Archive::GetString(uint32_t offset) const {
  dbAssert(offset < m_pimpl->m_tables.stringDBSize);
  return reinterpret_cast<const char*>(m_pimpl->m_tables.stringDB + offset);
}

// Takes an idle handle or opens another, so the pool grows to the largest number in use at one
// time. The handles stay open until the archive is destroyed. The caller must pass the pointer to
// ReleaseFileHandle, also when its read fails.
host::File* Archive::GetFileHandle() {
  std::lock_guard<std::mutex> guard(m_pimpl->m_lock);
  std::unique_ptr<host::File> handle;
  if (!m_pimpl->m_freeHandles.empty()) {
    handle = std::move(m_pimpl->m_freeHandles.back());
    m_pimpl->m_freeHandles.pop_back();
  } else {
    handle = std::make_unique<host::File>();
    // The file may have gone since it was opened; callers treat that as a failed read.
    if (handle->Open(m_pimpl->m_fileName, host::Disposition::ReadExisting) != host::OpenResult::Ok) return nullptr;
  }
  m_pimpl->m_AllocHandles.push_back(std::move(handle));
  // The pointer stays good when the list grows or shrinks, as the vector moves only the unique_ptr
  // and not the File it owns.
  return m_pimpl->m_AllocHandles.back().get();
}

void Archive::ReleaseFileHandle(host::File* fHandle) {
  dbAssert(fHandle);
  std::lock_guard<std::mutex> guard(m_pimpl->m_lock);
  auto& lent = m_pimpl->m_AllocHandles;
  auto it = std::find_if(lent.begin(), lent.end(), [fHandle](const auto& h) { return h.get() == fHandle; });
  if (it == lent.end()) dbFatal("Archive -- Can't free non existent file handle.");
  // The handle is moved to the free list first; erase then removes the empty unique_ptr left
  // behind.
  m_pimpl->m_freeHandles.push_back(std::move(*it));
  lent.erase(it);
}

ByteStreamPtr Archive::OpenStream(const FileIterator& file) {
  switch (file.GetCompressionType()) {
    case FCT_Store: {
      dbAssert(file.GetFileSize() == file.GetRawFileSize());
      auto stream = std::make_unique<ArchiveStoreStream>(*this, file);
      // A stream that could not be set up is destroyed here, and the caller gets an empty pointer.
      if (stream->IsFailed()) return ByteStreamPtr();
      return ByteStreamPtr(stream.release());
    }
    case FCT_StreamCompress: {
      auto stream = std::make_unique<ArchiveCompressStream>(*this, file);
      if (stream->IsFailed()) return ByteStreamPtr();
      return ByteStreamPtr(stream.release());
    }
    default:
      dbAssert(file.GetCompressionType() == FCT_BufferCompress);
      break;
  }

  // A long file is read like a stream-compressed one: the same zlib stream, in bounded memory.
  if (file.GetFileSize() > kInMemoryFileLimit) {
    auto stream = std::make_unique<ArchiveCompressStream>(*this, file);
    if (stream->IsFailed()) return ByteStreamPtr();
    return ByteStreamPtr(stream.release());
  }
  const uint32_t storedLength = file.GetRawFileSize();
  const uint32_t NumBytes = file.GetFileSize();
  // At least one byte is requested, so an empty file also gets a real buffer. With nothrow a
  // failed allocation gives null and ends in an empty stream pointer instead of an exception.
  std::unique_ptr<uint8_t[]> stored(new (std::nothrow) uint8_t[std::max<uint32_t>(storedLength, 1)]);
  std::unique_ptr<uint8_t[]> output(new (std::nothrow) uint8_t[std::max<uint32_t>(NumBytes, 1)]);
  if (!stored || !output) return ByteStreamPtr();
  {
    // The store stream is used to fetch the compressed bytes as they lie in the archive. The block
    // around it destroys the stream before the expansion starts.
    ArchiveStoreStream storedStream(*this, file);
    if (storedStream.IsFailed() || storedStream.Read(stored.get(), storedLength) != storedLength)
      return ByteStreamPtr();
  }
  if (storedLength > 0) {
    Compression expand(Compression::Mode_Expand);
    expand.SetInput(stored.get(), storedLength);
    uint32_t numRead = expand.GetOutput(output.get(), NumBytes);
    // The stream must end exactly at the declared length: one byte more is damage too.
    uint8_t probe;
    // All declared bytes can be out before the decoder has seen the end of its stream. Asking for
    // one more byte settles it: with 100 declared, a sound stream adds 0 and ends, while a longer
    // one makes numRead 101 and fails the test below.
    if (numRead == NumBytes && !expand.IsStreamDone() && !expand.IsFailed()) {
      if (expand.IsInputNeeded()) expand.SetInput(stored.get(), 0);
      numRead += expand.GetOutput(&probe, 1);
    }
    if (numRead != NumBytes || !expand.IsStreamDone()) return ByteStreamPtr();
  } else if (NumBytes != 0) {
    return ByteStreamPtr();
  }
  stored.reset();
  auto ram = std::make_unique<RamStream>();
  // release() gives up this function's ownership, so the unique_ptr no longer frees the buffer
  // that the stream now uses.
  ram->AttachBuffer(output.release(), NumBytes, true, Mode_Read);
  return ByteStreamPtr(ram.release());
}

bool Archive::TestArchive() {
  // The hash pass and the CRC pass run side by side; the hash still decides first,
  // so the outcome and the one message are those of running them in turn.
  bool hashMatches = false;
  std::thread hashPass([this, &hashMatches] { hashMatches = FileHashMatches(); });
  const char* damaged = nullptr;
  {
    ArchiveFileReader reader(*this);
    for (TOCIterator toc = TOC_begin(); toc != TOC_end() && damaged == nullptr; ++toc) {
      for (FileIterator file = toc.File_begin(); file != toc.File_end(); ++file) {
        // The callback discards the data and returns true; what counts is the result of Read. The
        // first file that fails ends both loops, the outer one through its test of damaged.
        if (reader.Read(file, [](const uint8_t*, size_t) { return true; }) != ArchiveFileReader::Read_Ok) {
          damaged = file.GetName();
          break;
        }
      }
    }
  }
  // hashMatches is a plain local that the thread writes, so it may be read, or go out of scope,
  // only after the join. A failed hash then returns before the message about a damaged file.
  hashPass.join();
  if (!hashMatches) return false;
  if (damaged != nullptr) {
    DiagCategoryMessage(DiagCategory("ARCH"), "File CRC mismatch '%s'", damaged);
    return false;
  }
  return true;
}

bool Archive::FileHashMatches() {
  host::File* handle = GetFileHandle();
  if (handle == nullptr) return false;
  MD5 fileDigest(kFileHashKey);
  std::vector<uint8_t> chunk(kHashReadSize);
  // The hash starts behind the header, which itself holds the expected value.
  uint64_t position = ArchiveHeader::Size;
  int64_t n = 0;
  while ((n = handle->ReadAt(chunk.data(), chunk.size(), position)) > 0) {
    fileDigest.Add(chunk.data(), size_t(n));
    // Moves on by what was really read, so a short read leaves no gap in the hashed data.
    position += uint64_t(n);
  }
  ReleaseFileHandle(handle);
  const MD5::Digest fileHash = fileDigest.Final();
  // The loop ends with 0 at the end of the file and with a negative value on an error. An error
  // fails the check whatever was hashed until then.
  return n == 0 && std::memcmp(fileHash.data(), m_pimpl->m_header.FileHash, MD5::DigestSize) == 0;
}

bool Archive::ReadFileDataHeader(const FileIterator& file, FileDataHeader& dataHeader) {
  host::File* handle = GetFileHandle();
  if (handle == nullptr) return false;
  uint8_t bytes[FileDataHeader::Size];
  // The entry's offset counts from the start of the data area, and the file's own header lies
  // directly before its data. With a data area at 1000 and an entry offset of 200 the data starts
  // at 1200, and the header is read from 1200 minus its size.
  const uint64_t dataStart = uint64_t(m_pimpl->m_header.DataOffset) + file.GetEntry().DataOffset;
  const bool read = handle->ReadAt(bytes, sizeof bytes, dataStart - FileDataHeader::Size) == int64_t(sizeof bytes);
  ReleaseFileHandle(handle);
  // dataHeader is left untouched when the read fails or comes up short.
  if (read) dataHeader = FileDataHeader::Decode(bytes);
  return read;
}
