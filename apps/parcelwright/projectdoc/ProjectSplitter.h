#pragma once

#include <QSplitter>

// The project's two panes side by side. The tree takes a third of the width, however
// late the window gets its size, until the user moves the divider; where the user
// left it is kept for the next project and the next run.
class ProjectSplitter : public QSplitter {
  Q_OBJECT

 public:
  explicit ProjectSplitter(QWidget* parent = nullptr);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  bool m_moved = false;
};
