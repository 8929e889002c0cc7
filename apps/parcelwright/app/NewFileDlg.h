#pragma once

#include <QDialog>
#include <span>
#include <string>

class QLabel;
class QListWidget;

// File New: the list of document types that can be created, with a description of
// the selected one. OK hands back the chosen type name (empty without a selection).
class NewFileDlg : public QDialog {
  Q_OBJECT

 public:
  struct NewFileType {
    const char* displayName;
    const char* description;
    const char* typeName;
  };
  static std::span<const NewFileType> NewFileTypes();

  explicit NewFileDlg(QWidget* parent = nullptr);

  const std::string& GetChosenType() const { return m_chosenType; }
  QListWidget* GetTypeList() const { return m_list; }
  QLabel* GetDescription() const { return m_description; }

  void accept() override;

 private:
  void ShowDescription();

  QListWidget* m_list;
  QLabel* m_description;
  std::string m_chosenType;
};
