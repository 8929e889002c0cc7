/*
 * Opens, replaces and closes the program's single document and keeps the menu bar in step with its
 * type. Opening selects a type, closes the current document through its pane, then creates
 * document and view and loads the file. The selected type is what the next open will use, while
 * m_curDocType is the type in use now; it is set by GetCurrentCreator and reset by RemoveDocument.
 * GetCurrentCreator must therefore run before AddDocument, which reads that index to insert the
 * menu.
 */
#include "frame/MDSDIDocTemplate.h"

#include <QMenu>
#include <cstddef>

#include "frame/Application.h"
#include "frame/Document.h"
#include "frame/MDSDIFrameWnd.h"
#include "frame/View.h"
#include "frame/WaitCursor.h"
#include "host/HostPath.h"
#include "platform/Diag.h"

// An assertion reported under the given text, for checks whose natural wording
// is not a C++ expression.
#define dbAssertText(expr, text)                   \
  do {                                             \
    if (!(expr)) {                                 \
      DiagAssertFailed(__FILE__, __LINE__, text);  \
      DiagStop();                                  \
    }                                              \
  } while (0)

namespace {

// Null when there is no main window or it is of another class.
MDSDIFrameWnd* MainFrame() { return dynamic_cast<MDSDIFrameWnd*>(Application::Instance()->GetMainWnd()); }

}  // namespace

MDSDIDocTemplate::MDSDIDocTemplate(int menuPosition, std::string title)
    : m_menuPosition(menuPosition), m_templateTitle(std::move(title)) {}

void MDSDIDocTemplate::RegisterCreator(std::unique_ptr<DocViewCreator> creator, std::string typeName,
                                       std::string extension, int menuId, std::string menuTitle) {
  for (const DocTypeEntry& entry : m_docTypes) {
    // Type names are the lookup key, ignoring case, so a second type of the same name could not be
    // reached.
    if (host::EqualsNoCase(entry.typeName, typeName)) dbBreak();
  }
  DocTypeEntry entry;
  entry.typeName = std::move(typeName);
  entry.extension = std::move(extension);
  entry.creator = std::move(creator);
  if (menuId != 0 && !menuTitle.empty()) {
    entry.menuId = menuId;
    entry.menuTitle = std::move(menuTitle);
  }
  m_docTypes.push_back(std::move(entry));
}

bool MDSDIDocTemplate::SelectDocType(std::string_view name) {
  for (const DocTypeEntry& entry : m_docTypes) {
    if (host::EqualsNoCase(entry.typeName, name)) {
      m_selectedType = std::string(name);
      return true;
    }
  }
  return false;
}

bool MDSDIDocTemplate::SelectDocTypeByPath(std::string_view path) {
  if (m_docTypes.empty()) dbBreak();
  const std::string_view fileName = host::NameOf(path);
  // The last dot decides: "plan.v2.big" yields ".big". A name without a dot returns false and
  // leaves the selection as it was.
  const size_t dot = fileName.rfind('.');
  if (dot == std::string_view::npos) return false;
  const std::string_view extension = fileName.substr(dot);
  for (const DocTypeEntry& entry : m_docTypes) {
    if (host::EqualsNoCase(entry.extension, extension)) return SelectDocType(entry.typeName);
  }
  return false;
}

// Besides finding the creator this records its index in m_curDocType, so it is more than a getter.
// It returns null, with the index unchanged, when no registered type matches the selection.
DocViewCreator* MDSDIDocTemplate::GetCurrentCreator() {
  if (m_docTypes.empty()) dbBreak();
  for (size_t i = 0; i < m_docTypes.size(); ++i) {
    if (host::EqualsNoCase(m_docTypes[i].typeName, m_selectedType)) {
      m_curDocType = i;
      return m_docTypes[i].creator.get();
    }
  }
  return nullptr;
}

// Filters are label and pattern pairs separated by bars. Types A (.a) and B (.b) give "Data Files
// (*.a; *.b)|*.a; *.b|A (*.a)|*.a|B (*.b)|*.b|".
std::string MDSDIDocTemplate::GetOpenFilter() const {
  std::string each;
  std::string patterns;
  for (const DocTypeEntry& entry : m_docTypes) {
    each += entry.typeName + " (*" + entry.extension + ")|*" + entry.extension + "|";
    if (!patterns.empty()) patterns += "; ";
    patterns += "*" + entry.extension;
  }
  return "Data Files (" + patterns + ")|" + patterns + "|" + each;
}

std::string MDSDIDocTemplate::GetSaveFilter() const {
  const DocTypeEntry* open = OpenType();
  if (open == nullptr) return {};
  return open->typeName + " (*" + open->extension + ")|*" + open->extension + "||";
}

std::string MDSDIDocTemplate::GetDefaultExtension() const {
  const DocTypeEntry* open = OpenType();
  return open != nullptr ? open->extension : std::string();
}

const DocTypeEntry* MDSDIDocTemplate::OpenType() const {
  // kNoDocType is the largest size_t, so the bounds check covers the case of no open type too.
  return m_curDocType < m_docTypes.size() ? &m_docTypes[m_curDocType] : nullptr;
}

Document* MDSDIDocTemplate::OpenDocumentFile(const std::optional<std::string>& path) {
  Application& app = *Application::Instance();
  // The type is checked before the current document is touched, so an unknown extension leaves
  // that document open.
  if (path && !SelectDocTypeByPath(*path)) {
    app.ShowMessage("Unrecognized File Type");
    return nullptr;
  }
  MDSDIFrameWnd* pFrame = MainFrame();
  if (pFrame == nullptr) dbFatal("Error the main frame window must be a MDSDIFrameWnd");

  if (m_pDocument != nullptr) {
    // The new type is already selected here, but the save filter and default extension follow
    // m_curDocType, so a Save As still offers the old document's type.
    if (!m_pDocument->SaveModified()) return nullptr;
    if (pFrame->FindView() == nullptr) dbFatal("Should have an active view if a document exists");
    // Destroying the pane takes its views along, and losing the last view makes the document
    // unregister through RemoveDocument; the assertion below relies on that.
    pFrame->DestroyPane();
  }
  dbAssert(m_pDocument == NULL);

  DocViewCreator* pCreator = GetCurrentCreator();
  dbAssert(pCreator);
  // Ownership leaves the smart pointer here: from now on the document deletes itself when its last
  // view is removed.
  Document* pDocument = pCreator->CreateDocument().release();
  dbAssert(pDocument);
  AddDocument(pDocument);

  const CreationContext context{pDocument, pFrame};
  View* pView = pCreator->CreateView(context);
  dbAssert(pView);
  if (pCreator->ViewNeedsCreate()) {
    const bool created = pFrame->CreateView(pView, context);
    dbAssert(created);
  } else {
    QWidget* pane = pFrame->FindView();
    dbAssertText(pView->window() != nullptr, "::IsWindow( pView->m_hWnd )");
    dbAssertText(pView->window() == pFrame, "pView->GetOwner() == pFrame");
    dbAssertText(pane != nullptr && (pane == pView || pane->isAncestorOf(pView)),
                 "pView->GetDlgCtrlID() == AFX_IDW_PANE_FIRST");
  }

  if (path) {
    WaitCursor wait;
    // Cleared before loading, so a mark that OnOpenDocument sets is kept.
    pDocument->SetModifiedFlag(false);
    if (!pDocument->OnOpenDocument(*path)) {
      CloseFailedDocument(*pFrame);
      return nullptr;
    }
    // The path is set after a successful load, which keeps a file that failed to open from being
    // added to the recent files.
    pDocument->SetPathName(*path);
  } else {
    pDocument->SetTitle(kUntitled);
    if (!pDocument->OnNewDocument()) {
      CloseFailedDocument(*pFrame);
      return nullptr;
    }
  }

  pFrame->InitialUpdateFrame(pDocument);
  m_pDocument = pDocument;
  dbAssert(m_curDocType != size_t(-1));
  return pDocument;
}

void MDSDIDocTemplate::CloseFailedDocument(MDSDIFrameWnd& frame) {
  frame.DestroyPane();
  // The document that was open before is gone too: the caption must not name it.
  frame.UpdateFrameTitle();
}

void MDSDIDocTemplate::AddDocument(Document* document) {
  document->SetDocTemplate(this);
  m_pDocument = document;
  InsertViewMenu();
}

// The selected type survives, so a new document created next has the same type unless another is
// selected.
void MDSDIDocTemplate::RemoveDocument(Document* document) {
  dbAssert(document == m_pDocument);
  document->SetDocTemplate(nullptr);
  RemoveViewMenu();
  m_pDocument = nullptr;
  m_curDocType = kNoDocType;
}

void MDSDIDocTemplate::InsertViewMenu() {
  dbAssert(m_curDocType != size_t(-1));
  dbAssert(!m_bViewMenuActive);
  const DocTypeEntry& entry = m_docTypes[m_curDocType];
  // The active flag stays false for a type without a menu; otherwise RemoveViewMenu would take
  // some other menu from that position.
  if (entry.menuId == 0) return;
  MDSDIFrameWnd* pFrame = MainFrame();
  dbAssert(pFrame);
  pFrame->InsertMenuAt(m_menuPosition, entry.menuId, entry.menuTitle);
  m_bViewMenuActive = true;
}

void MDSDIDocTemplate::RemoveViewMenu() {
  MDSDIFrameWnd* pFrame = MainFrame();
  if (!m_bViewMenuActive || pFrame == nullptr) return;
  QMenu* pViewMenu = pFrame->TakeMenuAt(m_menuPosition);
  dbAssert(pViewMenu);
  // TakeMenuAt only detaches the menu, so it is deleted here. Its command actions belong to the
  // frame and survive for the next use.
  delete pViewMenu;
  m_bViewMenuActive = false;
}
