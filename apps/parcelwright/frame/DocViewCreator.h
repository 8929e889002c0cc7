#pragma once

#include <memory>

class Document;
class MDSDIFrameWnd;
class View;

// What a view's creation needs to know: the new document and the frame.
struct CreationContext {
  Document* m_pNewDoc = nullptr;
  MDSDIFrameWnd* m_pFrame = nullptr;
};

// Makes the document and the view of one document type.
class DocViewCreator {
 public:
  virtual ~DocViewCreator() = default;

  // A new document, not yet opened or initialised.
  virtual std::unique_ptr<Document> CreateDocument() = 0;
  // A new view. Unless ViewNeedsCreate, it has already made its widgets the frame's
  // pane (MDSDIFrameWnd::SetPane) and attached them to the document.
  virtual View* CreateView(const CreationContext& context) = 0;
  // True: the template makes the returned view the frame's pane itself.
  virtual bool ViewNeedsCreate() const;
};
