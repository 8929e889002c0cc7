#pragma once

#include <memory>
#include <stack>
#include <string>

#include "frame/CommandTarget.h"

class Document;
class MDSDIDocTemplate;
class QWidget;
class RecentFileList;
class UserPrompt;

// The program's application object: the user-prompt service, the document
// template, the main window, the recent files and the idle work. One per process.
class Application : public CommandTarget {
 public:
  explicit Application(UserPrompt& prompt);
  ~Application() override;
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  static Application* Instance();

  UserPrompt& Prompt() const { return m_prompt; }
  // A message box with an OK button under the program's title.
  void ShowMessage(const std::string& text) const;

  QWidget* GetMainWnd() const { return m_pMainWnd.get(); }
  void SetMainWnd(std::unique_ptr<QWidget> mainWnd);
  // Closes the open document with the frame and destroys the frame.
  void DestroyMainWnd();

  MDSDIDocTemplate* GetFirstDocTemplate() const { return m_pDocTemplate.get(); }
  void AddDocTemplate(std::unique_ptr<MDSDIDocTemplate> docTemplate);

  // Keeps a list of count recent files under registryKey and loads it.
  void LoadStdProfileSettings(const std::string& registryKey, const std::string& applicationName, size_t count);
  RecentFileList* GetRecentFileList() const { return m_pRecentFileList.get(); }
  void AddToRecentFileList(const std::string& path);

  // Opens path through the template, or answers with the document that already
  // has it open. None when nothing was opened.
  Document* OpenDocumentFile(const std::string& path);
  // A new document of the template's selected type.
  Document* OpenNewDocument();

  // Idle work after pending events; true when more is wanted for count + 1.
  virtual bool OnIdle(int count);
  // Runs OnIdle with rising counts until it wants no more.
  void RunIdle();

  // Shows text in the frame's message pane, keeping the text it replaces.
  void PushStatusText(const std::string& text);
  // Shows again the text the last PushStatusText replaced.
  void PopStatusText();

  bool OnCommand(int id) override;
  bool OnUpdateCommand(int id, bool& enabled) override;

 protected:
  // The framework's part of the shutdown: saves the recent files. Returns the exit code.
  int ExitFramework();

 private:
  static Application* s_instance;

  UserPrompt& m_prompt;
  std::unique_ptr<MDSDIDocTemplate> m_pDocTemplate;
  std::unique_ptr<RecentFileList> m_pRecentFileList;
  std::unique_ptr<QWidget> m_pMainWnd;
  std::stack<std::string> m_textStack;
};
