/*
 * Runs the real application inside a temporary folder and reads its visible state back for the
 * tests. The constructor redirects the settings and makes the folders, WritePipeline may add a
 * configuration, and Start then builds the application, which the accessors need. Stop and the
 * destructor undo what a start leaves behind in the process. PressWhenCounterShows stands apart:
 * it plants a timer that acts from inside a dialog's own event loop.
 */
#include "AppTest.h"

#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QSettings>

#include "filesystem/FilePath.h"
#include "frame/MDSDIFrameWnd.h"
#include "host/FileSystem.h"
#include "host/Process.h"
#include "viewer/ArchiveExtractDlg.h"
#include "viewer/ArchiveView.h"

AppTest::AppTest() : m_startFolder(host::CurrentFolder()) {
  // Must come before the application exists, so that the user-scope settings it opens lie in the
  // temporary folder.
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(m_folder / "settings"));
  m_folder.MakeFolder("bin");
  m_folder.MakeFolder("work");
}

AppTest::~AppTest() {
  Stop();
  m_app.reset();
  host::SetCurrentFolder(m_startFolder);
}

void AppTest::WritePipeline(const std::string& registryKey) {
  std::string ini =
      "[global]\r\n"
      "[project:Main]\r\nDataSource=data\r\nDataIntermediate=mid\r\nDataFinal=final\r\nLocaleFolder=loc\r\n"
      "Global=yes\r\n";
  // The key goes in right behind the [global] line; appended at the end it would belong to
  // [project:Main].
  if (!registryKey.empty()) ini.insert(std::string("[global]\r\n").size(), "registry=" + registryKey + "\r\n");
  m_folder.Write("pipeline.ini", ini);
}

bool AppTest::Start(const std::vector<std::string>& arguments) {
  std::vector<std::string> commandLine{m_folder / "bin/parcelwright", "-wkdir", m_folder / "work"};
  commandLine.insert(commandLine.end(), arguments.begin(), arguments.end());
  host::SetCommandLineArguments(commandLine);
  // Without this reset the new application would be constructed while the old one still lived.
  m_app.reset();
  m_app = std::make_unique<ParcelwrightApp>(m_prompt, m_folder / "bin/parcelwright");
  // Set before InitInstance, so that Stop also shuts down a start that failed.
  m_running = true;
  return m_app->InitInstance(commandLine);
}

int AppTest::Stop() {
  // The destructor calls Stop again after a test has done so; the repeated call answers 0, not the
  // earlier exit code.
  if (!m_running) return 0;
  m_running = false;
  const int code = m_app->ExitInstance();
  // The aliases live as long as the process; each start registers them anew.
  FilePath::RemoveAllAliases();
  return code;
}

ModFrameWnd& AppTest::Frame() const {
  ModFrameWnd* frame = m_app->GetMainFrame();
  if (frame == nullptr) throw std::logic_error("no main frame");
  return *frame;
}

ArchiveView* AppTest::CurrentArchiveView() const { return qobject_cast<ArchiveView*>(Frame().FindView()); }

std::vector<std::string> AppTest::MenuBarTitles() const {
  std::vector<std::string> titles;
  for (const QAction* action : Frame().menuBar()->actions()) titles.push_back(action->text().toStdString());
  return titles;
}

bool AppTest::Enabled(int command) const { return Frame().IsCommandEnabled(command); }

std::string AppTest::WarningsLog() const { return m_folder.Read("work/warnings.log"); }

std::vector<std::string> AppTest::MessageTexts() const {
  std::vector<std::string> texts;
  for (const ScriptedPrompt::Message& message : m_prompt.messages) texts.push_back(message.text);
  return texts;
}

void PressWhenCounterShows(const std::string& count, QPushButton* (ProgressDlg::*press)() const) {
  auto* timer = new QTimer(qApp);
  QObject::connect(timer, &QTimer::timeout, [timer, count, press] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* dialog = qobject_cast<ArchiveExtractDlg*>(widget);
      if (dialog == nullptr || !dialog->isVisible()) continue;
      if (dialog->GetCounterLabel()->text().toStdString() != count) continue;
      // click() does nothing on a disabled button, so a press of OK waits for a later tick.
      if (press == &ProgressDlg::GetOkButton && !dialog->GetOkButton()->isEnabled()) continue;
      (dialog->*press)()->click();
      // Deletion is deferred because the timer is still emitting the signal that runs this code.
      timer->deleteLater();
    }
  });
  timer->start(0);
}
