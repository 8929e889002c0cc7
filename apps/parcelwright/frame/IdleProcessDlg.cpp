#include "frame/IdleProcessDlg.h"

#include <QApplication>
#include <QEvent>

#include "frame/Application.h"

IdleProcessDlg::IdleProcessDlg(QWidget* parent) : QDialog(parent) { setWindowModality(Qt::ApplicationModal); }

int IdleProcessDlg::DoModal() {
  QWidget* owner = parentWidget();
  m_result = 0;
  m_continueModal = true;
  m_quitRequested = false;
  OnInitDialog();
  show();
  qApp->installEventFilter(this);

  bool running = true;
  while (running) {
    // With nothing left to do the loop sleeps until the user acts.
    QApplication::processEvents(m_processing ? QEventLoop::AllEvents
                                             : QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    if (m_quitRequested) running = false;
    Application::Instance()->RunIdle();
    // A dialog closed during this pass's events runs no further step.
    if (m_processing && m_continueModal) {
      m_processing = OnProcessStep();
      if (!m_processing) OnProcessDone();
    }
    if (!m_continueModal) running = false;
  }

  qApp->removeEventFilter(this);
  const bool wasActive = isActiveWindow();
  hide();
  if (owner != nullptr && wasActive) owner->activateWindow();
  return m_result;
}

void IdleProcessDlg::done(int result) {
  m_result = result;
  m_continueModal = false;
  QDialog::done(result);
}

void IdleProcessDlg::accept() { done(kResultOk); }

void IdleProcessDlg::reject() { done(kResultCancel); }

void IdleProcessDlg::OnInitDialog() {}

bool IdleProcessDlg::OnProcessStep() { return false; }

void IdleProcessDlg::OnProcessDone() {}

bool IdleProcessDlg::eventFilter(QObject* watched, QEvent* event) {
  // The request to quit goes on to the outer loop; this loop ends after its pass.
  if (watched == qApp && event->type() == QEvent::Quit) m_quitRequested = true;
  return QDialog::eventFilter(watched, event);
}
