/*
 * Builds the progress window and ties its buttons and busy cursor to the stages of a modal run.
 * OnInitDialog resets the controls and starts the cursor, OnProcessStep keeps it alive,
 * OnProcessDone drops it and enables Ok, and DoModal reports the outcome to OnProgressEnd once the
 * run has returned.
 */
#include "frame/ProgressDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "frame/WaitCursor.h"

ProgressDlg::ProgressDlg(QWidget* parent)
    : IdleProcessDlg(parent),
      m_counter(new QLabel(this)),
      m_bar(new QProgressBar(this)),
      m_status(new QLabel(this)),
      m_ok(new QPushButton(QStringLiteral("Ok"), this)),
      m_cancel(new QPushButton(QStringLiteral("Cancel"), this)) {
  m_bar->setRange(0, kProgressRange);
  m_bar->setTextVisible(false);
  // Long file names must not widen the window.
  m_status->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  m_counter->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

  auto* counterRow = new QHBoxLayout;
  counterRow->addWidget(new QLabel(QStringLiteral("Progress"), this));
  counterRow->addSpacing(12);
  counterRow->addWidget(m_counter, 1);

  auto* buttonRow = new QHBoxLayout;
  buttonRow->addStretch(1);
  buttonRow->addWidget(m_ok);
  buttonRow->addWidget(m_cancel);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(counterRow);
  layout->addWidget(m_bar);
  layout->addWidget(m_status);
  layout->addSpacing(6);
  layout->addLayout(buttonRow);
  setMinimumWidth(340);

  connect(m_ok, &QPushButton::clicked, this, &ProgressDlg::accept);
  connect(m_cancel, &QPushButton::clicked, this, &ProgressDlg::reject);
}

// Defined here because the unique_ptr member needs the complete WaitCursor type to delete it.
ProgressDlg::~ProgressDlg() = default;

int ProgressDlg::DoModal() {
  const int result = IdleProcessDlg::DoModal();
  // A cancelled run may still hold the cursor; it goes before the end hook, which may talk to the
  // user.
  m_busyCursor.reset();
  OnProgressEnd(result == kResultOk);
  return result;
}

void ProgressDlg::reject() {
  if (!m_cancel->isEnabled()) {
    accept();
    return;
  }
  IdleProcessDlg::reject();
}

// 0.25 becomes 2500 of 10000. QProgressBar ignores a value outside its range, so a fraction above
// 1 leaves the bar where it was.
void ProgressDlg::SetProgress(float fraction) { m_bar->setValue(static_cast<int>(fraction * kProgressRange)); }

void ProgressDlg::SetStatusText(const std::string& text) { m_status->setText(QString::fromStdString(text)); }

void ProgressDlg::SetCounterText(const std::string& text) { m_counter->setText(QString::fromStdString(text)); }

void ProgressDlg::SetDialogCaption(const std::string& text) { setWindowTitle(QString::fromStdString(text)); }

void ProgressDlg::OnProgressBegin() {}

void ProgressDlg::OnProgressEnd(bool) {}

void ProgressDlg::OnInitDialog() {
  SetDialogCaption({});
  SetStatusText({});
  SetCounterText({});
  SetProgress(0);
  m_ok->setEnabled(false);
  // The hook runs after the resets, so a caption or text it sets is kept.
  OnProgressBegin();
  m_busyCursor = std::make_unique<WaitCursor>();
  m_cancel->setFocus();
}

bool ProgressDlg::OnProcessStep() {
  // The pointer is null once the work is done or the run has ended.
  if (m_busyCursor) m_busyCursor->Renew();
  return IdleProcessDlg::OnProcessStep();
}

void ProgressDlg::OnProcessDone() {
  IdleProcessDlg::OnProcessDone();
  // The work is over: the user needs the normal cursor to close the window.
  m_busyCursor.reset();
  m_ok->setEnabled(true);
  m_ok->setDefault(true);
  m_ok->setFocus();
}
