#include "filesystem/ArchiveBuilder.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <optional>
#include <unordered_set>
#include <vector>

#include "filesystem/ArchiveFormat.h"
#include "filesystem/ArchiveName.h"
#include "filesystem/CRC.h"
#include "filesystem/Compression.h"
#include "filesystem/MD5.h"
#include "host/FileSystem.h"
#include "host/HostFile.h"
#include "host/HostPath.h"
#include "host/NewFile.h"
#include "platform/Diag.h"

namespace {

constexpr uint32_t kInfo = DiagCategory("ARCI");
constexpr uint32_t kFileWarning = DiagCategory("ARCW");
constexpr uint32_t kTOCError = DiagCategory("ARCE");

// Every offset and length of the format is 32 bits wide.
constexpr uint64_t kMaxOffset = 0xFFFFFFFFu;

enum BuildState {
  State_New,
  State_Opening,
  State_DataHeader,
  State_FileList,
  State_FileData,
  State_Hashing,
  State_Ended
};

constexpr char kOutsideRoot[] =
    "Error, file (%s) listed in script is outside of the data folder (%s).  Files must reside under this folder";
constexpr char kArchiveTooLarge[] = "***Archive would be larger than 4 GiB";

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list measure;
  va_copy(measure, args);
  const int length = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
  if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, args);
  va_end(args);
  return text;
}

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


}  // namespace

struct ArchiveBuilder::File {
  std::string name;      // archive name: lower case, with extension
  std::string diskPath;  // spelled as given, for opening
  uint8_t ct = CT_Store;
  uint32_t sequence = 0;  // files are written in the order they were added
  FileEntry entry;
  uint64_t entryPosition = 0;  // of entry in the archive, for the rewrite after the data
};

struct ArchiveBuilder::Folder {
  std::string name;  // full archive path below the TOC root; empty for the root
  std::vector<Folder> subfolders;
  std::vector<File> files;
  std::unordered_set<std::string> fileNames;
  size_t firstSubFolder = 0;
  size_t firstFile = 0;
};

struct ArchiveBuilder::Impl {
  struct TOC {
    std::string name;
    std::string alias;
    std::string root;  // host form, spelled as given
    Folder rootFolder;
  };

  std::string m_Filename;
  std::u16string m_archiveName;
  std::vector<TOC> m_TOCEntries;
  uint32_t m_sequence = 0;
  ArchiveHeader m_header;
  std::vector<File*> m_fileList;
  size_t m_nextFile = 0;
  int m_state = State_New;
  std::optional<int64_t> m_maxModificationTime;
  // Written unnamed beside the target and linked over it at the end, so that an
  // earlier archive survives a failed build and a killed one leaves nothing.
  host::NewFile m_output;
  host::File& m_Archive = m_output.Contents();
  uint64_t m_position = 0;  // of m_Archive, kept here rather than asked for
  std::vector<uint8_t> m_buffer;  // a chunk, the chunk read ahead and compressed output, for every file

  bool Write(const void* data, size_t size) {
    if (m_Archive.Write(data, size) != static_cast<int64_t>(size)) return false;
    m_position += size;
    return true;
  }

  bool WriteAt(uint64_t position, const void* data, size_t size) {
    return m_Archive.Seek(position) && m_Archive.Write(data, size) == static_cast<int64_t>(size) &&
           m_Archive.Seek(m_position);
  }

  // Removes the unfinished archive; whatever is at m_Filename stays as it was.
  void Discard() { m_output.Abandon(); }

  bool Fail(bool& success, std::string& text, std::string message) {
    Discard();
    m_state = State_Ended;
    success = false;
    text = std::move(message);
    return false;
  }

  bool FailReported(uint32_t category, bool& success, std::string& text, std::string message) {
    DiagCategoryMessage(category, "%s", message.c_str());
    return Fail(success, text, std::move(message));
  }

  uint32_t ModificationTime(const std::string& path) const {
    int64_t seconds = host::ModificationTimeOf(path);
    if (m_maxModificationTime) seconds = std::min(seconds, *m_maxModificationTime);
    return static_cast<uint32_t>(std::clamp<int64_t>(seconds, 0, static_cast<int64_t>(kMaxOffset)));
  }

  // Indexes as the format numbers them: a folder's subfolders and files get the next
  // blocks (sorted byte-wise), then each subfolder is numbered in turn.
  static void Number(Folder& folder, std::vector<Folder*>& folders, std::vector<File*>& files) {
    std::sort(folder.subfolders.begin(), folder.subfolders.end(),
              [](const Folder& a, const Folder& b) { return a.name < b.name; });
    std::sort(folder.files.begin(), folder.files.end(), [](const File& a, const File& b) { return a.name < b.name; });
    folder.firstSubFolder = folders.size();
    for (Folder& sub : folder.subfolders) folders.push_back(&sub);
    folder.firstFile = files.size();
    for (File& file : folder.files) files.push_back(&file);
    for (Folder& sub : folder.subfolders) Number(sub, folders, files);
  }

  static void CollectFiles(Folder& folder, std::vector<File*>& files) {
    for (File& file : folder.files) files.push_back(&file);
    for (Folder& sub : folder.subfolders) CollectFiles(sub, files);
  }

  // Indexes for every folder and file, and the TOC entries with their ranges.
  std::vector<TOCEntry> NumberAll(std::vector<Folder*>& folders, std::vector<File*>& files);
  // Reads each file's current size into its entry and checks every limit of the
  // format; on failure category and message say why.
  bool FitsFormat(const std::vector<Folder*>& folders, const std::vector<File*>& files, uint32_t& category,
                  std::string& message);
  bool StepNew(std::string& text);
  bool StepOpening(bool& success, std::string& text);
  bool StepDataHeader(bool& success, float& progress, std::string& text);
  bool StepFileList(float& progress);
  bool StepFileData(bool& success, float& progress, std::string& text);
  bool StepHashing(bool& success, float& progress, std::string& text);
  // Copies one source into the archive; on failure error holds the text to show.
  bool WriteOneFile(File& file, std::string& error);
};

ArchiveBuilder::ArchiveBuilder(std::string_view filename, std::u16string_view archiveName)
    : m_pimpl(std::make_unique<Impl>()) {
  m_pimpl->m_Filename = host::ToHostSeparators(filename);
  m_pimpl->m_archiveName = archiveName.substr(0, kMaxArchiveNameLength);
}

ArchiveBuilder::~ArchiveBuilder() { m_pimpl->Discard(); }

void ArchiveBuilder::SetMaxModificationTime(int64_t seconds) { m_pimpl->m_maxModificationTime = seconds; }

int ArchiveBuilder::AddTOC(std::string_view name, std::string_view alias, std::string_view rootPath) {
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
  std::vector<Impl::TOC>& tocs = m_pimpl->m_TOCEntries;
  if (tocs.size() >= kMaxEntries) {
    DiagCategoryMessage(kTOCError, "Error: An archive holds at most %u TOCs.", kMaxEntries);
    return -1;
  }
  tocs.push_back({std::string(name), std::string(alias), root, Folder{}});
  return static_cast<int>(tocs.size() - 1);
}

bool ArchiveBuilder::AddFile(int toc, std::string_view path, int compressionType) {
  Impl& m = *m_pimpl;
  if (toc == -1 || compressionType == -1) dbBreak();
  dbAssert(toc >= 0 && static_cast<size_t>(toc) < m.m_TOCEntries.size());
  dbAssert(compressionType == CT_Store || compressionType == CT_StreamCompress || compressionType == CT_CompressBuffer);
  Impl::TOC& entry = m.m_TOCEntries[static_cast<size_t>(toc)];

  const std::string given = HostForm(path);
  const std::string prefix = host::WithTrailingSeparator(entry.root);
  std::string diskPath;
  std::string relative;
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
  if ((host::StatusOf(diskPath) & host::FileStatus_File) == 0) {
    DiagCategoryMessage(kFileWarning, "Warning: File '%s' wasn't found.", diskPath.c_str());
    return false;
  }

  const std::string archivePath = ToArchiveName(relative);
  // Readers refuse both, so the archive would be lost.
  if (host::HasControlCharacter(std::string_view(archivePath))) {
    DiagCategoryMessage(kFileWarning, "Warning: File '%s' has a control character in its name.", diskPath.c_str());
    return false;
  }
  if (NameClash(entry.rootFolder, archivePath)) {
    DiagCategoryMessage(kFileWarning, "Warning: File '%s' and a folder would share one name.", diskPath.c_str());
    return false;
  }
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
  if (!pFolderEntry->fileNames.insert(fileName).second) {
    DiagCategoryMessage(kFileWarning, "Warning: File '%s' already added to TOC.", diskPath.c_str());
    return false;
  }
  File file;
  file.name = std::move(fileName);
  file.diskPath = std::move(diskPath);
  file.ct = static_cast<uint8_t>(compressionType);
  file.sequence = m.m_sequence++;
  pFolderEntry->files.push_back(std::move(file));
  return true;
}

bool ArchiveBuilder::NameClash(const Folder& root, std::string_view archivePath) {
  const Folder* current = &root;
  for (size_t start = 0;;) {
    const size_t end = archivePath.find('\\', start);
    // Folder names are full paths: "art", then "art\\textures".
    const std::string_view level = archivePath.substr(0, end);
    const auto named = [level](const Folder& sub) { return sub.name == level; };
    const auto sub = std::find_if(current->subfolders.begin(), current->subfolders.end(), named);
    if (end == std::string_view::npos) return sub != current->subfolders.end();
    if (current->fileNames.count(std::string(archivePath.substr(start, end - start))) != 0) return true;
    if (sub == current->subfolders.end()) return false;
    current = &*sub;
    start = end + 1;
  }
}

ArchiveBuilder::Folder* ArchiveBuilder::GetFolderEntry(Folder* folder, std::string_view name) {
  dbAssert(folder);
  dbAssert(name.empty() || (name[0] != '\\' && name[0] != '/'));
  if (!name.starts_with(folder->name)) return nullptr;
  if (name.size() == folder->name.size()) return folder;
  for (Folder& sub : folder->subfolders) {
    if (Folder* found = GetFolderEntry(&sub, name)) return found;
  }
  return nullptr;
}

ArchiveBuilder::Folder* ArchiveBuilder::CreateFolderEntry(Folder* root, std::string_view name) {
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

bool ArchiveBuilder::BuildStep(bool& success, float& progress, std::string& text) {
  text.clear();
  progress = 0;
  Impl& m = *m_pimpl;
  switch (m.m_state) {
    case State_New:
      return m.StepNew(text);
    case State_Opening:
      return m.StepOpening(success, text);
    case State_DataHeader:
      return m.StepDataHeader(success, progress, text);
    case State_FileList:
      return m.StepFileList(progress);
    case State_FileData:
      return m.StepFileData(success, progress, text);
    case State_Hashing:
      return m.StepHashing(success, progress, text);
    default:
      success = false;
      return false;
  }
}

bool ArchiveBuilder::Impl::StepNew(std::string& text) {
  dbAssert(!m_Archive.IsOpen());
  dbAssert(!m_Filename.empty());
  text = "Opening File...";
  m_state = State_Opening;
  return true;
}

bool ArchiveBuilder::Impl::StepOpening(bool& success, std::string& text) {
  if (!m_output.Create(m_Filename)) {
    return FailReported(kInfo, success, text, "***Failed to Open Archive file for Writing");
  }
  m_position = 0;
  text = "Writing Archive Header...";
  m_state = State_DataHeader;
  return true;
}

std::vector<TOCEntry> ArchiveBuilder::Impl::NumberAll(std::vector<Folder*>& folders, std::vector<File*>& files) {
  std::vector<TOCEntry> bakedtoc;
  for (TOC& toc : m_TOCEntries) {
    TOCEntry baked;
    baked.SetTexts(toc.alias, toc.name);
    const size_t firstFolder = folders.size();
    const size_t firstFile = files.size();
    folders.push_back(&toc.rootFolder);
    Number(toc.rootFolder, folders, files);
    // Narrowing is safe once FitsFormat has passed.
    baked.FirstFolder = baked.RootFolder = static_cast<uint16_t>(firstFolder);
    baked.FolderEnd = static_cast<uint16_t>(folders.size());
    baked.FirstFile = static_cast<uint16_t>(firstFile);
    baked.FileEnd = static_cast<uint16_t>(files.size());
    bakedtoc.push_back(baked);
  }
  return bakedtoc;
}

bool ArchiveBuilder::Impl::FitsFormat(const std::vector<Folder*>& folders, const std::vector<File*>& files,
                                      uint32_t& category, std::string& message) {
  category = kFileWarning;
  if (folders.size() + files.size() > kMaxEntries) {
    message = Format(
        "Error: Too many folders and files for one archive (%zu folders, %zu files; at most %u names "
        "together).",
        folders.size(), files.size(), kMaxEntries);
    return false;
  }
  // The archive cannot be smaller than its data header and every stored file.
  uint64_t leastSize = ArchiveHeader::Size + ArchiveRoot::Size + TOCEntry::Size * m_TOCEntries.size() +
                       FolderEntry::Size * folders.size() + FileEntry::Size * files.size();
  for (const Folder* folder : folders) leastSize += folder->name.size() + 1;
  for (File* file : files) {
    const int64_t size = std::max<int64_t>(host::FileSizeOf(file->diskPath), 0);
    if (static_cast<uint64_t>(size) > kMaxOffset) {
      message = Format("Error: File '%s' is larger than an archive can hold (4 GiB).", file->diskPath.c_str());
      return false;
    }
    file->entry.CT = file->ct;
    file->entry.FileLength = static_cast<uint32_t>(size);
    leastSize +=
        file->name.size() + 1 + FileDataHeader::Size + (file->ct == CT_Store ? static_cast<uint64_t>(size) : 0);
  }
  category = kInfo;
  message = kArchiveTooLarge;
  return leastSize <= kMaxOffset;
}

bool ArchiveBuilder::Impl::StepDataHeader(bool& success, float& progress, std::string& text) {
  const std::vector<TOC>& tocEntries = m_TOCEntries;
  dbAssert(tocEntries.size() > 0);

  // Numbering first, so that nothing is written for an archive the format cannot hold.
  std::vector<Folder*> folders;
  std::vector<File*> files;
  const std::vector<TOCEntry> bakedtoc = NumberAll(folders, files);
  uint32_t category = 0;
  if (std::string message; !FitsFormat(folders, files, category, message)) {
    return FailReported(category, success, text, std::move(message));
  }

  DiagCategoryMessage(kInfo, "Writing Archive Header");
  m_header = ArchiveHeader::Make(m_archiveName);
  uint8_t headerBytes[ArchiveHeader::Size];
  m_header.Encode(headerBytes);

  DiagCategoryMessage(kInfo, "Writing Archive Root Info");
  const ArchiveRoot archiveRoot =
      ArchiveRoot::Make(static_cast<uint16_t>(tocEntries.size()), static_cast<uint16_t>(folders.size()),
                        static_cast<uint16_t>(files.size()));
  std::vector<uint8_t> dataHeader(archiveRoot.StringDBOffset);
  archiveRoot.Encode(dataHeader.data());

  DiagCategoryMessage(kInfo, "Writing TOC Entries");
  for (size_t i = 0; i < bakedtoc.size(); ++i)
    bakedtoc[i].Encode(&dataHeader[archiveRoot.TOCOffset + i * TOCEntry::Size]);

  StringDataBase stringDataBase;
  DiagCategoryMessage(kInfo, "Writing Folder Entries");
  for (size_t i = 0; i < folders.size(); ++i) {
    const Folder& folder = *folders[i];
    FolderEntry entry;
    entry.Name = stringDataBase.Add(folder.name);
    entry.FirstSubFolder = static_cast<uint16_t>(folder.firstSubFolder);
    entry.SubFolderEnd = static_cast<uint16_t>(folder.firstSubFolder + folder.subfolders.size());
    entry.FirstFile = static_cast<uint16_t>(folder.firstFile);
    entry.FileEnd = static_cast<uint16_t>(folder.firstFile + folder.files.size());
    entry.Encode(&dataHeader[archiveRoot.FolderOffset + i * FolderEntry::Size]);
  }

  DiagCategoryMessage(kInfo, "Writing File Entries");
  for (size_t i = 0; i < files.size(); ++i) {
    File& file = *files[i];
    file.entry.Name = stringDataBase.Add(file.name);
    const size_t offset = archiveRoot.FileOffset + i * FileEntry::Size;
    file.entry.Encode(&dataHeader[offset]);
    file.entryPosition = ArchiveHeader::Size + offset;
  }

  DiagCategoryMessage(kInfo, "Writing String Data Base");
  const std::string& strings = stringDataBase.GetBytes();
  dataHeader.insert(dataHeader.end(), strings.begin(), strings.end());
  dbAssert(stringDataBase.GetNumStrings() == archiveRoot.StringDBCount);
  dbAssert(stringDataBase.GetNumStrings() == size_t(archiveRoot.FolderCount + archiveRoot.FileCount));

  if (!Write(headerBytes, sizeof headerBytes) || !Write(dataHeader.data(), dataHeader.size())) {
    return Fail(success, text, Format("Error Writing File: '%s'", m_Filename.c_str()));
  }
  // The file's copy of the header keeps zero sizes until the hashes are written.
  m_header.DataHeaderSize = static_cast<uint32_t>(dataHeader.size());
  m_header.DataOffset = static_cast<uint32_t>(m_position);

  text = "Writing Files to Archive...";
  progress = 0.1f;
  m_state = State_FileList;
  return true;
}

bool ArchiveBuilder::Impl::StepFileList(float& progress) {
  DiagCategoryMessage(kInfo, "Writing File Data");
  DiagCategoryMessage(kInfo, "%-80s\t%-12s", "FileName", "Compression Type");
  std::vector<File*>& filelist = m_fileList;
  dbAssert(filelist.size() == 0);
  for (TOC& toc : m_TOCEntries) CollectFiles(toc.rootFolder, filelist);
  std::sort(filelist.begin(), filelist.end(), [](const File* a, const File* b) { return a->sequence < b->sequence; });
  m_nextFile = 0;
  progress = 0.05f;
  m_state = State_FileData;
  return true;
}

bool ArchiveBuilder::Impl::StepFileData(bool& success, float& progress, std::string& text) {
  if (m_nextFile == m_fileList.size()) {
    text = "Calculating Archive Hash...";
    progress = 0.95f;
    m_state = State_Hashing;
    return true;
  }
  File& file = *m_fileList[m_nextFile];
  text = Format("Writing File: '%s'", file.name.c_str());
  progress = static_cast<float>(static_cast<double>(m_nextFile) / static_cast<double>(m_fileList.size()) * 0.9 + 0.05);
  DiagCategoryMessage(kInfo, "%-80s\t%-12s", file.name.c_str(), CompressionTypeText(file.ct));
  if (std::string error; !WriteOneFile(file, error)) return Fail(success, text, std::move(error));
  ++m_nextFile;
  return true;
}

bool ArchiveBuilder::Impl::WriteOneFile(File& file, std::string& error) {
  error = Format("Error Writing File: '%s'", file.name.c_str());
  host::File source;
  if (source.Open(file.diskPath, host::Disposition::ReadExisting) != host::OpenResult::Ok) return false;

  const uint64_t headerPosition = m_position;
  FileDataHeader dataHeader;
  dataHeader.SetName(file.name);
  dataHeader.ModificationTime = ModificationTime(file.diskPath);
  uint8_t encodedHeader[FileDataHeader::Size];
  dataHeader.Encode(encodedHeader);
  if (!Write(encodedHeader, sizeof encodedHeader)) return false;
  const uint64_t dataStart = m_position;

  // One chunk is read ahead, so the compressor learns which chunk ends the file even
  // when the file changed size since its entry was written.
  m_buffer.resize(3 * kCompressChunkSize);
  uint8_t* chunk = m_buffer.data();
  uint8_t* next = chunk + kCompressChunkSize;
  uint8_t* output = next + kCompressChunkSize;
  std::optional<Compression> compressor;
  CRC crc;
  uint64_t fileLength = 0;
  int64_t count = host::ReadFully(source, chunk, kCompressChunkSize);
  while (count > 0) {
    const int64_t nextCount = host::ReadFully(source, next, kCompressChunkSize);
    if (nextCount < 0) return false;
    const auto size = static_cast<uint32_t>(count);
    crc.Add(chunk, size);
    fileLength += size;
    if (fileLength > kMaxOffset) {
      error = Format("Error: File '%s' is larger than an archive can hold (4 GiB).", file.diskPath.c_str());
      DiagCategoryMessage(kFileWarning, "%s", error.c_str());
      return false;
    }
    if (file.ct == CT_Store) {
      if (!Write(chunk, size)) return false;
    } else {
      if (!compressor) compressor.emplace(Compression::Mode_Compress);
      compressor->SetInput(chunk, size, nextCount == 0);
      while (const uint32_t produced = compressor->GetOutput(output, kCompressChunkSize)) {
        if (!Write(output, produced)) return false;
      }
    }
    if (m_position > kMaxOffset) {
      error = kArchiveTooLarge;
      DiagCategoryMessage(kInfo, "%s", error.c_str());
      return false;
    }
    std::swap(chunk, next);
    count = nextCount;
  }
  if (count < 0) return false;

  // The entry gets what was actually read, whatever the size was when it was written.
  file.entry.DataOffset = static_cast<uint32_t>(dataStart - m_header.DataOffset);
  file.entry.StoredLength = static_cast<uint32_t>(m_position - dataStart);
  file.entry.FileLength = static_cast<uint32_t>(fileLength);
  dataHeader.CRC = crc.GetCRC();
  dataHeader.Encode(encodedHeader);
  uint8_t encodedEntry[FileEntry::Size];
  file.entry.Encode(encodedEntry);
  if (!WriteAt(headerPosition, encodedHeader, sizeof encodedHeader) ||
      !WriteAt(file.entryPosition, encodedEntry, sizeof encodedEntry)) {
    return false;
  }
  error.clear();
  return true;
}

bool ArchiveBuilder::Impl::StepHashing(bool& success, float& progress, std::string& text) {
  DiagCategoryMessage(kInfo, "Calculating Hash");
  const std::string writeError = Format("Error Writing File: '%s'", m_Filename.c_str());
  if (!m_Archive.Seek(ArchiveHeader::Size)) return Fail(success, text, writeError);
  MD5 fileHash(kFileHashKey);
  MD5 headerHash(kHeaderHashKey);
  uint64_t remaining = m_position - ArchiveHeader::Size;
  uint64_t headerRemaining = m_header.DataHeaderSize;
  uint8_t chunk[kHashChunkSize];
  while (remaining > 0) {
    const int64_t n = m_Archive.Read(chunk, static_cast<size_t>(std::min<uint64_t>(remaining, sizeof chunk)));
    if (n <= 0) return Fail(success, text, writeError);
    const auto size = static_cast<uint64_t>(n);
    fileHash.Add(chunk, size);
    const uint64_t headerPart = std::min(size, headerRemaining);
    if (headerPart > 0) headerHash.Add(chunk, headerPart);
    headerRemaining -= headerPart;
    remaining -= size;
  }
  const MD5::Digest fileDigest = fileHash.Final();
  const MD5::Digest headerDigest = headerHash.Final();
  std::copy(fileDigest.begin(), fileDigest.end(), m_header.FileHash);
  std::copy(headerDigest.begin(), headerDigest.end(), m_header.HeaderHash);
  uint8_t headerBytes[ArchiveHeader::Size];
  m_header.Encode(headerBytes);
  if (!WriteAt(0, headerBytes, sizeof headerBytes) || !m_Archive.Sync()) return Fail(success, text, writeError);
  if (!m_output.Commit()) return Fail(success, text, writeError);

  progress = 1.0f;
  m_state = State_Ended;
  success = true;
  return false;
}
