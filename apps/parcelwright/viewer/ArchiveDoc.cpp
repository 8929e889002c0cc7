/*
 * Opens an archive from a path and owns it until the document is destroyed. If opening fails, the
 * cause is shown and no archive is held, so GetArchive needs a successful OnOpenDocument first.
 */
#include "viewer/ArchiveDoc.h"

#include <cstddef>

#include "filesystem/Archive.h"
#include "frame/Application.h"
#include "platform/Diag.h"
#include "platform/PathProblem.h"

ArchiveDoc::ArchiveDoc() = default;

// Defined here because the header only declares Archive, and unique_ptr needs the full type to
// delete it.
ArchiveDoc::~ArchiveDoc() = default;

bool ArchiveDoc::OnOpenDocument(const std::string& path) {
  dbAssert(m_pArchive == NULL);
  ArchiveOpenError error;
  m_pArchive = OpenArchive(path, &error);
  if (!m_pArchive) {
    Application::Instance()->ShowMessage(WithCause("Error loading archive.", error.Text()));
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
