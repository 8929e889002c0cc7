#pragma once

#include <QTreeWidget>

// The archive's tree: no header, one column, 16 x 16 images.
class TreeCtrl : public QTreeWidget {
  Q_OBJECT

 public:
  explicit TreeCtrl(QWidget* parent = nullptr);
};
