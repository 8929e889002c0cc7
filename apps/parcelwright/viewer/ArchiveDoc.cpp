#include "viewer/ArchiveDoc.h"

#include <cstddef>

#include "filesystem/Archive.h"
#include "frame/Application.h"
#include "platform/Diag.h"

ArchiveDoc::ArchiveDoc() = default;

ArchiveDoc::~ArchiveDoc() = default;

bool ArchiveDoc::OnOpenDocument(const std::string& path) {
  dbAssert(m_pArchive == NULL);
  m_pArchive = OpenArchive(path);
  if (!m_pArchive) {
    Application::Instance()->ShowMessage("Error loading archive.");
    return false;
  }
  return true;
}

bool ArchiveDoc::OnSaveDocument(const std::string&) {
  // The view disables Save and Save As.
  dbBreak();
}

Archive& ArchiveDoc::GetArchive() const {
  dbAssert(m_pArchive);
  return *m_pArchive;
}
