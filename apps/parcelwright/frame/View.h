#pragma once

#include <QWidget>

#include "frame/CommandTarget.h"

class Document;
class UpdateHint;

// Base of the widgets that show a document. A view registers with its document;
// destroying the document's last view closes the document.
class View : public QWidget, public CommandTarget {
  Q_OBJECT

 public:
  explicit View(QWidget* parent = nullptr);
  ~View() override;

  Document* GetDocument() const { return m_pDocument; }
  void AttachDocument(Document* document);

  // Builds the view's parts once it is the frame's pane; false when one cannot be made.
  virtual bool OnCreate();
  // Runs once after the document was opened or created; the base updates the view.
  virtual void OnInitialUpdate();
  virtual void OnUpdate(View* sender, int hint, UpdateHint* object);

 private:
  Document* m_pDocument = nullptr;
};
