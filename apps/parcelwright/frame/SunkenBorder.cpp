/*
 * Draws a sunken frame as two nested one-pixel edges, each shaded dark at the top left and light
 * at the bottom right.
 */
#include "frame/SunkenBorder.h"

#include <QPainter>
#include <QPalette>
#include <QRect>

namespace {

// Top and left in one colour, bottom and right in the other.
void DrawEdge(QPainter& painter, const QRect& rect, const QColor& topLeft, const QColor& bottomRight) {
  painter.setPen(topLeft);
  painter.drawLine(rect.topLeft(), rect.topRight());
  painter.drawLine(rect.topLeft(), rect.bottomLeft());
  // Drawn second, so the bottom-left and top-right corner pixels take this colour.
  painter.setPen(bottomRight);
  painter.drawLine(rect.bottomLeft(), rect.bottomRight());
  painter.drawLine(rect.topRight(), rect.bottomRight());
}

}  // namespace

void DrawSunkenBorder(QPainter& painter, const QRect& rect, const QPalette& colours) {
  DrawEdge(painter, rect, colours.color(QPalette::Dark), colours.color(QPalette::Light));
  // The inner edge lies one pixel further in.
  DrawEdge(painter, rect.adjusted(1, 1, -1, -1), colours.color(QPalette::Shadow), colours.color(QPalette::Button));
}
