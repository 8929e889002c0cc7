#pragma once

#include <QSettings>

// Where the window's layout (size, panes, columns) is kept between runs, per user.
class LayoutSettings : public QSettings {
 public:
  LayoutSettings() : QSettings(QStringLiteral("parcelwright"), QStringLiteral("layout")) {}
};
