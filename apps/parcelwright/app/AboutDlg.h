#pragma once

#include <QDialog>

// Help About: the program icon, its name and version, and OK.
class AboutDlg : public QDialog {
  Q_OBJECT

 public:
  static constexpr const char* kVersionText = "Parcelwright Version 1.01";

  explicit AboutDlg(QWidget* parent = nullptr);
};
