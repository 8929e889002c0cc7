#include "filesystem/PreviousArchive.h"

#include <algorithm>
#include <vector>

#include "filesystem/Archive.h"
#include "host/HostFile.h"

namespace {

constexpr size_t kCopyPieceSize = size_t(1) << 20;

std::string Key(std::string_view tocName, std::string_view path) {
  std::string key(tocName);
  key.push_back('\0');
  key.append(path);
  return key;
}

}  // namespace

std::unique_ptr<PreviousArchive> PreviousArchive::Open(const std::string& path) {
  std::unique_ptr<Archive> archive = OpenArchive(path);
  if (!archive) return nullptr;
  std::unique_ptr<PreviousArchive> previous(new PreviousArchive(std::move(archive)));
  if (previous->m_handle == nullptr) return nullptr;
  return previous;
}

PreviousArchive::PreviousArchive(std::unique_ptr<Archive> archive)
    : m_archive(std::move(archive)), m_handle(m_archive->GetFileHandle()) {
  for (TOCIterator toc = m_archive->TOC_begin(); toc != m_archive->TOC_end(); ++toc) {
    for (FolderIterator folder = toc.Folder_begin(); folder != toc.Folder_end(); ++folder) {
      const std::string folderName = folder.GetName();
      for (FileIterator file = folder.File_begin(); file != folder.File_end(); ++file) {
        const std::string path = folderName.empty() ? file.GetName() : folderName + "\\" + file.GetName();
        m_files.emplace(Key(toc.GetName(), path), file);
      }
    }
  }
}

PreviousArchive::~PreviousArchive() {
  if (m_handle != nullptr) m_archive->ReleaseFileHandle(m_handle);
}

const FileIterator* PreviousArchive::Find(std::string_view tocName, std::string_view path) const {
  const auto found = m_files.find(Key(tocName, path));
  return found == m_files.end() ? nullptr : &found->second;
}

bool PreviousArchive::IsIntact() { return m_archive->FileHashMatches(); }

bool PreviousArchive::ReadCRC(const FileIterator& file, uint32_t& crc) {
  FileDataHeader dataHeader;
  if (!m_archive->ReadFileDataHeader(file, dataHeader)) return false;
  crc = dataHeader.CRC;
  return true;
}

bool PreviousArchive::CopyStored(const FileIterator& file, const std::function<bool(const uint8_t*, size_t)>& sink) {
  const uint64_t start = uint64_t(m_archive->GetHeader().DataOffset) + file.GetEntry().DataOffset;
  const uint32_t length = file.GetRawFileSize();
  std::vector<uint8_t> piece(std::min<size_t>(kCopyPieceSize, std::max<uint32_t>(length, 1)));
  for (uint64_t done = 0; done < length;) {
    const size_t want = size_t(std::min<uint64_t>(piece.size(), length - done));
    if (m_handle->ReadAt(piece.data(), want, start + done) != int64_t(want) || !sink(piece.data(), want)) return false;
    done += want;
  }
  return true;
}
