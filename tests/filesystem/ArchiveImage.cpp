/*
 * Composes a whole archive in memory from lists of files. Compose sorts each TOC's paths into a
 * tree of Node, lets Number hand out table indexes, and derives the folder, file and string tables
 * from that order. The data area is then appended in the order the files were given, which fills
 * in the offsets the file table still lacks. Reencode writes the finished tables into the space
 * reserved for them, and Rehash comes last because the hashes cover everything written before.
 */
#include "ArchiveImage.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

#include "filesystem/CRC.h"
#include "filesystem/Compression.h"
#include "filesystem/MD5.h"

namespace {

struct Node {
  std::string name;
  std::map<std::string, std::unique_ptr<Node>> subs;  // by full name, byte-wise
  std::map<std::string, size_t> files;                // by name -> index in the TOC's files
  uint16_t index = 0;
  uint16_t firstSub = 0;
  uint16_t firstFile = 0;
};

// Walks the path from the root, creating missing folders, and returns the deepest one; an empty
// path gives the root itself. For "art\\trees" it visits "art" and then "art\\trees", since each
// key is the whole prefix and not just the last part.
Node& FolderFor(Node& root, const std::string& folder) {
  Node* current = &root;
  size_t pos = 0;
  while (pos < folder.size()) {
    size_t end = folder.find('\\', pos);
    if (end == std::string::npos) end = folder.size();
    std::string full = folder.substr(0, end);
    auto& slot = current->subs[full];
    if (!slot) {
      slot = std::make_unique<Node>();
      slot->name = full;
    }
    current = slot.get();
    // Steps over the backslash; after the last part this passes the path's size and ends the loop.
    pos = end + 1;
  }
  return *current;
}

// One instance serves all TOCs, so indexes run on through the whole archive instead of restarting
// for each TOC.
struct Numbering {
  uint16_t nextFolder = 0;
  uint16_t nextFile = 0;
  std::vector<Node*> folderOrder;
  std::vector<std::pair<const ImageFile*, size_t>> fileOrder;  // file, position in its TOC
};

// Gives the direct subfolders and files of a folder consecutive indexes, because an entry
// describes its children only as a first index and an end. The folder's own index must be taken
// before the call. For a root 0 holding a and b, with x inside a, the result is a = 1, b = 2, x =
// 3.
void Number(Node& folder, const ImageTOC& toc, Numbering& n) {
  folder.firstSub = n.nextFolder;
  for (auto& [name, sub] : folder.subs) {
    sub->index = n.nextFolder++;
    n.folderOrder.push_back(sub.get());
  }
  folder.firstFile = n.nextFile;
  for (auto& [name, position] : folder.files) {
    ++n.nextFile;
    n.fileOrder.push_back({&toc.files[position], position});
  }
  // Descends only after all siblings are numbered; recursing in the first loop would put x between
  // a and b and break the range.
  for (auto& [name, sub] : folder.subs) Number(*sub, toc, n);
}

}  // namespace

std::string CompressForArchive(const std::string& content) {
  std::string out;
  // Empty content is stored as no bytes at all, not as an empty zlib stream.
  if (content.empty()) return out;
  Compression deflater(Compression::Mode_Compress);
  uint8_t buffer[kCompressChunkSize];
  for (size_t pos = 0; pos < content.size(); pos += kCompressChunkSize) {
    const size_t len = std::min<size_t>(kCompressChunkSize, content.size() - pos);
    // The last argument is true only for the final chunk: 20000 bytes go in as 16384 (false) and
    // 3616 (true).
    deflater.SetInput(content.data() + pos, uint32_t(len), pos + len == content.size());
    while (uint32_t got = deflater.GetOutput(buffer, sizeof buffer)) out.append(reinterpret_cast<char*>(buffer), got);
  }
  return out;
}

ArchiveImage ArchiveImage::Compose(const std::vector<ImageTOC>& tocs, std::u16string_view archiveName) {
  ArchiveImage image;
  Numbering n;
  // Owns the trees until the tables are built, as folderOrder holds plain pointers into them.
  std::vector<std::unique_ptr<Node>> roots;
  // Index of each (toc, position) file in the file table.
  std::map<std::pair<size_t, size_t>, size_t> fileIndex;
  for (size_t t = 0; t < tocs.size(); ++t) {
    auto root = std::make_unique<Node>();
    for (size_t i = 0; i < tocs[t].files.size(); ++i) {
      const std::string& path = tocs[t].files[i].path;
      const size_t slash = path.rfind('\\');
      Node& folder = slash == std::string::npos ? *root : FolderFor(*root, path.substr(0, slash));
      // Paths must be unique within a TOC: the map keeps one position per name, while the data
      // pass below looks up every position.
      folder.files[slash == std::string::npos ? path : path.substr(slash + 1)] = i;
    }
    TOCEntry toc;
    toc.SetTexts(tocs[t].alias, tocs[t].name);
    // The root takes its number before its descendants, so FirstFolder to FolderEnd spans the
    // TOC's whole tree.
    toc.FirstFolder = toc.RootFolder = root->index = n.nextFolder++;
    toc.FirstFile = n.nextFile;
    n.folderOrder.push_back(root.get());
    const size_t firstFilePosition = n.fileOrder.size();
    Number(*root, tocs[t], n);
    for (size_t k = firstFilePosition; k < n.fileOrder.size(); ++k) fileIndex[{t, n.fileOrder[k].second}] = k;
    toc.FolderEnd = n.nextFolder;
    toc.FileEnd = n.nextFile;
    image.tocs.push_back(toc);
    roots.push_back(std::move(root));
  }

  StringDataBase db;
  for (Node* folder : n.folderOrder) {
    FolderEntry entry;
    // Folders store their full path and files only the part after the last backslash; a root's
    // name is empty.
    entry.Name = db.Add(folder->name);
    entry.FirstSubFolder = folder->firstSub;
    entry.SubFolderEnd = uint16_t(folder->firstSub + folder->subs.size());
    entry.FirstFile = folder->firstFile;
    entry.FileEnd = uint16_t(folder->firstFile + folder->files.size());
    image.folders.push_back(entry);
  }
  for (auto& [file, position] : n.fileOrder) {
    FileEntry entry;
    const size_t slash = file->path.rfind('\\');
    entry.Name = db.Add(slash == std::string::npos ? file->path : file->path.substr(slash + 1));
    entry.CT = file->ct;
    entry.FileLength = uint32_t(file->content.size());
    image.files.push_back(entry);
  }
  image.stringDB = db.GetBytes();
  image.root = ArchiveRoot::Make(uint16_t(tocs.size()), uint16_t(image.folders.size()), uint16_t(image.files.size()));

  // For one TOC with a single file "a.txt" in its root this is 24 + 138 + 12 + 17 = 191 for the
  // tables plus 7 string bytes, 198 in all.
  const uint32_t dataHeaderSize = uint32_t(image.root.StringDBOffset + image.stringDB.size());
  ArchiveHeader header = ArchiveHeader::Make(archiveName);
  header.DataHeaderSize = dataHeaderSize;
  header.DataOffset = ArchiveHeader::Size + dataHeaderSize;
  // Reserves zeroed space for header and tables, so that file data can be appended behind it.
  image.bytes.assign(header.DataOffset, '\0');
  header.Encode(reinterpret_cast<uint8_t*>(image.bytes.data()));

  // Data area in the order the files were added.
  for (size_t t = 0; t < tocs.size(); ++t) {
    for (size_t i = 0; i < tocs[t].files.size(); ++i) {
      const ImageFile& file = tocs[t].files[i];
      FileEntry& entry = image.files[fileIndex[{t, i}]];
      FileDataHeader dataHeader;
      dataHeader.SetName(image.stringDB.c_str() + entry.Name);
      dataHeader.ModificationTime = file.modificationTime;
      // The CRC covers the uncompressed content, whatever the storage type.
      if (!file.content.empty()) dataHeader.CRC = CRC::Update(0, file.content.data(), uint32_t(file.content.size()));
      uint8_t encoded[FileDataHeader::Size];
      dataHeader.Encode(encoded);
      image.bytes.append(reinterpret_cast<char*>(encoded), sizeof encoded);
      const std::string stored = file.ct == FCT_Store ? file.content : CompressForArchive(file.content);
      // Taken after the data header and before the stored bytes, so it points at the latter: the
      // first file's offset is 264, not 0.
      entry.DataOffset = uint32_t(image.bytes.size() - header.DataOffset);
      entry.StoredLength = uint32_t(stored.size());
      image.bytes += stored;
    }
  }
  image.Reencode();
  return image;
}

void ArchiveImage::Reencode() {
  uint8_t* p = reinterpret_cast<uint8_t*>(bytes.data()) + ArchiveHeader::Size;
  // Positions come from the member counts, not from root, so a test may falsify root's offsets
  // without moving the tables.
  const ArchiveRoot at = ArchiveRoot::Make(uint16_t(tocs.size()), uint16_t(folders.size()), uint16_t(files.size()));
  root.Encode(p);
  for (size_t i = 0; i < tocs.size(); ++i) tocs[i].Encode(p + at.TOCOffset + i * TOCEntry::Size);
  for (size_t i = 0; i < folders.size(); ++i) folders[i].Encode(p + at.FolderOffset + i * FolderEntry::Size);
  for (size_t i = 0; i < files.size(); ++i) files[i].Encode(p + at.FileOffset + i * FileEntry::Size);
  std::memcpy(p + at.StringDBOffset, stringDB.data(), stringDB.size());
  Rehash(bytes);
}

void ArchiveImage::Rehash(std::string& bytes) {
  if (bytes.size() < ArchiveHeader::Size) return;
  uint8_t* p = reinterpret_cast<uint8_t*>(bytes.data());
  ArchiveHeader header = ArchiveHeader::Decode(p);
  const size_t covered = bytes.size() - ArchiveHeader::Size;
  // Clamped so that a falsified DataHeaderSize cannot make the hash read past the end of the
  // image.
  const size_t headerSize = std::min<size_t>(header.DataHeaderSize, covered);
  MD5 fileHash(kFileHashKey);
  fileHash.Add(p + ArchiveHeader::Size, covered);
  MD5 headerHash(kHeaderHashKey);
  headerHash.Add(p + ArchiveHeader::Size, headerSize);
  const MD5::Digest f = fileHash.Final();
  const MD5::Digest h = headerHash.Final();
  // Both hashes start behind the header, so writing them into it does not change what they cover.
  std::memcpy(p + ArchiveHeader::FileHashOffset, f.data(), f.size());
  std::memcpy(p + ArchiveHeader::HeaderHashOffset, h.data(), h.size());
}
