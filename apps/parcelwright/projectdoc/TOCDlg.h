#pragma once

#include <QDialog>
#include <string>

class QLineEdit;
class QPushButton;
class QVBoxLayout;

// The three texts of a table of contents as the dialogs take them in.
struct TOCFields {
  std::string name;
  std::string alias;
  std::string rootPath;
};

// A table of contents' name, alias and root folder, with a Browse button for the
// root folder. The fields are not checked here: the model checks what it is given.
class TOCDlg : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kNameLimit = 63;
  static constexpr int kAliasLimit = 63;
  static constexpr int kRootLimit = 255;

  TOCFields GetFields() const;

  QLineEdit* GetNameEdit() const { return m_name; }
  QLineEdit* GetAliasEdit() const { return m_alias; }
  QLineEdit* GetRootEdit() const { return m_root; }
  QPushButton* GetBrowseButton() const { return m_browse; }

 protected:
  TOCDlg(const std::string& caption, const TOCFields& fields, QWidget* parent);

  virtual void OnBrowse() = 0;
  void SetRootPath(const std::string& path);
  // Places a widget of a derived dialog between the fields and the buttons.
  void AddBelowFields(QWidget* widget);

 private:
  QLineEdit* m_name;
  QLineEdit* m_alias;
  QLineEdit* m_root;
  QPushButton* m_browse;
  QVBoxLayout* m_layout;
};
