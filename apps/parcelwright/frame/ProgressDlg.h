#pragma once

#include <memory>
#include <string>

#include "frame/IdleProcessDlg.h"

class QLabel;
class QProgressBar;
class QPushButton;
class WaitCursor;

// The standard progress window: a bar, a counter, a status line, "Ok" (enabled
// once the steps are done) and "Cancel". A concrete operation supplies the steps
// and the begin and end hooks.
class ProgressDlg : public IdleProcessDlg {
  Q_OBJECT

 public:
  static constexpr int kProgressRange = 10000;

  explicit ProgressDlg(QWidget* parent = nullptr);
  ~ProgressDlg() override;

  // The modal run, then OnProgressEnd with whether it ended with OK.
  int DoModal() override;
  // Escape and the close box cancel only while Cancel is enabled; once the work is
  // complete and cannot be cancelled, they end the dialog as OK does.
  void reject() override;

  // Bar position: fraction of the range, truncated toward zero.
  void SetProgress(float fraction);
  void SetStatusText(const std::string& text);
  void SetCounterText(const std::string& text);
  void SetDialogCaption(const std::string& text);

  QProgressBar* GetProgressBar() const { return m_bar; }
  QLabel* GetCounterLabel() const { return m_counter; }
  QLabel* GetStatusLabel() const { return m_status; }
  QPushButton* GetOkButton() const { return m_ok; }
  QPushButton* GetCancelButton() const { return m_cancel; }

 protected:
  // Called at the end of the dialog's initialisation.
  virtual void OnProgressBegin();
  // Called after the modal run.
  virtual void OnProgressEnd(bool ok);

  void OnInitDialog() override;
  // Renews the busy cursor; a derived step calls it first.
  bool OnProcessStep() override;
  // Enables "Ok"; a derived version must call it.
  void OnProcessDone() override;

 private:
  QLabel* m_counter;
  QProgressBar* m_bar;
  QLabel* m_status;
  QPushButton* m_ok;
  QPushButton* m_cancel;
  std::unique_ptr<WaitCursor> m_busyCursor;
};
