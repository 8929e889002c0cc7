/*
 * Walks an archive with three nested iterators, m_toc, m_folder and m_file, that keep their place
 * between calls of Step. A step moves to the next folder if the current one is used up, asks the
 * selection, then lets ExtractOneFile stream the contents from m_reader into a new file that is
 * committed at the end. Step keeps the counts from the result, while m_errorText holds the latest
 * problem even after later files succeed. The selection and the TOC folders are consulted file by
 * file, so they should be set before the first step.
 */
#include "filesystem/ArchiveExtraction.h"

#include "filesystem/Archive.h"
#include "host/FileSystem.h"
#include "host/HostFile.h"
#include "host/HostPath.h"
#include "host/NewFile.h"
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
    // Without any folder, m_folder and m_file have nothing to point at, and the flag keeps Step
    // from touching them.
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
  // The folder just entered may be empty; the next call then finds the same end position and moves
  // on from there.
  if (m_file == m_folder.File_end()) return Step_Moved;
  if (m_selection && !m_selection(RelativePath(m_folder, m_file))) {
    ++m_file;
    return Step_Moved;
  }

  m_lastFileName = m_file.GetName();
  const StepResult result = ExtractOneFile(m_folder, m_file);
  // Advances before the result is looked at, so a file that fails is not tried again.
  ++m_file;
  if (result == Step_Failed) {
    ++m_failedCount;
    // Nothing can be written without the destination folder.
    if (!m_destination.IsOpen()) m_finished = true;
    return Step_Failed;
  }
  // A damaged file was written too, so it adds to both counts.
  if (result == Step_Damaged) ++m_damagedCount;
  ++m_extractedCount;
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

ArchiveExtraction::StepResult ArchiveExtraction::Fail(std::string text) {
  m_errorText = std::move(text);
  dbWarning("%s", m_errorText.c_str());
  return Step_Failed;
}

std::string ArchiveExtraction::PlacedPath(const std::string& relativePath) const {
  const uint32_t toc = m_toc.GetIndex();
  // A TOC without an entry in m_tocFolders uses the shared tree: with the single folder "x",
  // data\a.txt becomes x\data\a.txt for TOC 0 and stays data\a.txt for TOC 1.
  return toc < m_tocFolders.size() ? m_tocFolders[toc] + "\\" + relativePath : relativePath;
}

ArchiveExtraction::StepResult ArchiveExtraction::ExtractOneFile(const FolderIterator& folder,
                                                                const FileIterator& file) {
  const std::string relativePath = PlacedPath(RelativePath(folder, file));
  const std::string destination = DestinationPath(relativePath);
  // The destination folder itself is the user's choice and may be reached through links.
  if (!m_destination.IsOpen() &&
      !(host::CreateFolders(m_destinationFolder) && m_destination.Open(m_destinationFolder))) {
    return Fail("Error during extraction, could not open folder '" + m_destinationFolder + "' on disk for writing.");
  }
  if (destination.empty()) {
    return Fail("Error during extraction, file '" + relativePath + "' would lie outside the destination folder.");
  }
  host::NewFile output;
  if (!m_destination.CreateFile(host::ToHostSeparators(relativePath), output)) {
    return Fail("Error during extraction, could not open file '" + destination + "' on disk for writing.");
  }
  host::File& target = output.Contents();
  bool writeFailed = false;
  const ArchiveFileReader::Result result = m_reader.Read(file, [&](const uint8_t* data, size_t size) {
    writeFailed = target.Write(data, size) != int64_t(size);
    return !writeFailed;
  });
  // Checked before the reader's result, because a refused piece can come back as Read_Failed or,
  // from the fallback for damaged streams, as Read_Damaged.
  if (writeFailed) return Fail("Error during extraction, could not write file '" + destination + "' on disk.");
  if (result == ArchiveFileReader::Read_Failed) {
    return Fail("Error during extraction, could not read file '" + relativePath + "' from the archive.");
  }
  // Set after the last write, which would otherwise move the time again, and before the commit
  // gives the file its name.
  target.SetModificationTime(m_reader.GetDataHeader().ModificationTime);
  if (!output.Commit()) {
    return Fail("Error during extraction, could not open file '" + destination + "' on disk for writing.");
  }
  if (result == ArchiveFileReader::Read_Damaged) {
    m_errorText = "File CRC mismatch '" + std::string(file.GetName()) + "'";
    dbWarning("%s", m_errorText.c_str());
    return Step_Damaged;
  }
  return Step_Extracted;
}
