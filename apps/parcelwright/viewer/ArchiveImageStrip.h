#pragma once

#include <QIcon>
#include <QPixmap>

class QTreeWidgetItem;

// The seven 16 x 16 images of the archive tree, side by side in one strip.
class ArchiveImageStrip {
 public:
  enum ArchiveImage {
    Image_TOC,                 // red triangle pointing up
    Image_TOCRight,            // red triangle pointing right
    Image_FolderClosed,
    Image_FolderOpen,
    Image_FileStore,           // blue page
    Image_FileStreamCompress,  // red page
    Image_FileBufferCompress,  // green page
    Image_Count,
  };
  static constexpr int kImageSize = 16;
  // The item data role that holds an item's image number.
  static constexpr int kImageRole = Qt::UserRole;

  // The strip, 112 x 16 pixels, transparent where nothing is drawn.
  static QPixmap Strip();
  // One image of the strip, shown as the selected image when the item is selected.
  static QIcon Icon(ArchiveImage normal, ArchiveImage selected);
  // Gives the item's column the icon and keeps the normal image's number in kImageRole.
  static void SetItemImage(QTreeWidgetItem& item, int column, ArchiveImage normal, ArchiveImage selected);
};
