#pragma once

#include "package/ExtractorDisplay.h"
#include "package/UnparcelSession.h"

#include <QDialog>

#include <string>

class ExtractorQuestions;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

// The extractor's one window. What it decides is the session's; the dialog shows
// the package, forwards the commands and shows the session's progress.
class UnparcelDialog : public QDialog, public ExtractorDisplay {
  Q_OBJECT

 public:
  explicit UnparcelDialog(ExtractorQuestions& questions);

  // Reads the package appended to packagePath and fills the window; false when the
  // user has been told why it cannot be read.
  bool Initialize(const std::u16string& packagePath);
  const UnparcelSession& Session() const { return m_session; }

  void ShowLog(const std::string& log) override;
  void SetStatusLine(const std::string& text) override;
  void SetInfoLabel(const std::string& text) override;
  void SetProgress(int percent, const std::string& text) override;
  void ShowExtracting() override;
  void ShowFinished() override;
  void EndExtracting() override;
  void ProcessPendingEvents() override;

  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void InitControls();
  void OnBrowse();
  void OnExtract();
  void OpenLink();
  void UpdateExtractButton();

  UnparcelSession m_session;
  QLabel* m_title;
  QLabel* m_subtitle;
  QLabel* m_link;
  QLabel* m_status;
  QLineEdit* m_destination;
  QPushButton* m_browse;
  QProgressBar* m_progress;
  QLabel* m_percent;
  QLabel* m_infoLabel;
  QPlainTextEdit* m_info;
  QCheckBox* m_agreement;
  QPushButton* m_cancel;
  QPushButton* m_extract;
  QPushButton* m_finish;
};
