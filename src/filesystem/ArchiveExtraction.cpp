#include "filesystem/ArchiveExtraction.h"

#include "filesystem/Archive.h"
#include "host/FileSystem.h"
#include "host/HostFile.h"
#include "host/HostPath.h"
#include "platform/Diag.h"

namespace {

// The next TOC from toc on (toc included) that has folders; TOC_end when none has.
TOCIterator TOCWithFolders(const Archive& archive, TOCIterator toc) {
  while (toc != archive.TOC_end() && toc.Folder_begin() == toc.Folder_end()) ++toc;
  return toc;
}

}  // namespace

ArchiveExtraction::ArchiveExtraction(Archive& archive, std::string destinationFolder)
    : m_archive(archive), m_destinationFolder(std::move(destinationFolder)), m_reader(archive) {
  m_toc = TOCWithFolders(archive, archive.TOC_begin());
  if (m_toc == archive.TOC_end()) {
    m_finished = true;
    return;
  }
  m_folder = m_toc.Folder_begin();
  m_file = m_folder.File_begin();
}

uint32_t ArchiveExtraction::GetTotalCount() const { return m_archive.GetFileCount(); }

ArchiveExtraction::StepResult ArchiveExtraction::Step() {
  if (m_finished) return Step_Finished;
  if (m_file == m_folder.File_end()) {
    ++m_folder;
    if (m_folder == m_toc.Folder_end()) {
      ++m_toc;
      m_toc = TOCWithFolders(m_archive, m_toc);
      if (m_toc == m_archive.TOC_end()) {
        m_finished = true;
        return Step_Finished;
      }
      m_folder = m_toc.Folder_begin();
    }
    m_file = m_folder.File_begin();
  }
  if (m_file == m_folder.File_end()) return Step_Moved;

  m_lastFileName = m_file.GetName();
  const StepResult result = ExtractOneFile(m_folder, m_file);
  if (result == Step_Failed) {
    m_finished = true;
    return Step_Failed;
  }
  if (result == Step_Damaged) ++m_damagedCount;
  ++m_extractedCount;
  ++m_file;
  return result;
}

std::string ArchiveExtraction::RelativePath(const FolderIterator& folder, const FileIterator& file) {
  const std::string folderName = folder.GetName();
  return folderName + (folderName.empty() ? "" : "\\") + file.GetName();
}

std::string ArchiveExtraction::DestinationPath(const std::string& relativePath) const {
  const std::string path = host::JoinPath(m_destinationFolder, host::ToHostSeparators(relativePath));
  return host::IsInsideFolder(path, m_destinationFolder) ? path : std::string();
}

bool ArchiveExtraction::Fail(std::string text) {
  m_errorText = std::move(text);
  dbWarning("%s", m_errorText.c_str());
  return false;
}

bool ArchiveExtraction::MakeFolderFor(const std::string& destination) {
  const std::string folder = host::FolderOf(destination);
  if (folder.empty() || m_madeFolders.count(folder) > 0) return true;
  // Below a folder made already, one level is all that can be missing.
  const std::string parent = host::FolderOf(std::string_view(folder).substr(0, folder.size() - 1));
  const bool made = m_madeFolders.count(parent) > 0 ? host::CreateFolder(folder) : host::CreateFolders(folder);
  if (!made) return false;
  m_madeFolders.insert(folder);
  return true;
}

ArchiveExtraction::StepResult ArchiveExtraction::ExtractOneFile(const FolderIterator& folder,
                                                                const FileIterator& file) {
  const std::string relativePath = RelativePath(folder, file);
  const std::string destination = DestinationPath(relativePath);
  if (destination.empty()) {
    Fail("Error during extraction, file '" + relativePath + "' would lie outside the destination folder.");
    return Step_Failed;
  }
  host::File target;
  if (!MakeFolderFor(destination) || target.Open(destination, host::Disposition::CreateWrite) != host::OpenResult::Ok) {
    Fail("Error during extraction, could not open file '" + destination + "' on disk for writing.");
    return Step_Failed;
  }
  bool writeFailed = false;
  const ArchiveFileReader::Result result = m_reader.Read(file, [&](const uint8_t* data, size_t size) {
    writeFailed = target.Write(data, size) != int64_t(size);
    return !writeFailed;
  });
  if (writeFailed) {
    Fail("Error during extraction, could not write file '" + destination + "' on disk.");
    return Step_Failed;
  }
  if (result == ArchiveFileReader::Read_Failed) {
    Fail("Error during extraction, could not read file '" + relativePath + "' from the archive.");
    return Step_Failed;
  }
  target.SetModificationTime(m_reader.GetDataHeader().ModificationTime);
  if (result == ArchiveFileReader::Read_Damaged) {
    m_errorText = "File CRC mismatch '" + std::string(file.GetName()) + "'";
    dbWarning("%s", m_errorText.c_str());
    return Step_Damaged;
  }
  return Step_Extracted;
}
