/*
 * Holds one pane that fills the area through a layout without margins, and paints the background
 * itself while there is no pane.
 */
#include "frame/FrameClientArea.h"

#include <QPainter>
#include <QVBoxLayout>

#include "frame/SunkenBorder.h"
#include "platform/Diag.h"

FrameClientArea::FrameClientArea(QWidget* parent) : QWidget(parent), m_background(palette().color(QPalette::Window)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
}

void FrameClientArea::SetPane(QWidget* pane) {
  // The guarded pointer turns null when the pane is destroyed, so a new pane can be set without
  // clearing the old one first.
  dbAssert(m_pane == nullptr && pane != nullptr);
  m_pane = pane;
  layout()->addWidget(pane);
  update();
}

void FrameClientArea::SetBackground(const QColor& colour) {
  m_background = colour;
  update();
}

void FrameClientArea::paintEvent(QPaintEvent*) {
  if (m_pane != nullptr) return;
  QPainter painter(this);
  painter.fillRect(rect(), m_background);
  DrawSunkenBorder(painter, rect(), palette());
}
