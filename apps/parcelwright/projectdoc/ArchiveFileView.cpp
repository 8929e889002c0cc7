/*
 * Hosts the file list as a project view and fits its columns once the base view is created.
 */
#include "projectdoc/ArchiveFileView.h"

#include "projectdoc/ArchiveFileCtrl.h"

ArchiveFileView::ArchiveFileView(QWidget* parent) : ProjectView(new ArchiveFileCtrl, parent) {
  // The list covers the whole view.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

bool ArchiveFileView::OnCreate() {
  if (!ProjectView::OnCreate()) return false;
  GetCtrl()->FitColumns();
  return true;
}

// The cast relies on the constructor having passed an ArchiveFileCtrl.
ArchiveFileCtrl* ArchiveFileView::GetCtrl() const { return static_cast<ArchiveFileCtrl*>(m_ctrl); }
