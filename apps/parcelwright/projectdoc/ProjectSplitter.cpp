/*
 * Sizes the two panes on each resize until the user drags the divider, whose position is stored in
 * the layout settings.
 */
#include "projectdoc/ProjectSplitter.h"

#include <algorithm>

#include "frame/LayoutSettings.h"

namespace {

constexpr char kTreeWidthKey[] = "project/treeWidth";

}  // namespace

ProjectSplitter::ProjectSplitter(QWidget* parent) : QSplitter(Qt::Horizontal, parent) {
  setChildrenCollapsible(false);
  connect(this, &QSplitter::splitterMoved, this, [this](int position) {
    m_moved = true;
    LayoutSettings().setValue(kTreeWidthKey, position);
  });
}

void ProjectSplitter::resizeEvent(QResizeEvent* event) {
  QSplitter::resizeEvent(event);
  // Before both panes are in, there is nothing to divide.
  if (m_moved || count() != 2) return;
  const int total = width() - handleWidth();
  const int remembered = LayoutSettings().value(kTreeWidthKey, 0).toInt();
  // A remembered divider never leaves the list less than a third.
  const int tree = remembered > 0 ? std::min(remembered, total * 2 / 3) : width() / 3;
  // With a total of 900, a remembered 800 is cut to 600, leaving 300 for the list.
  setSizes({tree, total - tree});
}
