/*
 * Ties a view and its document together: attaching, allowed once per view, registers it, and the
 * destructor unregisters a view that was attached.
 */
#include "frame/View.h"

#include "frame/Document.h"
#include "platform/Diag.h"

View::View(QWidget* parent) : QWidget(parent) {}

View::~View() {
  if (m_pDocument != nullptr) m_pDocument->RemoveView(this);
}

void View::AttachDocument(Document* document) {
  dbAssert(m_pDocument == nullptr && document != nullptr);
  m_pDocument = document;
  document->AddView(this);
}

bool View::OnCreate() { return true; }

void View::OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }

void View::OnUpdate(View*, int, UpdateHint*) {}
