#pragma once

#include "frame/View.h"

class ProjectCtrl;

// A pane of the project document: one control over the whole view, which gets every
// update unchanged.
class ProjectView : public View {
  Q_OBJECT

 public:
  // The document must offer ArchiveDocInterface.
  bool OnCreate() override;
  void OnUpdate(View* sender, int hint, UpdateHint* object) override;

 protected:
  ProjectView(ProjectCtrl* ctrl, QWidget* parent);

  ProjectCtrl* m_ctrl;
};
