/*
 * Fills a view with one project control, hands it the document in OnCreate and forwards updates to
 * it.
 */
#include "projectdoc/ProjectView.h"

#include <QVBoxLayout>

#include "frame/Document.h"
#include "platform/Diag.h"
#include "projectdoc/ArchiveDocInterface.h"
#include "projectdoc/ProjectCtrl.h"

ProjectView::ProjectView(ProjectCtrl* ctrl, QWidget* parent) : View(parent), m_ctrl(ctrl) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_ctrl);
}

bool ProjectView::OnCreate() {
  // A cast across from Document to the interface, which works when the document's class derives
  // from both.
  auto* archiveDoc = dynamic_cast<ArchiveDocInterface*>(GetDocument());
  if (archiveDoc == nullptr) dbBreak();
  m_ctrl->SetDocument(this, GetDocument(), archiveDoc);
  return true;
}

void ProjectView::OnUpdate(View*, int hint, UpdateHint* object) { m_ctrl->OnUpdate(hint, object); }
