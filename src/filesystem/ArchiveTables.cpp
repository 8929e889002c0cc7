#include "filesystem/ArchiveTables.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

#include "host/HostPath.h"

namespace {

// Deflate cannot expand one stored byte into more than this many bytes, so a larger
// declared length can only come from a damaged entry.
constexpr uint64_t kMaxInflateRatio = 1032;
constexpr uint32_t kNoParent = 0xFFFFFFFFu;

bool IsTerminated(const char* field, size_t size) { return std::memchr(field, 0, size) != nullptr; }

// One name of a relative path: it can neither climb out nor name a drive.
bool IsPlainComponent(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.size() <= kMaxFileNameLength &&
         name.find_first_of("\\/:") == std::string_view::npos && !host::HasControlCharacter(name);
}

// A root has the empty name; any other folder extends its parent's name by one
// backslash and one component.
bool IsFolderName(std::string_view name, std::string_view parent, bool isRoot) {
  if (isRoot) return name.empty();
  if (name.size() > kMaxFileNameLength) return false;
  if (parent.empty()) return IsPlainComponent(name);
  return name.size() > parent.size() + 1 && name.substr(0, parent.size()) == parent && name[parent.size()] == '\\' &&
         IsPlainComponent(name.substr(parent.size() + 1));
}

// The last component of a folder's full name.
std::string_view LastComponent(std::string_view folderName) {
  const size_t cut = folderName.rfind('\\');
  return cut == std::string_view::npos ? folderName : folderName.substr(cut + 1);
}

// Extraction writes a folder's files and subfolders side by side, so no two of them
// may share a name; the format compares names without regard to case, and so do the
// disks that archives are made for.
bool NamesAreUnique(std::vector<std::string_view>& names) {
  std::sort(names.begin(), names.end(),
            [](std::string_view a, std::string_view b) { return host::CompareNoCase(a, b) < 0; });
  return std::adjacent_find(names.begin(), names.end(), host::EqualsNoCase) == names.end();
}

// Every file's FileDataHeader and stored bytes lie in the data area without sharing a
// byte with another file's, so reading every file reads each byte of it at most once.
bool DataRangesAreApart(const std::vector<FileEntry>& files, uint64_t dataOffset, uint64_t fileSize) {
  std::vector<std::pair<uint64_t, uint64_t>> ranges;
  ranges.reserve(files.size());
  for (const FileEntry& file : files) {
    const uint64_t data = dataOffset + file.DataOffset;
    ranges.emplace_back(data - FileDataHeader::Size, data + file.StoredLength);
  }
  std::sort(ranges.begin(), ranges.end());
  uint64_t end = dataOffset;
  for (const auto& [first, last] : ranges) {
    if (first < end || last > fileSize) return false;
    end = last;
  }
  return true;
}

template <typename Entry>
std::vector<Entry> DecodeTable(const uint8_t* at, uint32_t count) {
  std::vector<Entry> table;
  table.reserve(count);
  for (uint32_t i = 0; i < count; ++i) table.push_back(Entry::Decode(at + size_t(i) * Entry::Size));
  return table;
}

}  // namespace

bool ArchiveTables::Decode(const uint8_t* dataHeader, uint32_t size, uint32_t dataOffset, uint64_t fileSize) {
  if (size < ArchiveRoot::Size) return false;
  root = ArchiveRoot::Decode(dataHeader);
  const ArchiveRoot expected = ArchiveRoot::Make(root.TOCCount, root.FolderCount, root.FileCount);
  if (root.TOCOffset != expected.TOCOffset || root.FolderOffset != expected.FolderOffset ||
      root.FileOffset != expected.FileOffset || root.StringDBOffset != expected.StringDBOffset ||
      uint32_t(root.StringDBCount) != uint32_t(root.FolderCount) + root.FileCount || root.StringDBOffset > size)
    return false;

  tocs = DecodeTable<TOCEntry>(dataHeader + root.TOCOffset, root.TOCCount);
  folders = DecodeTable<FolderEntry>(dataHeader + root.FolderOffset, root.FolderCount);
  files = DecodeTable<FileEntry>(dataHeader + root.FileOffset, root.FileCount);
  stringDB = dataHeader + root.StringDBOffset;
  stringDBSize = size - root.StringDBOffset;

  std::vector<uint32_t> parent(folders.size(), kNoParent);
  std::vector<bool> fileClaimed(files.size(), false);
  uint32_t nextFolder = 0;
  uint32_t nextFile = 0;
  for (const TOCEntry& toc : tocs) {
    if (!IsTerminated(toc.Alias, TOCEntry::TextSize) || !IsTerminated(toc.Name, TOCEntry::TextSize) ||
        host::HasControlCharacter(toc.Alias) || host::HasControlCharacter(toc.Name))
      return false;
    if (toc.FirstFolder != nextFolder || toc.FolderEnd <= toc.FirstFolder || toc.FolderEnd > folders.size() ||
        toc.RootFolder != toc.FirstFolder || toc.FirstFile != nextFile || toc.FileEnd < toc.FirstFile ||
        toc.FileEnd > files.size())
      return false;
    for (uint32_t i = toc.FirstFolder; i < toc.FolderEnd; ++i) {
      const FolderEntry& folder = folders[i];
      if (folder.SubFolderEnd < folder.FirstSubFolder || folder.FirstSubFolder < toc.FirstFolder ||
          folder.SubFolderEnd > toc.FolderEnd)
        return false;
      // Subfolders come after their parent, so the claims below can only form a tree.
      if (folder.SubFolderEnd > folder.FirstSubFolder && folder.FirstSubFolder <= i) return false;
      for (uint32_t j = folder.FirstSubFolder; j < folder.SubFolderEnd; ++j) {
        if (parent[j] != kNoParent) return false;
        parent[j] = i;
      }
      if (folder.FileEnd < folder.FirstFile || folder.FirstFile < toc.FirstFile || folder.FileEnd > toc.FileEnd)
        return false;
      for (uint32_t j = folder.FirstFile; j < folder.FileEnd; ++j) {
        if (fileClaimed[j]) return false;
        fileClaimed[j] = true;
      }
    }
    for (uint32_t i = toc.FirstFolder + 1u; i < toc.FolderEnd; ++i) {
      if (parent[i] == kNoParent) return false;
    }
    for (uint32_t j = toc.FirstFile; j < toc.FileEnd; ++j) {
      if (!fileClaimed[j]) return false;
    }
    nextFolder = toc.FolderEnd;
    nextFile = toc.FileEnd;
  }
  if (nextFolder != folders.size() || nextFile != files.size()) return false;

  for (size_t i = 0; i < folders.size(); ++i) {
    const char* name = StringDataBase::Find(stringDB, stringDBSize, folders[i].Name);
    if (name == nullptr) return false;
    const bool isRoot = parent[i] == kNoParent;
    const char* parentName = isRoot ? "" : StringDataBase::Find(stringDB, stringDBSize, folders[parent[i]].Name);
    if (!IsFolderName(name, parentName, isRoot)) return false;
  }

  for (const FileEntry& file : files) {
    const char* name = StringDataBase::Find(stringDB, stringDBSize, file.Name);
    if (name == nullptr || !IsPlainComponent(name)) return false;
    if (file.CT >= kCompressionTypeCount || file.FlagsLow != 0) return false;
    if (file.DataOffset < FileDataHeader::Size) return false;
    if (file.CT == FCT_Store ? file.StoredLength != file.FileLength
                             : uint64_t(file.FileLength) > uint64_t(file.StoredLength) * kMaxInflateRatio)
      return false;
  }
  if (!DataRangesAreApart(files, dataOffset, fileSize)) return false;

  std::vector<std::string_view> names;
  for (const FolderEntry& folder : folders) {
    names.clear();
    for (uint32_t i = folder.FirstSubFolder; i < folder.SubFolderEnd; ++i)
      names.push_back(LastComponent(StringDataBase::Find(stringDB, stringDBSize, folders[i].Name)));
    for (uint32_t i = folder.FirstFile; i < folder.FileEnd; ++i)
      names.push_back(StringDataBase::Find(stringDB, stringDBSize, files[i].Name));
    if (!NamesAreUnique(names)) return false;
  }
  return true;
}
