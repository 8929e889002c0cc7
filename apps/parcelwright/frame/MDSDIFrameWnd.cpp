/*
 * Runs the main window: its pane, menus, command routing and file commands. Menu entries and
 * shortcuts share one action per command, kept in m_actions; triggering it goes through
 * ExecuteCommand, which asks view, document, frame and application in turn. Enabled states come
 * from the same chain and are refreshed after a command and before a menu opens. Opening is handed
 * to the application, and closing destroys the pane, which in turn ends the document.
 */
#include "frame/MDSDIFrameWnd.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenuBar>

#include "frame/Application.h"
#include "frame/CommandIds.h"
#include "frame/DocViewCreator.h"
#include "frame/Document.h"
#include "frame/FrameClientArea.h"
#include "frame/MDSDIDocTemplate.h"
#include "frame/MenuResources.h"
#include "frame/RecentFileList.h"
#include "project/UserPrompt.h"
#include "frame/View.h"
#include "frame/WaitCursor.h"
#include "platform/Diag.h"

MDSDIFrameWnd::MDSDIFrameWnd(QWidget* parent) : QMainWindow(parent), m_clientArea(new FrameClientArea(this)) {
  setCentralWidget(m_clientArea);
}

QWidget* MDSDIFrameWnd::FindView() const { return m_clientArea->GetPane(); }

void MDSDIFrameWnd::SetPane(QWidget* pane) {
  pane->setObjectName(QLatin1String(kFirstPaneName));
  m_clientArea->SetPane(pane);
}

void MDSDIFrameWnd::DestroyPane() {
  QWidget* pane = FindView();
  if (pane == nullptr) return;
  pane->hide();
  // Deleting the pane can delete the document with its last view, so document pointers fetched
  // earlier must not be used afterwards.
  delete pane;
  m_clientArea->update();
}

bool MDSDIFrameWnd::CreateView(View* view, const CreationContext& context) {
  // Attached first, so that OnCreate can already reach its document.
  view->AttachDocument(context.m_pNewDoc);
  SetPane(view);
  const bool created = view->OnCreate();
  view->show();
  return created;
}

// Prefers the view that holds the keyboard focus, walking up from the focused widget to the pane.
// When that finds none, it takes the pane itself if it is a view, or else a view found inside it.
View* MDSDIFrameWnd::GetActiveView() const {
  QWidget* pane = FindView();
  if (pane == nullptr) return nullptr;
  for (QWidget* widget = QApplication::focusWidget(); widget != nullptr && widget != pane->parentWidget();
       widget = widget->parentWidget()) {
    if (auto* view = qobject_cast<View*>(widget)) return view;
  }
  if (auto* view = qobject_cast<View*>(pane)) return view;
  return pane->findChild<View*>();
}

Document* MDSDIFrameWnd::GetActiveDocument() const {
  View* view = GetActiveView();
  return view != nullptr ? view->GetDocument() : nullptr;
}

void MDSDIFrameWnd::InitialUpdateFrame(Document* document) {
  // A copy of the list, so a view that is added during OnInitialUpdate does not invalidate the
  // loop.
  const std::vector<View*> views = document->GetViews();
  for (View* view : views) view->OnInitialUpdate();
  UpdateFrameTitle();
  UpdateCommandStates();
  show();
}

void MDSDIFrameWnd::LoadMenuBar(int menuId) {
  for (const PopupResource& popup : FindMenuResource(menuId)) {
    QMenu* menu = BuildPopup(QString::fromUtf8(popup.title), popup.items);
    menuBar()->addMenu(menu);
  }
  UpdateRecentFileItems();
}

void MDSDIFrameWnd::InsertMenuAt(int position, int menuId, const std::string& title) {
  const std::span<const PopupResource> popups = FindMenuResource(menuId);
  dbAssert(popups.size() == 1);
  QMenu* menu = BuildPopup(QString::fromStdString(title), popups[0].items);
  const QList<QAction*> bar = menuBar()->actions();
  // A position past the end gives null, which appends. With four menus on the bar, 2 inserts
  // before the third and 4 adds a fifth.
  QAction* before = position < bar.size() ? bar[position] : nullptr;
  menuBar()->insertMenu(before, menu);
}

// The menu is taken off the bar but not destroyed; the caller has to delete it. Null means the
// position is out of range or holds no menu.
QMenu* MDSDIFrameWnd::TakeMenuAt(int position) {
  const QList<QAction*> bar = menuBar()->actions();
  if (position < 0 || position >= bar.size() || bar[position]->menu() == nullptr) return nullptr;
  QMenu* menu = bar[position]->menu();
  menuBar()->removeAction(bar[position]);
  return menu;
}

QMenu* MDSDIFrameWnd::BuildPopup(const QString& title, std::span<const MenuItemResource> items) {
  auto* menu = new QMenu(title, this);
  for (const MenuItemResource& item : items) {
    if (item.commandId == 0) {
      menu->addSeparator();
      continue;
    }
    menu->addAction(CommandAction(item));
    // The recent files follow their first entry.
    if (item.commandId == Command_FileRecent1) {
      // Adds the ids 57617 to 57621 after the first entry, 57616. Their text is left empty because
      // UpdateRecentFileItems fills it in.
      for (int i = 1; i < kRecentFileCommands; ++i) {
        menu->addAction(CommandAction({Command_FileRecent1 + i, "", item.statusText, ""}));
      }
    }
  }
  // States can change without a command being run, so they are brought up to date just before the
  // menu shows.
  connect(menu, &QMenu::aboutToShow, this, &MDSDIFrameWnd::UpdateCommandStates);
  return menu;
}

// The first item seen for a command fixes the action's text, status tip and shortcut; later items
// with the same id get that same action. The frame is its parent, so it outlives a menu that is
// removed.
QAction* MDSDIFrameWnd::CommandAction(const MenuItemResource& item) {
  QAction*& action = m_actions[item.commandId];
  if (action == nullptr) {
    action = new QAction(QString::fromUtf8(item.text), this);
    action->setStatusTip(QString::fromUtf8(item.statusText));
    action->setShortcut(QKeySequence(QString::fromUtf8(item.shortcut)));
    const int id = item.commandId;
    connect(action, &QAction::triggered, this, [this, id] { ExecuteCommand(id); });
  }
  return action;
}

QAction* MDSDIFrameWnd::FindCommandAction(int id) const {
  const auto found = m_actions.find(id);
  return found != m_actions.end() ? found->second : nullptr;
}

// The first target that claims the command decides, even when its answer is "disabled"; later
// targets are then not asked.
bool MDSDIFrameWnd::IsCommandEnabled(int id) {
  bool enabled = false;
  if (View* view = GetActiveView(); view != nullptr && view->OnUpdateCommand(id, enabled)) return enabled;
  if (Document* document = GetActiveDocument(); document != nullptr && document->OnUpdateCommand(id, enabled)) {
    return enabled;
  }
  if (OnUpdateCommand(id, enabled)) return enabled;
  if (Application::Instance()->OnUpdateCommand(id, enabled)) return enabled;
  // A command that nobody handles is disabled.
  return false;
}

void MDSDIFrameWnd::ExecuteCommand(int id) {
  // Checked again because the action's state dates from the last refresh and may be stale when a
  // shortcut fires.
  if (!IsCommandEnabled(id)) return;
  // The empty branches are intended: a target that returns true ends the chain. The active view
  // and document are looked up afresh in the next refresh, since the command may have destroyed
  // them.
  if (View* view = GetActiveView(); view != nullptr && view->OnCommand(id)) {
  } else if (Document* document = GetActiveDocument(); document != nullptr && document->OnCommand(id)) {
  } else if (!OnCommand(id)) {
    Application::Instance()->OnCommand(id);
  }
  UpdateCommandStates();
}

void MDSDIFrameWnd::UpdateCommandStates() {
  UpdateRecentFileItems();
  // The caption's "[*]" shows unsaved changes. Setting it sets the window's title
  // again, which the window manager answers with events: only a change is set.
  const Document* document = GetActiveDocument();
  const bool modified = document != nullptr && document->IsModified();
  if (modified != isWindowModified()) setWindowModified(modified);
  for (const auto& [id, action] : m_actions) action->setEnabled(IsCommandEnabled(id));
}

void MDSDIFrameWnd::UpdateRecentFileItems() {
  const RecentFileList* recent = Application::Instance()->GetRecentFileList();
  const size_t count = recent != nullptr ? recent->Size() : 0;
  for (int i = 0; i < kRecentFileCommands; ++i) {
    QAction* action = FindCommandAction(Command_FileRecent1 + i);
    if (action == nullptr) continue;
    if (size_t(i) < count) {
      // The number becomes the mnemonic: the first entry reads "&1 " and its path. The path is
      // inserted last, so a percent sequence inside it is not taken for a placeholder.
      action->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(QString::fromStdString((*recent)[size_t(i)])));
      action->setVisible(true);
    } else {
      // The first entry stands as a disabled placeholder while the list is empty.
      action->setText(QStringLiteral("Recent File"));
      action->setVisible(i == 0);
    }
  }
}

void MDSDIFrameWnd::OnFileOpen() {
  MDSDIDocTemplate* pTemplate = Application::Instance()->GetFirstDocTemplate();
  dbAssert(pTemplate);
  const Document* open = GetActiveDocument();
  std::string path = open != nullptr ? open->GetFolder() : std::string();
  // The path goes in as the starting folder and comes back as the chosen file. The current
  // document's save question comes later, in the template, so cancelling this dialog leaves that
  // document alone.
  if (!Application::Instance()->Prompt().ChooseFile("Open", pTemplate->GetOpenFilter(), false, path) || path.empty()) {
    return;
  }
  WaitCursor wait;
  Application::Instance()->OpenDocumentFile(path);
}

void MDSDIFrameWnd::OnFileClose() {
  Document* document = GetActiveDocument();
  // A pane without a document may still be closed; having neither means the command should not
  // have been enabled.
  if (document == nullptr && FindView() == nullptr) dbBreak();
  // The question must come before DestroyPane, after which the document pointer is no longer
  // valid.
  if (document != nullptr && !document->SaveModified()) return;
  DestroyPane();
  update();
  UpdateFrameTitle();
}

void MDSDIFrameWnd::OnFileSave() {
  Document* document = GetActiveDocument();
  if (document == nullptr) return;
  if (document->GetPathName().empty()) {
    // Taking this route rather than calling DoSave directly also refreshes the caption with the
    // new name.
    OnFileSaveAs();
    return;
  }
  document->DoSave(document->GetPathName(), true);
}

void MDSDIFrameWnd::OnFileSaveAs() {
  MDSDIDocTemplate* pTemplate = Application::Instance()->GetFirstDocTemplate();
  dbAssert(pTemplate);
  Document* document = GetActiveDocument();
  if (document == nullptr) return;
  // An empty path makes DoSave ask for a name, even when the document already has one.
  document->DoSave({}, true);
  UpdateFrameTitle();
}

bool MDSDIFrameWnd::OnCommand(int id) {
  switch (id) {
    case Command_FileOpen:
      OnFileOpen();
      return true;
    case Command_FileClose:
      OnFileClose();
      return true;
    case Command_FileSave:
      OnFileSave();
      return true;
    case Command_FileSaveAs:
      OnFileSaveAs();
      return true;
    default:
      return false;
  }
}

// Keep this in step with OnCommand: a command handled there but claimed by no target here counts
// as disabled, and ExecuteCommand drops it.
bool MDSDIFrameWnd::OnUpdateCommand(int id, bool& enabled) {
  switch (id) {
    case Command_FileOpen:
      enabled = true;
      return true;
    case Command_FileClose:
    case Command_FileSave:
    case Command_FileSaveAs:
      enabled = GetActiveDocument() != nullptr;
      return true;
    default:
      return false;
  }
}

void MDSDIFrameWnd::closeEvent(QCloseEvent* event) {
  Document* document = GetActiveDocument();
  if (document != nullptr && !document->SaveModified()) {
    // Ignoring the event keeps the window open after a cancelled question or a failed save.
    event->ignore();
    return;
  }
  // The pane goes while the frame is still whole, so the template can find it and take the
  // document type's menu off the bar.
  DestroyPane();
  event->accept();
}
