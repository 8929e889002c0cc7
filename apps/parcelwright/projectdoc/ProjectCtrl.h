#pragma once

#include <QTreeWidget>
#include <cstdint>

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
  // Delete deletes the selection, as the context menu's Delete does.
  void keyPressEvent(QKeyEvent* event) override;
  // The context item does not outlive the items.
  void ForgetContextItem() { m_contextItem = nullptr; }
  void SetContextItem(QTreeWidgetItem* item) { m_contextItem = item; }
  // The items were made from the model as it now is. Items of an older model hold TOC
  // indexes and paths that may mean something else or nothing: a control acts on them
  // only while this holds.
  bool ShowsCurrentModel() const;
  void MarkModelShown();
  // Runs a command of the context menu or the keyboard on current items only; stale
  // ones are made again instead.
  void RunCommand(int id);

  View* m_view = nullptr;
  Document* m_pDoc = nullptr;
  ArchiveDocInterface* m_pArchiveDoc = nullptr;
  ArchiveMemImage* m_pImage = nullptr;

 private:
  QMenu* m_contextMenu = nullptr;
  QTreeWidgetItem* m_contextItem = nullptr;
  uint64_t m_shownChangeCount = 0;
};
