#pragma once

#include <QMainWindow>
#include <map>
#include <span>
#include <string>

#include "frame/CommandTarget.h"

class Document;
class FrameClientArea;
class QMenu;
struct CreationContext;
struct MenuItemResource;
class View;

// The main frame: hosts the open document's view as its single pane, owns one
// action per command and routes commands to the view, its document, itself and
// the application. Handles File Open, Close, Save and Save As.
class MDSDIFrameWnd : public QMainWindow, public CommandTarget {
  Q_OBJECT

 public:
  static constexpr const char* kFirstPaneName = "firstPane";

  explicit MDSDIFrameWnd(QWidget* parent = nullptr);

  // The first pane (the widget that shows the open document), or none.
  QWidget* FindView() const;
  // Makes the widget the first pane; there must be none yet.
  void SetPane(QWidget* pane);
  // Hides and destroys the first pane; destroying the last view closes its document.
  void DestroyPane();
  // Makes the view the pane, attached to the context's document, and lets it build
  // its parts; false when one of them cannot be made.
  bool CreateView(View* view, const CreationContext& context);
  // The view holding the focus, else the pane's first view.
  View* GetActiveView() const;
  Document* GetActiveDocument() const;
  // Runs the initial update of the document's views, refreshes the caption and shows the frame.
  void InitialUpdateFrame(Document* document);
  virtual void UpdateFrameTitle() = 0;
  // The text of the status bar's message pane.
  virtual std::string GetMessageText() const = 0;
  virtual void SetMessageText(const std::string& text) = 0;

  void LoadMenuBar(int menuId);
  // Inserts the popup of a menu resource into the menu bar at position.
  void InsertMenuAt(int position, int menuId, const std::string& title);
  // Takes the popup at position out of the menu bar; the caller deletes it.
  QMenu* TakeMenuAt(int position);

  QAction* FindCommandAction(int id) const;
  bool IsCommandEnabled(int id);
  // Carries the command out when enabled: view, document, frame, application.
  void ExecuteCommand(int id);
  // The commands' enabled states, the recent files and the caption's modified mark.
  void UpdateCommandStates();

  void OnFileOpen();
  void OnFileClose();
  void OnFileSave();
  void OnFileSaveAs();

  bool OnCommand(int id) override;
  bool OnUpdateCommand(int id, bool& enabled) override;

 protected:
  FrameClientArea* ClientArea() const { return m_clientArea; }
  void closeEvent(QCloseEvent* event) override;

 private:
  QMenu* BuildPopup(const QString& title, std::span<const MenuItemResource> items);
  QAction* CommandAction(const MenuItemResource& item);
  void UpdateRecentFileItems();

  FrameClientArea* m_clientArea;
  std::map<int, QAction*> m_actions;
};
