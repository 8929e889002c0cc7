#include "projectdoc/ProjectCtrl.h"

#include <QContextMenuEvent>
#include <QMenu>

#include "frame/ContextMenu.h"
#include "platform/Diag.h"
#include "projectdoc/ArchiveDocInterface.h"

ProjectCtrl::ProjectCtrl(QWidget* parent) : QTreeWidget(parent) {
  setIconSize(QSize(16, 16));
  setUniformRowHeights(true);
  setSortingEnabled(false);
}

void ProjectCtrl::SetDocument(View* view, Document* pDoc, ArchiveDocInterface* pArchiveDoc) {
  dbAssert(pDoc);
  dbAssert(pArchiveDoc);
  m_view = view;
  m_pDoc = pDoc;
  m_pArchiveDoc = pArchiveDoc;
  m_pImage = &pArchiveDoc->GetArchiveImage();
  m_contextMenu = CreateContextMenu(ContextMenuId(*pArchiveDoc), this, [this](int id) { OnContextCommand(id); });
}

void ProjectCtrl::OpenContextMenu(const QPoint& pos) {
  m_contextItem = itemAt(pos);
  m_contextMenu->popup(viewport()->mapToGlobal(pos));
}

void ProjectCtrl::contextMenuEvent(QContextMenuEvent* event) {
  // From the keyboard the menu opens where the mouse is.
  const QPoint pos = event->reason() == QContextMenuEvent::Mouse ? event->pos()
                                                                 : viewport()->mapFromGlobal(QCursor::pos());
  OpenContextMenu(pos);
  event->accept();
}
