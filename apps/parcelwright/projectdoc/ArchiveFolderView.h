#pragma once

#include "projectdoc/ProjectView.h"

class ArchiveFolderCtrl;

// The left pane of a project: the tree of TOCs and folders.
class ArchiveFolderView : public ProjectView {
  Q_OBJECT

 public:
  explicit ArchiveFolderView(QWidget* parent = nullptr);

  ArchiveFolderCtrl* GetCtrl() const;
};
