#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// Writes one archive file from TOCs of files on disk. It is fed completely first
// (AddTOC, AddFile) and then driven one stage per BuildStep call, so that a progress
// dialog stays responsive between stages. The archive is written beside its path
// and renamed over it only when it is complete: a failed or abandoned build leaves
// whatever was at that path untouched.
//
// Files are encoded ahead on worker threads while the calling thread writes them
// in order; the archive's bytes do not depend on the number of workers. When the
// path already holds a sound archive, files whose contents are unchanged (same
// storage type, length and CRC-32) take their stored bytes from it instead of being
// compressed again; the result is the same as a full build's. Should that archive's
// hash not hold, the build starts over without it. An archive that already holds
// exactly what the build would write is left as it is (IsUpToDate).
//
// Reports go to DiagCategoryMessage: "ARCI" progress lines and archive-wide errors,
// "ARCW" rejected files, "ARCE" rejected TOCs.
class ArchiveBuilder {
 public:
  // The same values as FCT_Store, FCT_StreamCompress and FCT_BufferCompress.
  enum CompressionType { CT_Store = 0, CT_StreamCompress = 1, CT_CompressBuffer = 2 };

  // filename is a host path; archiveName is cut to 63 UTF-16 code units.
  ArchiveBuilder(std::string_view filename, std::u16string_view archiveName);
  ~ArchiveBuilder();
  ArchiveBuilder(const ArchiveBuilder&) = delete;
  ArchiveBuilder& operator=(const ArchiveBuilder&) = delete;

  // Index of the new TOC, or -1 when an argument is empty, the root is not an
  // existing folder, or the TOC does not fit the format.
  int AddTOC(std::string_view name, std::string_view alias, std::string_view rootPath);
  // path lies below the TOC's root, given in full or relative to the root. False when
  // the file is missing, outside the root, already in the TOC, or its name cannot be
  // held by the format (see ArchiveLayout::AddFile).
  bool AddFile(int toc, std::string_view path, int compressionType);
  // Caps the modification time recorded for every file, for reproducible archives.
  void SetMaxModificationTime(int64_t seconds);
  // Threads that encode files ahead of the writer; 1 encodes each file on the calling
  // thread when its turn comes. One per core unless set.
  void SetWorkerCount(unsigned count);
  // Whether unchanged files may take their stored bytes from the archive being
  // replaced (the default).
  void SetReusePrevious(bool reuse);

  // Performs one stage. Returns true while more stages follow; when it returns
  // false the build has ended and success tells how.
  bool BuildStep(bool& success, float& progress, std::string& text);
  // The build succeeded without writing: the path already held the archive it would
  // have written, every source and the archive's hash checked.
  bool IsUpToDate() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> m_pimpl;
};
