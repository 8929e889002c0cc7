#include "frame/FrameClientArea.h"

#include <QPainter>
#include <QVBoxLayout>

#include "platform/Diag.h"

namespace {

// Top and left in one colour, bottom and right in the other.
void DrawEdge(QPainter& painter, const QRect& rect, const QColor& topLeft, const QColor& bottomRight) {
  painter.setPen(topLeft);
  painter.drawLine(rect.topLeft(), rect.topRight());
  painter.drawLine(rect.topLeft(), rect.bottomLeft());
  painter.setPen(bottomRight);
  painter.drawLine(rect.bottomLeft(), rect.bottomRight());
  painter.drawLine(rect.topRight(), rect.bottomRight());
}

}  // namespace

FrameClientArea::FrameClientArea(QWidget* parent) : QWidget(parent), m_background(palette().color(QPalette::Window)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
}

void FrameClientArea::SetPane(QWidget* pane) {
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
  const QPalette& colours = palette();
  const QRect outer = rect();
  DrawEdge(painter, outer, colours.color(QPalette::Dark), colours.color(QPalette::Light));
  DrawEdge(painter, outer.adjusted(1, 1, -1, -1), colours.color(QPalette::Shadow), colours.color(QPalette::Button));
}
