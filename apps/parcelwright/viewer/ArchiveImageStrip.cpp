/*
 * Draws the icons of the archive tree in code and hands them out as QIcons. Strip() paints each
 * image into its own square of one transparent pixmap, at an x offset of the enum value times
 * kImageSize. Icon() cuts two squares out of a strip that it keeps for later calls, and
 * SetItemImage() puts the result on a tree item. The enum's order therefore decides both the place
 * in the strip and the number stored on the item.
 */
#include "viewer/ArchiveImageStrip.h"

#include <QPainter>
#include <QPolygon>
#include <QTreeWidgetItem>

namespace {

void DrawTriangle(QPainter& painter, const QPolygon& corners) {
  painter.setPen(QColor(128, 0, 0));
  painter.setBrush(QColor(220, 40, 40));
  painter.drawPolygon(corners);
}

void DrawFolder(QPainter& painter, bool open) {
  const QColor outline(150, 110, 20);
  painter.setPen(outline);
  painter.setBrush(QColor(230, 180, 60));
  painter.drawPolygon(QPolygon({QPoint(1, 3), QPoint(6, 3), QPoint(7, 5), QPoint(14, 5), QPoint(14, 13), QPoint(1, 13)}));
  painter.setBrush(QColor(250, 215, 110));
  if (open) {
    painter.drawPolygon(QPolygon({QPoint(3, 7), QPoint(15, 7), QPoint(13, 13), QPoint(1, 13)}));
  } else {
    // drawRect's outline reaches one pixel past the width and height given, so this front ends at
    // x 14 and y 13, the corner of the back drawn above.
    painter.drawRect(1, 6, 13, 7);
  }
}

void DrawPage(QPainter& painter, const QColor& colour) {
  painter.setPen(colour.darker(130));
  painter.setBrush(colour.lighter(185));
  painter.drawPolygon(QPolygon({QPoint(3, 1), QPoint(10, 1), QPoint(13, 4), QPoint(13, 14), QPoint(3, 14)}));
  painter.drawPolyline(QPolygon({QPoint(10, 1), QPoint(10, 4), QPoint(13, 4)}));
  painter.setPen(colour);
  for (int y = 6; y <= 12; y += 2) painter.drawLine(5, y, 11, y);
}

}  // namespace

QPixmap ArchiveImageStrip::Strip() {
  QPixmap strip(kImageSize * Image_Count, kImageSize);
  strip.fill(Qt::transparent);
  QPainter painter(&strip);
  const auto at = [&painter](int image) {
    // translate() adds to the current transform, so without the reset Image_FolderClosed, number
    // 2, would land at 0 + 16 + 32 = 48 instead of 32.
    painter.resetTransform();
    painter.translate(image * kImageSize, 0);
  };
  at(Image_TOC);
  DrawTriangle(painter, QPolygon({QPoint(2, 13), QPoint(8, 2), QPoint(14, 13)}));
  at(Image_TOCRight);
  DrawTriangle(painter, QPolygon({QPoint(3, 2), QPoint(14, 8), QPoint(3, 14)}));
  at(Image_FolderClosed);
  DrawFolder(painter, false);
  at(Image_FolderOpen);
  DrawFolder(painter, true);
  at(Image_FileStore);
  DrawPage(painter, QColor(30, 70, 200));
  at(Image_FileStreamCompress);
  DrawPage(painter, QColor(200, 30, 30));
  at(Image_FileBufferCompress);
  DrawPage(painter, QColor(20, 150, 40));
  return strip;
}

QIcon ArchiveImageStrip::Icon(ArchiveImage normal, ArchiveImage selected) {
  // Painted on the first call and then shared. A QPixmap needs the GUI application object, so the
  // first call must come after that exists.
  static const QPixmap strip = Strip();
  const auto image = [](ArchiveImage index) { return strip.copy(index * kImageSize, 0, kImageSize, kImageSize); };
  QIcon icon;
  icon.addPixmap(image(normal), QIcon::Normal);
  icon.addPixmap(image(selected), QIcon::Selected);
  return icon;
}

void ArchiveImageStrip::SetItemImage(QTreeWidgetItem& item, int column, ArchiveImage normal, ArchiveImage selected) {
  item.setIcon(column, Icon(normal, selected));
  item.setData(column, kImageRole, int(normal));
}
