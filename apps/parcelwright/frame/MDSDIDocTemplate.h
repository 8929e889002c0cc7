#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frame/DocTypeEntry.h"

class Document;
class MDSDIFrameWnd;

// The one document template: a list of document types of which at most one
// document is open at a time. Opening or creating another first closes the current
// one; the open type's menu stands in the frame's menu bar while it is open.
class MDSDIDocTemplate {
 public:
  static constexpr size_t kNoDocType = size_t(-1);
  static constexpr const char* kUntitled = "Untitled";

  MDSDIDocTemplate(int menuPosition, std::string title);
  MDSDIDocTemplate(const MDSDIDocTemplate&) = delete;
  MDSDIDocTemplate& operator=(const MDSDIDocTemplate&) = delete;

  // A missing menu title or menu 0 registers the type without a menu.
  void RegisterCreator(std::unique_ptr<DocViewCreator> creator, std::string typeName, std::string extension,
                       int menuId, std::string menuTitle);
  bool SelectDocType(std::string_view name);
  // Selects the type whose extension ends the path's file name (ignoring case).
  bool SelectDocTypeByPath(std::string_view path);
  DocViewCreator* GetCurrentCreator();

  std::string GetOpenFilter() const;
  std::string GetSaveFilter() const;
  std::string GetDefaultExtension() const;

  // Opens the file at path, or creates a new document without one, as the selected
  // type. Returns the new document, or none when nothing was opened.
  Document* OpenDocumentFile(const std::optional<std::string>& path);
  void AddDocument(Document* document);
  void RemoveDocument(Document* document);
  Document* GetDocument() const { return m_pDocument; }

  const std::string& GetTitle() const { return m_templateTitle; }
  const std::string& GetSelectedType() const { return m_selectedType; }
  size_t GetCurrentDocType() const { return m_curDocType; }
  const std::vector<DocTypeEntry>& GetDocTypes() const { return m_docTypes; }

  void InsertViewMenu();
  void RemoveViewMenu();

 private:
  const DocTypeEntry* OpenType() const;
  // Destroys the view of a document that failed to open or initialise, which deletes it.
  void CloseFailedDocument(MDSDIFrameWnd& frame);

  std::vector<DocTypeEntry> m_docTypes;
  std::string m_selectedType;
  size_t m_curDocType = kNoDocType;
  Document* m_pDocument = nullptr;
  int m_menuPosition;
  bool m_bViewMenuActive = false;
  std::string m_templateTitle;
};
