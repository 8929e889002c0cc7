#pragma once

#include "frame/View.h"

class ArchiveDoc;
class ArchiveViewDlg;
class FolderIterator;
class QTreeWidgetItem;
class TreeCtrl;

// The archive document's view: inside a sunken border, the tree of TOCs, folders
// and files above the statistics panel. Handles Test Archive, Extract Archive and Make
// Project; Save and Save As are disabled while it is shown.
class ArchiveView : public View {
  Q_OBJECT

 public:
  static constexpr int kStatsHeight = 105;

  ArchiveView();

  bool OnCreate() override;
  void OnUpdate(View* sender, int hint, UpdateHint* object) override;

  bool OnCommand(int id) override;
  bool OnUpdateCommand(int id, bool& enabled) override;
  void OnTestArchive();
  void OnExtractArchive();
  // Make Project: the archive's files and a project that builds it again, in a folder
  // the user chooses; the project then replaces the archive in the window.
  void OnMakeProject();

  TreeCtrl* GetTree() const { return m_tree; }
  ArchiveViewDlg* GetStatsPanel() const { return m_stats; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  // The sunken border around the parts; they cover the rest.
  void paintEvent(QPaintEvent* event) override;

 private:
  ArchiveDoc* GetArchiveDoc() const;
  void FillFolderItems(const FolderIterator& folder, QTreeWidgetItem* parent);

  TreeCtrl* m_tree = nullptr;
  ArchiveViewDlg* m_stats = nullptr;
};
