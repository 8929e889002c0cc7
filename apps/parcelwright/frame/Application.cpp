/*
 * Forms the base of the desktop program: one instance that owns the main window, the document
 * template and the recent file list. Opening and creating documents both go through the template,
 * while commands arrive by number and are either handled or reported as unknown by returning
 * false. Before the event loop waits, idle work refreshes the command states. The window, the
 * template and the list may each be missing early or late in the program's life, so most uses test
 * for them or assert.
 */
#include "frame/Application.h"

#include <QAbstractEventDispatcher>
#include <QWidget>
#include <cstddef>

#include "frame/CommandIds.h"
#include "frame/Document.h"
#include "frame/MDSDIDocTemplate.h"
#include "frame/MDSDIFrameWnd.h"
#include "frame/RecentFileList.h"
#include "host/FileSystem.h"
#include "project/UserPrompt.h"
#include "platform/Diag.h"

Application* Application::s_instance = nullptr;

Application::Application(UserPrompt& prompt) : m_prompt(prompt) {
  dbAssert(s_instance == NULL);
  s_instance = this;
}

Application::~Application() {
  DestroyMainWnd();
  s_instance = nullptr;
}

Application* Application::Instance() {
  dbAssert(s_instance);
  return s_instance;
}

void Application::ShowMessage(const std::string& text) const {
  m_prompt.MessageBox(text, {}, UserPrompt::Buttons_Ok);
}

void Application::SetMainWnd(std::unique_ptr<QWidget> mainWnd) {
  m_pMainWnd = std::move(mainWnd);
  // Idle work runs whenever the event loop is about to wait for the next event.
  QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, m_pMainWnd.get(),
                   [this] { RunIdle(); });
}

void Application::DestroyMainWnd() {
  // The pane is destroyed while the frame is still whole. With no window left both steps do
  // nothing, so the destructor may call this again after an earlier shutdown.
  if (auto* frame = dynamic_cast<MDSDIFrameWnd*>(m_pMainWnd.get())) frame->DestroyPane();
  m_pMainWnd.reset();
}

void Application::AddDocTemplate(std::unique_ptr<MDSDIDocTemplate> docTemplate) {
  dbAssert(m_pDocTemplate == nullptr);
  m_pDocTemplate = std::move(docTemplate);
}

void Application::LoadStdProfileSettings(const std::string& registryKey, const std::string& applicationName,
                                         size_t count) {
  m_pRecentFileList = std::make_unique<RecentFileList>(registryKey, applicationName, count);
  m_pRecentFileList->Load();
}

void Application::AddToRecentFileList(const std::string& path) {
  if (m_pRecentFileList) m_pRecentFileList->Add(path);
}

Document* Application::OpenDocumentFile(const std::string& path) {
  dbAssert(m_pDocTemplate);
  const std::string fullPath = host::AbsolutePath(path);
  Document* open = m_pDocTemplate->GetDocument();
  // Both sides must be full paths for this comparison to work. A document that is already open is
  // returned as it stands and is not read again.
  if (open != nullptr && open->GetPathName() == fullPath) return open;
  return m_pDocTemplate->OpenDocumentFile(fullPath);
}

Document* Application::OpenNewDocument() {
  dbAssert(m_pDocTemplate);
  // An absent path asks the template for a new document instead of one from disk.
  return m_pDocTemplate->OpenDocumentFile(std::nullopt);
}

bool Application::OnIdle(int count) {
  if (count == 0) {
    if (auto* frame = dynamic_cast<MDSDIFrameWnd*>(m_pMainWnd.get())) frame->UpdateCommandStates();
  }
  // False says that no idle work remains. An override that returns true is called again with the
  // next count.
  return false;
}

void Application::RunIdle() {
  // Runs inside the event loop, so an OnIdle that never returned false would freeze the program.
  for (int count = 0; OnIdle(count); ++count) {
  }
}

bool Application::OnCommand(int id) {
  if (id == Command_AppExit) {
    if (m_pMainWnd) m_pMainWnd->close();
    return true;
  }
  // The recent file commands have consecutive numbers: Command_FileRecent1 + 2 gives index 2, the
  // third entry. Numbers outside the range are left to others.
  const int index = id - Command_FileRecent1;
  if (index < 0 || index >= kRecentFileCommands) return false;
  // An entry beyond the end of the list still counts as handled, although nothing is opened.
  if (!m_pRecentFileList || size_t(index) >= m_pRecentFileList->Size()) return true;
  // An entry whose file is gone leaves the list; a refused or cancelled open keeps it.
  const std::string path = (*m_pRecentFileList)[size_t(index)];
  // The path was copied because opening a file may change the list, and a reference into it might
  // then name another entry.
  if (OpenDocumentFile(path) == nullptr && !host::PathExists(path)) m_pRecentFileList->Remove(size_t(index));
  return true;
}

bool Application::OnUpdateCommand(int id, bool& enabled) {
  if (id == Command_AppExit) {
    enabled = true;
    return true;
  }
  const int index = id - Command_FileRecent1;
  if (index < 0 || index >= kRecentFileCommands) return false;
  enabled = m_pRecentFileList && size_t(index) < m_pRecentFileList->Size();
  return true;
}

void Application::PushStatusText(const std::string& text) {
  auto* frame = dynamic_cast<MDSDIFrameWnd*>(m_pMainWnd.get());
  if (frame == nullptr) return;
  // The current text is saved before it is replaced, so nested calls restore their messages in
  // reverse order. Each push needs one pop.
  m_textStack.push(frame->GetMessageText());
  frame->SetMessageText(text);
}

void Application::PopStatusText() {
  auto* frame = dynamic_cast<MDSDIFrameWnd*>(m_pMainWnd.get());
  if (frame == nullptr) return;
  // Without a frame neither function touches the stack; with one, a pop that has no matching push
  // stops here.
  dbAssert(!m_textStack.empty());
  frame->SetMessageText(m_textStack.top());
  m_textStack.pop();
}

int Application::ExitFramework() {
  // The list exists only if LoadStdProfileSettings ran, so there may be nothing to save.
  if (m_pRecentFileList) m_pRecentFileList->Save();
  return 0;
}
