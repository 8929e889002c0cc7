/*
 * Routes menu choices and the Delete key through RunCommand, which compares the model's change
 * count with the one noted by MarkModelShown before it lets a derived control act.
 */
#include "projectdoc/ProjectCtrl.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>

#include "frame/CommandIds.h"
#include "frame/ContextMenu.h"
#include "platform/Diag.h"
#include "project/ArchiveMemImage.h"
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
  // Not possible in the constructor: the menu id comes from a virtual method and needs the
  // document.
  m_contextMenu = CreateContextMenu(ContextMenuId(*pArchiveDoc), this, [this](int id) { RunCommand(id); });
}

bool ProjectCtrl::ShowsCurrentModel() const { return m_pImage->GetChangeCount() == m_shownChangeCount; }

void ProjectCtrl::MarkModelShown() { m_shownChangeCount = m_pImage->GetChangeCount(); }

// If the tree was marked at count 7 and the model is now at 8, the command is dropped and the
// views are rebuilt. The context item is forgotten first, since a rebuild replaces the items.
void ProjectCtrl::RunCommand(int id) {
  if (!ShowsCurrentModel()) {
    ForgetContextItem();
    m_pArchiveDoc->RebuildViews();
    return;
  }
  OnContextCommand(id);
}

void ProjectCtrl::keyPressEvent(QKeyEvent* event) {
  // Delete with a modifier, such as Shift, goes to the base class.
  if (event->key() != Qt::Key_Delete || event->modifiers() != Qt::NoModifier) {
    QTreeWidget::keyPressEvent(event);
    return;
  }
  SetContextItem(currentItem());
  RunCommand(Command_Delete);
  event->accept();
}

void ProjectCtrl::OpenContextMenu(const QPoint& pos) {
  m_contextItem = itemAt(pos);
  // popup returns at once, so the command arrives later and needs the remembered item.
  m_contextMenu->popup(viewport()->mapToGlobal(pos));
}

void ProjectCtrl::contextMenuEvent(QContextMenuEvent* event) {
  // From the keyboard the menu opens where the mouse is.
  const QPoint pos = event->reason() == QContextMenuEvent::Mouse ? event->pos()
                                                                 : viewport()->mapFromGlobal(QCursor::pos());
  OpenContextMenu(pos);
  event->accept();
}
