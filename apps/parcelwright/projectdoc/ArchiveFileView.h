#pragma once

#include "projectdoc/ProjectView.h"

class ArchiveFileCtrl;

// The right pane of a project: the list of the selected folder's content.
class ArchiveFileView : public ProjectView {
  Q_OBJECT

 public:
  explicit ArchiveFileView(QWidget* parent = nullptr);

  // Also sizes the list's columns, which follow the list's width from then on.
  bool OnCreate() override;
  ArchiveFileCtrl* GetCtrl() const;
};
