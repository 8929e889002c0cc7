#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "filesystem/ArchiveFormat.h"

// The tables of an archive being built: TOCs with their trees of folders and files,
// the numbering the format prescribes, its limits, and the encoded data header.
// Rejected TOCs are reported under "ARCE", rejected files under "ARCW".
class ArchiveLayout {
 public:
  struct File {
    std::string name;      // archive name: lower case, with extension
    std::string diskPath;  // spelled as given, for opening
    uint8_t ct = FCT_Store;
    uint32_t sequence = 0;  // files are written in the order they were added
    size_t toc = 0;
    std::string folderName;  // of the folder holding the file
    int64_t size = 0;        // on disk when it was added
    int64_t modificationTime = 0;
    uint32_t index = 0;  // in the file table, once numbered
    FileEntry entry;
  };

  struct Folder {
    std::string name;  // full archive path below the TOC root; empty for the root
    std::vector<Folder> subfolders;
    std::vector<File> files;
    std::unordered_set<std::string> fileNames;
    size_t firstSubFolder = 0;
    size_t firstFile = 0;
  };

  struct TOC {
    std::string name;
    std::string alias;
    std::string root;  // host form, spelled as given
    Folder rootFolder;
  };

  // Index of the new TOC, or -1 when an argument is empty, the root is not an
  // existing folder, or the TOC does not fit the format.
  int AddTOC(std::string_view name, std::string_view alias, std::string_view rootPath);
  // False when the file is missing, outside the root, already in the TOC, has a
  // control character in its name, would share its name with a folder, or its folder
  // or file name in the archive would be longer than 255 characters.
  bool AddFile(int toc, std::string_view path, int compressionType);

  size_t GetTOCCount() const { return m_TOCEntries.size(); }
  const TOC& GetTOC(size_t index) const { return m_TOCEntries[index]; }

  // Indexes for every folder and file as the format numbers them, with every limit
  // of the format checked; on failure category and message say why.
  bool Number(uint32_t& category, std::string& message);
  // In file index order, once numbered.
  const std::vector<File*>& Files() const { return m_files; }
  // In the order they were added, once numbered.
  std::vector<File*> FilesInOrderAdded() const;

  // Root, TOC, folder and file entries and the string database, each part reported
  // under "ARCI" before it is encoded.
  std::vector<uint8_t> EncodeDataHeader();
  // Rewrites one file's entry inside an encoded data header.
  void EncodeEntry(const File& file, std::vector<uint8_t>& dataHeader) const;

  // The folder called name in the subtree of folder (folder itself included), or null.
  static Folder* GetFolderEntry(Folder* folder, std::string_view name);
  // Creates the folder called name below root, with every missing folder above it.
  static Folder* CreateFolderEntry(Folder* root, std::string_view name);
  // Whether a file at archivePath below root would share its name with a folder, or a
  // folder on its way with a file.
  static bool NameClash(const Folder& root, std::string_view archivePath);

 private:
  std::vector<TOC> m_TOCEntries;
  uint32_t m_sequence = 0;
  std::vector<Folder*> m_folders;
  std::vector<File*> m_files;
  std::vector<TOCEntry> m_bakedTOCs;
  ArchiveRoot m_root;
};
