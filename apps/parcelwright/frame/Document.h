#pragma once

#include <string>
#include <vector>

#include "frame/CommandTarget.h"

class MDSDIDocTemplate;
class UpdateHint;
class View;

// Base of the program's documents: path, title, modified flag, the views that show
// it, and the new, open and save hooks. A document lives as long as its views:
// removing the last one closes and deletes it.
class Document : public CommandTarget {
 public:
  Document() = default;
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  const std::string& GetPathName() const { return m_pathName; }
  // The folder of the document's file, where its file dialogs start; empty without one.
  virtual std::string GetFolder() const;
  const std::string& GetTitle() const { return m_title; }
  void SetTitle(std::string title);
  // Takes the path, makes its file name the title and adds it to the recent files.
  void SetPathName(const std::string& path);
  bool IsModified() const { return m_modified; }
  void SetModifiedFlag(bool modified = true) { m_modified = modified; }

  virtual bool OnNewDocument();
  virtual bool OnOpenDocument(const std::string& path) = 0;
  virtual bool OnSaveDocument(const std::string& path) = 0;

  // The save-changes question; false when the user cancelled or saving failed.
  bool SaveModified();
  // Saves to path, or to a name the user chooses when path is empty; with replace
  // the document takes the path it was saved to.
  bool DoSave(const std::string& path, bool replace);

  void UpdateAllViews(View* sender, int hint = 0, UpdateHint* object = nullptr);
  const std::vector<View*>& GetViews() const { return m_views; }
  void AddView(View* view);
  void RemoveView(View* view);

  MDSDIDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }
  void SetDocTemplate(MDSDIDocTemplate* docTemplate) { m_pDocTemplate = docTemplate; }

 private:
  void OnCloseDocument();

  std::string m_pathName;
  std::string m_title;
  bool m_modified = false;
  std::vector<View*> m_views;
  MDSDIDocTemplate* m_pDocTemplate = nullptr;
};
