/*
 * Turns one table entry into its strings, and its stored index ranges into folder and file
 * iterators obtained from the archive. Accessors run AssertValid first.
 */
#include "filesystem/TOCIterator.h"

#include "filesystem/Archive.h"
#include "platform/Diag.h"

void TOCIterator::AssertValid() const {
  dbAssert(m_pArchive && m_pTOCEntry);
  // An iterator equal to TOC_end fails here: it may be compared, but not asked for data.
  dbAssert(m_pTOCEntry < m_pArchive->TOC_end().m_pTOCEntry);
}

const char* TOCIterator::GetName() const {
  AssertValid();
  return m_pTOCEntry->Name;
}

const char* TOCIterator::GetAlias() const {
  AssertValid();
  return m_pTOCEntry->Alias;
}

FolderIterator TOCIterator::Folder_begin() const {
  AssertValid();
  return m_pArchive->FolderAt(m_pTOCEntry->FirstFolder);
}

FolderIterator TOCIterator::Folder_end() const {
  AssertValid();
  return m_pArchive->FolderAt(m_pTOCEntry->FolderEnd);
}

FileIterator TOCIterator::File_begin() const {
  AssertValid();
  return m_pArchive->FileAt(m_pTOCEntry->FirstFile);
}

FileIterator TOCIterator::File_end() const {
  AssertValid();
  return m_pArchive->FileAt(m_pTOCEntry->FileEnd);
}

uint32_t TOCIterator::GetIndex() const {
  AssertValid();
  // Pointer subtraction counts entries, not bytes, so the third entry gives 2.
  return uint32_t(m_pTOCEntry - m_pArchive->TOC_begin().m_pTOCEntry);
}
