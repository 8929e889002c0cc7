/*
 * Collects files into one folder tree per TOC, flattens the trees into index ranges and encodes
 * those as the data header. AddTOC comes first, since AddFile takes the index it returns; AddFile
 * checks a file and hangs it into that TOC's tree. Number then sorts the trees and gathers
 * pointers to their folders and files, from which Files, FilesInOrderAdded and EncodeDataHeader
 * work. The pointers lead into the trees' own vectors, so a TOC or file added later can leave them
 * dangling until Number runs again. EncodeEntry replaces a single file record in a header that is
 * already encoded.
 */
#include "filesystem/ArchiveLayout.h"

#include <algorithm>

#include "filesystem/ArchiveName.h"
#include "host/FileSystem.h"
#include "host/HostPath.h"
#include "platform/Diag.h"
#include "platform/FormatText.h"

namespace {

constexpr uint32_t kInfo = DiagCategory("ARCI");
constexpr uint32_t kFileWarning = DiagCategory("ARCW");
constexpr uint32_t kTOCError = DiagCategory("ARCE");

// Every offset and length of the format is 32 bits wide.
constexpr uint64_t kMaxOffset = 0xFFFFFFFFu;

constexpr char kOutsideRoot[] =
    "Error, file (%s) listed in script is outside of the data folder (%s).  Files must reside under this folder";

// Host separators, each run of separators reduced to one, no trailing separator
// (unless the path is the root folder itself).
std::string HostForm(std::string_view path) {
  std::string out;
  out.reserve(path.size());
  for (char c : path) {
    if (!host::IsSeparator(c)) {
      out.push_back(c);
    } else if (out.empty() || out.back() != host::kSeparator) {
      out.push_back(host::kSeparator);
    }
  }
  // The size test keeps a lone separator, which would otherwise become an empty path.
  if (out.size() > 1 && out.back() == host::kSeparator) out.pop_back();
  return out;
}

// A relative host path that cannot climb out of its folder.
bool StaysInside(std::string_view relative) {
  for (;;) {
    const size_t end = relative.find(host::kSeparator);
    const std::string_view part = relative.substr(0, end);
    if (part.empty() || part == "." || part == "..") return false;
    if (end == std::string_view::npos) return true;
    relative.remove_prefix(end + 1);
  }
}

// A folder's subfolders and files get the next blocks (sorted byte-wise), then each
// subfolder is numbered in turn.
void NumberFolder(ArchiveLayout::Folder& folder, std::vector<ArchiveLayout::Folder*>& folders,
                  std::vector<ArchiveLayout::File*>& files) {
  using Folder = ArchiveLayout::Folder;
  using File = ArchiveLayout::File;
  // Sorting moves the objects themselves, so it has to be finished before any pointer to them is
  // stored below.
  std::sort(folder.subfolders.begin(), folder.subfolders.end(),
            [](const Folder& a, const Folder& b) { return a.name < b.name; });
  std::sort(folder.files.begin(), folder.files.end(), [](const File& a, const File& b) { return a.name < b.name; });
  // A folder's children must be contiguous because its entry stores only a first index and an end.
  // With subfolders a and b, and x inside a, the root is 0, a is 1, b is 2 and x is 3: the root's
  // range is 1 to 3 (end excluded), a's is 3 to 4 and b's is empty at 4.
  folder.firstSubFolder = folders.size();
  for (Folder& sub : folder.subfolders) folders.push_back(&sub);
  folder.firstFile = files.size();
  for (File& file : folder.files) files.push_back(&file);
  // Descending only after the whole block has been appended keeps grandchildren from landing
  // between siblings.
  for (Folder& sub : folder.subfolders) NumberFolder(sub, folders, files);
}

}  // namespace

// Empty arguments return -1 without a message; the other refusals are reported. The root is kept
// in host form because AddFile compares its equally reduced paths with it.
int ArchiveLayout::AddTOC(std::string_view name, std::string_view alias, std::string_view rootPath) {
  if (name.empty() || alias.empty() || rootPath.empty()) return -1;
  const std::string root = HostForm(rootPath);
  if (!host::IsFolder(root)) {
    DiagCategoryMessage(kTOCError, "Error: Root path for file locations '%s' not found.",
                        std::string(rootPath).c_str());
    return -1;
  }
  if (name.size() > kMaxTOCTextLength || alias.size() > kMaxTOCTextLength) {
    DiagCategoryMessage(kTOCError, "Error: TOC name '%s' or alias '%s' is longer than %zu characters.",
                        std::string(name).c_str(), std::string(alias).c_str(), kMaxTOCTextLength);
    return -1;
  }
  // TOC indexes and counts are stored in 16 bits.
  if (m_TOCEntries.size() >= kMaxEntries) {
    DiagCategoryMessage(kTOCError, "Error: An archive holds at most %u TOCs.", kMaxEntries);
    return -1;
  }
  // Growing this vector can move the root folders of earlier TOCs, which sit inside its elements.
  m_TOCEntries.push_back({std::string(name), std::string(alias), root, Folder{}});
  return static_cast<int>(m_TOCEntries.size() - 1);
}

bool ArchiveLayout::AddFile(int toc, std::string_view path, int compressionType) {
  // -1 is what AddTOC returns on failure, so an unchecked result stops here before it can serve as
  // an index.
  if (toc == -1 || compressionType == -1) dbBreak();
  dbAssert(toc >= 0 && static_cast<size_t>(toc) < m_TOCEntries.size());
  dbAssert(compressionType == FCT_Store || compressionType == FCT_StreamCompress ||
           compressionType == FCT_BufferCompress);
  TOC& entry = m_TOCEntries[static_cast<size_t>(toc)];

  const std::string given = HostForm(path);
  const std::string prefix = host::WithTrailingSeparator(entry.root);
  std::string diskPath;
  std::string relative;
  // With the root "/data", "/DATA/Art/A.tga" matches and leaves "Art/A.tga", while "/database/x"
  // does not, because the prefix includes the separator. Requiring a longer path rules out the
  // root itself. An absolute path elsewhere matches neither branch and leaves relative empty,
  // which the next check refuses.
  if (given.size() > prefix.size() && host::EqualsNoCase(std::string_view(given).substr(0, prefix.size()), prefix)) {
    diskPath = given;
    relative = given.substr(prefix.size());
  } else if (!host::IsAbsolutePath(given)) {
    diskPath = host::JoinPath(entry.root, given);
    relative = given;
  }
  if (relative.empty() || !StaysInside(relative)) {
    DiagCategoryMessage(kFileWarning, kOutsideRoot, given.c_str(), entry.root.c_str());
    return false;
  }
  // The one look at the disk: size and time come from here, not from later stats.
  const host::FileFacts facts = host::FactsOf(diskPath);
  if ((facts.status & host::FileStatus_File) == 0) {
    DiagCategoryMessage(kFileWarning, "Warning: File '%s' wasn't found.", diskPath.c_str());
    return false;
  }
  // Reading a FIFO or a device could block the build for ever.
  if (!facts.regular) {
    DiagCategoryMessage(kFileWarning, "Warning: File '%s' is not a regular file.", diskPath.c_str());
    return false;
  }

  // From here on the lower-case name counts, so two spellings that differ only in ASCII case are
  // one file to the clash and duplicate checks.
  const std::string archivePath = ToArchiveName(relative);
  // Readers refuse both, so the archive would be lost.
  if (host::HasControlCharacter(std::string_view(archivePath))) {
    DiagCategoryMessage(kFileWarning, "Warning: File '%s' has a control character in its name.", diskPath.c_str());
    return false;
  }
  // This check and the length check run before any folder is created, so a refused file leaves no
  // empty folders in the tree.
  if (NameClash(entry.rootFolder, archivePath)) {
    DiagCategoryMessage(kFileWarning, "Warning: File '%s' and a folder would share one name.", diskPath.c_str());
    return false;
  }
  // "art\textures\a.tga" splits into the folder "art\textures" and the file "a.tga"; without a
  // separator the folder name is empty, which means the TOC's root folder.
  const size_t cut = archivePath.rfind('\\');
  const std::string folderName = cut == std::string::npos ? std::string() : archivePath.substr(0, cut);
  std::string fileName = cut == std::string::npos ? archivePath : archivePath.substr(cut + 1);
  // A longer name would make an archive that no reader accepts.
  if (folderName.size() > kMaxFileNameLength || fileName.size() > kMaxFileNameLength) {
    DiagCategoryMessage(kFileWarning, "Warning: File '%s' not added: a folder or file name longer than %zu characters.",
                        diskPath.c_str(), kMaxFileNameLength);
    return false;
  }

  Folder* pFolderEntry = GetFolderEntry(&entry.rootFolder, folderName);
  if (pFolderEntry == nullptr) pFolderEntry = CreateFolderEntry(&entry.rootFolder, folderName);
  dbAssert(pFolderEntry);
  // The insertion both tests for a duplicate and records the name. The file added first stays, and
  // a folder created just above cannot fail here because its set is still empty.
  if (!pFolderEntry->fileNames.insert(fileName).second) {
    DiagCategoryMessage(kFileWarning, "Warning: File '%s' already added to TOC.", diskPath.c_str());
    return false;
  }
  File file;
  file.name = std::move(fileName);
  file.diskPath = std::move(diskPath);
  file.ct = static_cast<uint8_t>(compressionType);
  file.sequence = m_sequence++;
  file.toc = static_cast<size_t>(toc);
  file.folderName = folderName;
  // A negative size would turn into a huge value when Number casts it to unsigned, so it is raised
  // to 0.
  file.size = std::max<int64_t>(facts.size, 0);
  file.modificationTime = facts.modificationTime;
  pFolderEntry->files.push_back(std::move(file));
  return true;
}

// Walks down one path level at a time and must find no name used both ways. If a file "art"
// exists, "art\a.tga" clashes on its first level; if a folder "art\textures" exists, a file of
// that path clashes on its last.
bool ArchiveLayout::NameClash(const Folder& root, std::string_view archivePath) {
  const Folder* current = &root;
  for (size_t start = 0;;) {
    const size_t end = archivePath.find('\\', start);
    // Folder names are full paths: "art", then "art\\textures".
    const std::string_view level = archivePath.substr(0, end);
    const auto named = [level](const Folder& sub) { return sub.name == level; };
    const auto sub = std::find_if(current->subfolders.begin(), current->subfolders.end(), named);
    if (end == std::string_view::npos) return sub != current->subfolders.end();
    // Has to come before the missing-folder exit below: where a file holds the name, there is no
    // folder of that name to find.
    if (current->fileNames.count(std::string(archivePath.substr(start, end - start))) != 0) return true;
    // Without a folder at this level nothing exists further down, so the remaining levels need no
    // look.
    if (sub == current->subfolders.end()) return false;
    current = &*sub;
    start = end + 1;
  }
}

ArchiveLayout::Folder* ArchiveLayout::GetFolderEntry(Folder* folder, std::string_view name) {
  dbAssert(folder);
  dbAssert(name.empty() || (name[0] != '\\' && name[0] != '/'));
  // A folder's name is a prefix of everything below it, so a mismatch skips its whole subtree; the
  // root's empty name matches any text. The test is only a filter: "art" also lets "artwork"
  // through, but then no subfolder "art\..." matches and the search moves on to the siblings.
  if (!name.starts_with(folder->name)) return nullptr;
  if (name.size() == folder->name.size()) return folder;
  for (Folder& sub : folder->subfolders) {
    if (Folder* found = GetFolderEntry(&sub, name)) return found;
  }
  return nullptr;
}

// The folder must not exist yet. For "art\textures\wood" with only "art" present, the loop finds
// "art", then adds "art\textures" and "art\textures\wood".
ArchiveLayout::Folder* ArchiveLayout::CreateFolderEntry(Folder* root, std::string_view name) {
  dbAssert(GetFolderEntry(root, name) == nullptr);
  dbAssert(!name.empty() && name.back() != '\\');
  Folder* current = root;
  // Each level's name is the full path up to it: "art", then "art\\textures".
  for (size_t start = 0;;) {
    const size_t end = name.find('\\', start);
    const std::string_view level = name.substr(0, end);
    Folder* found = GetFolderEntry(current, level);
    if (found == nullptr) {
      Folder folder;
      folder.name = level;
      // The push can reallocate and so move the sibling folders; pointers to them taken earlier no
      // longer hold, and found is read only afterwards.
      current->subfolders.push_back(std::move(folder));
      found = &current->subfolders.back();
      dbAssert(GetFolderEntry(current, level) == found);
    }
    current = found;
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  dbAssert(current == GetFolderEntry(root, name));
  return current;
}

bool ArchiveLayout::Number(uint32_t& category, std::string& message) {
  const std::vector<TOC>& tocEntries = m_TOCEntries;
  dbAssert(tocEntries.size() > 0);
  // Starting from empty lists allows a repeated call after more files were added.
  m_folders.clear();
  m_files.clear();
  m_bakedTOCs.clear();
  for (TOC& toc : m_TOCEntries) {
    TOCEntry baked;
    baked.SetTexts(toc.alias, toc.name);
    // Each TOC owns one unbroken range in both lists, its root folder first. If the first TOC has
    // three folders, they take 0 to 2 and the next TOC's root is 3.
    const size_t firstFolder = m_folders.size();
    const size_t firstFile = m_files.size();
    m_folders.push_back(&toc.rootFolder);
    NumberFolder(toc.rootFolder, m_folders, m_files);
    // Narrowing is safe once the limits below have passed.
    baked.FirstFolder = baked.RootFolder = static_cast<uint16_t>(firstFolder);
    baked.FolderEnd = static_cast<uint16_t>(m_folders.size());
    baked.FirstFile = static_cast<uint16_t>(firstFile);
    baked.FileEnd = static_cast<uint16_t>(m_files.size());
    m_bakedTOCs.push_back(baked);
  }

  category = kFileWarning;
  // The sum is limited, not just each count, because every folder and file adds one name and the
  // string count has 16 bits: 40000 folders and 30000 files would fit singly, but not as 70000
  // names.
  if (m_folders.size() + m_files.size() > kMaxEntries) {
    message = FormatText(
        "Error: Too many folders and files for one archive (%zu folders, %zu files; at most %u names "
        "together).",
        m_folders.size(), m_files.size(), kMaxEntries);
    return false;
  }
  // The archive cannot be smaller than its data header and every stored file.
  uint64_t leastSize = ArchiveHeader::Size + ArchiveRoot::Size + TOCEntry::Size * m_TOCEntries.size() +
                       FolderEntry::Size * m_folders.size() + FileEntry::Size * m_files.size();
  for (const Folder* folder : m_folders) leastSize += folder->name.size() + 1;
  for (size_t i = 0; i < m_files.size(); ++i) {
    File& file = *m_files[i];
    // Compressed files are held to this too, since the uncompressed length is stored in 32 bits
    // whatever the type.
    if (static_cast<uint64_t>(file.size) > kMaxOffset) {
      message = FormatText("Error: File '%s' is larger than an archive can hold (4 GiB).", file.diskPath.c_str());
      return false;
    }
    file.index = static_cast<uint32_t>(i);
    file.entry.CT = file.ct;
    file.entry.FileLength = static_cast<uint32_t>(file.size);
    // A compressed file adds nothing for its contents, as their stored length is not known yet. A
    // stored file of 1000 bytes with a 5-letter name adds 6 + 264 + 1000 = 1270; its table entry
    // is already counted.
    leastSize += file.name.size() + 1 + FileDataHeader::Size + (file.ct == FCT_Store ? uint64_t(file.size) : 0);
  }
  // Both outputs are set before the test and keep this text on success, so they mean something
  // only when the result is false.
  category = kInfo;
  message = "***Archive would be larger than 4 GiB";
  if (leastSize > kMaxOffset) return false;
  m_root = ArchiveRoot::Make(static_cast<uint16_t>(m_TOCEntries.size()), static_cast<uint16_t>(m_folders.size()),
                             static_cast<uint16_t>(m_files.size()));
  return true;
}

std::vector<ArchiveLayout::File*> ArchiveLayout::FilesInOrderAdded() const {
  std::vector<File*> files = m_files;
  // Sequence numbers are handed out one per accepted file, so they alone settle the order.
  std::sort(files.begin(), files.end(), [](const File* a, const File* b) { return a->sequence < b->sequence; });
  return files;
}

std::vector<uint8_t> ArchiveLayout::EncodeDataHeader() {
  DiagCategoryMessage(kInfo, "Writing Archive Root Info");
  // Number must have succeeded, since m_root supplies all offsets. The buffer first covers just
  // the fixed-size tables; the strings follow once their total length is known.
  std::vector<uint8_t> dataHeader(m_root.StringDBOffset);
  m_root.Encode(dataHeader.data());

  DiagCategoryMessage(kInfo, "Writing TOC Entries");
  dbAssert(m_bakedTOCs.size() == m_TOCEntries.size());
  for (size_t i = 0; i < m_bakedTOCs.size(); ++i)
    m_bakedTOCs[i].Encode(&dataHeader[m_root.TOCOffset + i * TOCEntry::Size]);

  StringDataBase stringDataBase;
  DiagCategoryMessage(kInfo, "Writing Folder Entries");
  for (size_t i = 0; i < m_folders.size(); ++i) {
    const Folder& folder = *m_folders[i];
    FolderEntry entry;
    // Folder names are added in table order and before all file names, the order the string
    // database prescribes.
    entry.Name = stringDataBase.Add(folder.name);
    entry.FirstSubFolder = static_cast<uint16_t>(folder.firstSubFolder);
    entry.SubFolderEnd = static_cast<uint16_t>(folder.firstSubFolder + folder.subfolders.size());
    entry.FirstFile = static_cast<uint16_t>(folder.firstFile);
    entry.FileEnd = static_cast<uint16_t>(folder.firstFile + folder.files.size());
    entry.Encode(&dataHeader[m_root.FolderOffset + i * FolderEntry::Size]);
  }

  DiagCategoryMessage(kInfo, "Writing File Entries");
  for (File* file : m_files) {
    // The offset stays in the file's own entry, so a later EncodeEntry writes it again unchanged.
    file->entry.Name = stringDataBase.Add(file->name);
    EncodeEntry(*file, dataHeader);
  }

  DiagCategoryMessage(kInfo, "Writing String Data Base");
  const std::string& strings = stringDataBase.GetBytes();
  dataHeader.insert(dataHeader.end(), strings.begin(), strings.end());
  dbAssert(stringDataBase.GetNumStrings() == m_root.StringDBCount);
  dbAssert(stringDataBase.GetNumStrings() == size_t(m_root.FolderCount + m_root.FileCount));
  return dataHeader;
}

// The record has a fixed size, so it is replaced in place: index 3 covers the 17 bytes from
// FileOffset + 51. The index comes from Number.
void ArchiveLayout::EncodeEntry(const File& file, std::vector<uint8_t>& dataHeader) const {
  file.entry.Encode(&dataHeader[m_root.FileOffset + size_t(file.index) * FileEntry::Size]);
}
