#pragma once

#include <QDialog>

// A modal dialog that performs a long operation in small steps between its event
// handling, on the main thread. Each pass of its loop handles the pending events,
// runs the application's idle work, performs one step and checks whether the
// dialog was closed. Once the steps are done the loop waits for events.
class IdleProcessDlg : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kResultOk = 1;
  static constexpr int kResultCancel = 2;

  explicit IdleProcessDlg(QWidget* parent = nullptr);

  // Shows the dialog and runs its loop until it is closed; returns kResultOk,
  // kResultCancel or whatever it was ended with.
  virtual int DoModal();

  void done(int result) override;
  void accept() override;
  void reject() override;

 protected:
  // Called before the dialog is shown.
  virtual void OnInitDialog();
  // One step; true while more steps remain.
  virtual bool OnProcessStep();
  // Called once, after the step that returned false.
  virtual void OnProcessDone();

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool m_processing = true;
  bool m_continueModal = false;
  bool m_quitRequested = false;
  int m_result = 0;
};
