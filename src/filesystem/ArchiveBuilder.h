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
  // the file is missing, outside the root, already in the TOC, or its folder or file
  // name in the archive would be longer than 255 characters.
  bool AddFile(int toc, std::string_view path, int compressionType);
  // Caps the modification time recorded for every file, for reproducible archives.
  void SetMaxModificationTime(int64_t seconds);

  // Performs one stage. Returns true while more stages follow; when it returns
  // false the build has ended and success tells how.
  bool BuildStep(bool& success, float& progress, std::string& text);

 private:
  struct File;
  struct Folder;
  struct Impl;

  // The folder called name in the subtree of folder (folder itself included), or null.
  static Folder* GetFolderEntry(Folder* folder, std::string_view name);
  // Creates the folder called name below root, with every missing folder above it.
  static Folder* CreateFolderEntry(Folder* root, std::string_view name);
  // Whether a file at archivePath below root would share its name with a folder, or a
  // folder on its way with a file.
  static bool NameClash(const Folder& root, std::string_view archivePath);

  std::unique_ptr<Impl> m_pimpl;
};
