/*
 * Sets up the archive's tree; with uniform row heights Qt need not measure every row.
 */
#include "viewer/TreeCtrl.h"

#include <QHeaderView>

TreeCtrl::TreeCtrl(QWidget* parent) : QTreeWidget(parent) {
  setHeaderHidden(true);
  setColumnCount(1);
  setIconSize(QSize(16, 16));
  setRootIsDecorated(true);
  setUniformRowHeights(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
}
