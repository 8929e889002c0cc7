/*
 * Walks an archive's folder table by combining an entry pointer with the archive that resolves its
 * indices into names and further iterators.
 */
#include "filesystem/FolderIterator.h"

#include "filesystem/Archive.h"
#include "platform/Diag.h"

void FolderIterator::AssertValid() const {
  dbAssert(m_pArchive && m_pFolderEntry);
  // An end iterator may be compared but not read from, so it fails here.
  dbAssert(m_pFolderEntry < m_pArchive->Folder_end().m_pFolderEntry);
}

const char* FolderIterator::GetName() const {
  AssertValid();
  return m_pArchive->GetString(m_pFolderEntry->Name);
}

FolderIterator FolderIterator::Folder_begin() const {
  AssertValid();
  // FirstSubFolder and SubFolderEnd bound a half-open range; equal values mean no subfolders.
  return m_pArchive->FolderAt(m_pFolderEntry->FirstSubFolder);
}

FolderIterator FolderIterator::Folder_end() const {
  AssertValid();
  return m_pArchive->FolderAt(m_pFolderEntry->SubFolderEnd);
}

FileIterator FolderIterator::File_begin() const {
  AssertValid();
  return m_pArchive->FileAt(m_pFolderEntry->FirstFile);
}

FileIterator FolderIterator::File_end() const {
  AssertValid();
  return m_pArchive->FileAt(m_pFolderEntry->FileEnd);
}

uint32_t FolderIterator::GetIndex() const {
  AssertValid();
  // Pointer subtraction counts entries, not bytes.
  return uint32_t(m_pFolderEntry - m_pArchive->Folder_begin().m_pFolderEntry);
}
