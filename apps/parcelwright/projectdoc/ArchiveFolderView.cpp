/*
 * Makes the tree control itself and passes it to ProjectView, so GetCtrl can downcast m_ctrl
 * without a check.
 */
#include "projectdoc/ArchiveFolderView.h"

#include "projectdoc/ArchiveFolderCtrl.h"

ArchiveFolderView::ArchiveFolderView(QWidget* parent) : ProjectView(new ArchiveFolderCtrl, parent) {}

ArchiveFolderCtrl* ArchiveFolderView::GetCtrl() const { return static_cast<ArchiveFolderCtrl*>(m_ctrl); }
