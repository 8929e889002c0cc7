/*
 * Drives ProgressDlg through a subclass that counts its steps and lets a test react from inside
 * the modal loop. DoModal calls OnProgressBegin, repeats OnProcessStep until it returns false,
 * calls OnProcessDone and then waits for a button; OnProgressEnd receives true for OK and false
 * for Cancel. Since DoModal blocks the test, clicks are posted from the hooks.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLabel>
#include <QMetaObject>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <optional>

#include "frame/Application.h"
#include "frame/ProgressDlg.h"
#include "project/ScriptedPrompt.h"

namespace {

// Counts the idle passes, which run once per pass of a progress dialog's loop.
class CountingApplication : public Application {
 public:
  using Application::Application;
  bool OnIdle(int count) override {
    ++idlePasses;
    return Application::OnIdle(count);
  }
  int idlePasses = 0;
};

// A progress operation of a given number of steps, with hooks for the test.
class StepDlg : public ProgressDlg {
 public:
  explicit StepDlg(int stepCount) : m_stepCount(stepCount) {}

  std::function<void(StepDlg&)> afterStep;
  std::function<void(StepDlg&)> onDone;
  int steps = 0;
  int doneCalls = 0;
  // Stays -1 if OnProgressBegin did not run, which tells that case from a disabled button's 0.
  int okEnabledAtBegin = -1;
  // Empty until OnProgressEnd runs, so comparing it with true or false also proves that the call
  // came.
  std::optional<bool> endedOk;

 protected:
  void OnProgressBegin() override {
    SetDialogCaption("Counting");
    okEnabledAtBegin = GetOkButton()->isEnabled();
  }
  bool OnProcessStep() override {
    ProgressDlg::OnProcessStep();
    ++steps;
    SetProgress(float(steps) / float(m_stepCount));
    if (afterStep) afterStep(*this);
    // The step that returns false has done its work too: StepDlg(1) runs one step, sets the
    // progress to 1 and ends.
    return steps < m_stepCount;
  }
  void OnProcessDone() override {
    ProgressDlg::OnProcessDone();
    ++doneCalls;
    // The hook comes after the base call, so it sees the dialog in its finished state, with OK
    // enabled.
    if (onDone) onDone(*this);
  }
  void OnProgressEnd(bool ok) override { endedOk = ok; }

 private:
  int m_stepCount;
};

// A click the dialog's loop receives with its next events, as a user's would be.
void ClickSoon(QPushButton* button) { QMetaObject::invokeMethod(button, "click", Qt::QueuedConnection); }

class ProgressDlgTest : public testing::Test {
 protected:
  ScriptedPrompt m_prompt;
  // Declared after the prompt it is built with, so it is also destroyed before it.
  CountingApplication m_app{m_prompt};
};

TEST_F(ProgressDlgTest, FirstStepFalseFinishesOnceAndWaitsForOk) {
  StepDlg dialog(1);
  dialog.onDone = [](StepDlg& d) {
    EXPECT_TRUE(d.GetOkButton()->isEnabled());
    ClickSoon(d.GetOkButton());
  };
  EXPECT_EQ(dialog.DoModal(), ProgressDlg::kResultOk);
  EXPECT_EQ(dialog.okEnabledAtBegin, 0);
  EXPECT_EQ(dialog.steps, 1);
  EXPECT_EQ(dialog.doneCalls, 1);
  EXPECT_EQ(dialog.endedOk, true);
  EXPECT_EQ(dialog.windowTitle().toStdString(), "Counting");
  EXPECT_EQ(dialog.GetProgressBar()->maximum(), ProgressDlg::kProgressRange);
  EXPECT_FALSE(dialog.isVisible());
}

TEST_F(ProgressDlgTest, CancelDuringProcessingRunsNoFurtherStep) {
  StepDlg dialog(10);
  dialog.afterStep = [](StepDlg& d) {
    // The click is posted during step 3 and must take effect before step 4, so the loop has to
    // handle events between steps.
    if (d.steps == 3) ClickSoon(d.GetCancelButton());
  };
  EXPECT_EQ(dialog.DoModal(), ProgressDlg::kResultCancel);
  EXPECT_EQ(dialog.steps, 3);
  EXPECT_EQ(dialog.doneCalls, 0);
  EXPECT_EQ(dialog.endedOk, false);
}

TEST_F(ProgressDlgTest, CancelAfterTheLastStepStillCancels) {
  StepDlg dialog(2);
  dialog.onDone = [](StepDlg& d) { ClickSoon(d.GetCancelButton()); };
  EXPECT_EQ(dialog.DoModal(), ProgressDlg::kResultCancel);
  EXPECT_EQ(dialog.doneCalls, 1);
  EXPECT_EQ(dialog.endedOk, false);
}

TEST_F(ProgressDlgTest, FinishedDialogWaitsInsteadOfSpinning) {
  StepDlg dialog(1);
  int passesWhenDone = 0;
  QElapsedTimer clock;
  dialog.onDone = [&](StepDlg& d) {
    passesWhenDone = m_app.idlePasses;
    clock.start();
    // OK is clicked 200 ms later; the check for 150 ms leaves room for timer inaccuracy.
    QTimer::singleShot(200, d.GetOkButton(), &QPushButton::click);
  };
  EXPECT_EQ(dialog.DoModal(), ProgressDlg::kResultOk);
  EXPECT_GE(clock.elapsed(), 150);
  // A spinning loop would have run thousands of passes in that time.
  EXPECT_LT(m_app.idlePasses - passesWhenDone, 50);
}

TEST_F(ProgressDlgTest, ProgressIsTruncatedTowardZero) {
  StepDlg dialog(1);
  dialog.SetProgress(0.5f);
  EXPECT_EQ(dialog.GetProgressBar()->value(), 5000);
  // 0.99999 of 10000 is 9999.9, which truncates to 9999; rounding would show a full bar too early.
  dialog.SetProgress(0.99999f);
  EXPECT_EQ(dialog.GetProgressBar()->value(), 9999);
  dialog.SetCounterText("3/7");
  dialog.SetStatusText("Extracting: a.txt");
  EXPECT_EQ(dialog.GetCounterLabel()->text().toStdString(), "3/7");
  EXPECT_EQ(dialog.GetStatusLabel()->text().toStdString(), "Extracting: a.txt");
}

}  // namespace
