/*
 * Reads the properties of one archive file straight from its table entry. Every getter runs
 * AssertValid first, so an iterator equal to File_end may be compared but not read.
 */
#include "filesystem/FileIterator.h"

#include "filesystem/Archive.h"
#include "platform/Diag.h"

void FileIterator::AssertValid() const {
  dbAssert(m_pArchive && m_pFileEntry);
  dbAssert(m_pFileEntry < m_pArchive->File_end().m_pFileEntry);
}

const char* FileIterator::GetName() const {
  AssertValid();
  return m_pArchive->GetString(m_pFileEntry->Name);
}

uint32_t FileIterator::GetFileSize() const {
  AssertValid();
  return m_pFileEntry->FileLength;
}

uint32_t FileIterator::GetRawFileSize() const {
  AssertValid();
  return m_pFileEntry->StoredLength;
}

uint8_t FileIterator::GetCompressionType() const {
  AssertValid();
  dbAssert(m_pFileEntry->CT == FCT_Store || m_pFileEntry->CT == FCT_StreamCompress ||
           m_pFileEntry->CT == FCT_BufferCompress);
  return m_pFileEntry->CT;
}

uint32_t FileIterator::GetIndex() const {
  AssertValid();
  // Subtracting entry pointers counts entries, not bytes, so the third file gives 2.
  return uint32_t(m_pFileEntry - m_pArchive->File_begin().m_pFileEntry);
}

const FileEntry& FileIterator::GetEntry() const {
  AssertValid();
  return *m_pFileEntry;
}
