#pragma once

#include <QTreeWidget>

class ArchiveDocInterface;
class ArchiveMemImage;
class Document;
class QMenu;
class UpdateHint;
class View;

// Base of the project's folder tree and file list: the document they show, reached
// through its ArchiveDocInterface, and a context menu that remembers the item it was
// opened on.
class ProjectCtrl : public QTreeWidget {
  Q_OBJECT

 public:
  explicit ProjectCtrl(QWidget* parent = nullptr);

  // Called once by the view that holds the control.
  void SetDocument(View* view, Document* pDoc, ArchiveDocInterface* pArchiveDoc);
  virtual void OnUpdate(int hint, UpdateHint* object) = 0;
  virtual void OnContextCommand(int id) = 0;

  // Remembers the item at pos (viewport coordinates; none on empty space) and shows
  // the context menu there.
  void OpenContextMenu(const QPoint& pos);
  QMenu* GetContextMenu() const { return m_contextMenu; }
  QTreeWidgetItem* GetContextItem() const { return m_contextItem; }

 protected:
  // The context menu's resource, from the document.
  virtual int ContextMenuId(const ArchiveDocInterface& archiveDoc) const = 0;
  void contextMenuEvent(QContextMenuEvent* event) override;
  // The context item does not outlive the items.
  void ForgetContextItem() { m_contextItem = nullptr; }

  View* m_view = nullptr;
  Document* m_pDoc = nullptr;
  ArchiveDocInterface* m_pArchiveDoc = nullptr;
  ArchiveMemImage* m_pImage = nullptr;

 private:
  QMenu* m_contextMenu = nullptr;
  QTreeWidgetItem* m_contextItem = nullptr;
};
