#pragma once

#include <QDialog>
#include <string>

class QLineEdit;

// The archive's name, at most kNameLimit characters, with OK and Cancel.
class ArchiveNameDlg : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kNameLimit = 63;

  explicit ArchiveNameDlg(const std::string& name, QWidget* parent = nullptr);

  std::string GetName() const;
  QLineEdit* GetNameEdit() const { return m_name; }

 private:
  QLineEdit* m_name;
};
