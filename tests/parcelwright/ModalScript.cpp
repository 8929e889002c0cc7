/*
 * A zero-interval timer polls for the active modal dialog from inside that dialog's own event
 * loop, and the front step of the queue is checked and then run on it. The dialog is marked as
 * handled so that later polls skip it while it is still open.
 */
#include "ModalScript.h"

#include <gtest/gtest.h>

#include <QApplication>

namespace {

constexpr char kHandled[] = "modalScriptHandled";

}  // namespace

ModalScript::ModalScript() {
  QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
  m_timer.start(0);
}

ModalScript::~ModalScript() {
  // The message is built only when the expectation fails, so front() is not called on an empty
  // queue.
  EXPECT_TRUE(m_steps.empty()) << m_steps.size() << " dialog(s) never opened, the next a " << m_steps.front().expected;
}

void ModalScript::Poll() {
  auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
  if (dialog == nullptr || !dialog->isVisible() || dialog->property(kHandled).toBool()) return;
  const std::string title = dialog->windowTitle().toStdString();
  if (m_steps.empty()) qFatal("unexpected dialog '%s'", title.c_str());
  switch (m_steps.front().check(*dialog)) {
    case Check_NotReady:
      return;
    case Check_WrongType:
      qFatal("dialog '%s' opened where a %s was expected", title.c_str(), m_steps.front().expected.c_str());
    case Check_Ready:
      break;
  }
  // The step is used up before it acts: its action may open the next dialog.
  const Step step = std::move(m_steps.front());
  m_steps.pop_front();
  dialog->setProperty(kHandled, true);
  step.act(*dialog);
}
