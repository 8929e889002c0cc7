/*
 * Makes the project document and the two panes that show it, both attached to the same new
 * document. The splitter becomes the frame's pane before the views are created in it.
 */
#include "projectdoc/CreateArchiveCreator.h"

#include "frame/MDSDIFrameWnd.h"
#include "projectdoc/ArchiveFileView.h"
#include "projectdoc/ArchiveFolderView.h"
#include "projectdoc/CreateArchiveDoc.h"
#include "projectdoc/ProjectSplitter.h"

std::unique_ptr<Document> CreateArchiveCreator::CreateDocument() { return std::make_unique<CreateArchiveDoc>(); }

View* CreateArchiveCreator::CreateView(const CreationContext& context) {
  MDSDIFrameWnd& frame = *context.m_pFrame;
  const QSize client = frame.centralWidget()->size();
  auto* splitter = new ProjectSplitter;
  frame.SetPane(splitter);

  auto* folderView = new ArchiveFolderView(splitter);
  auto* fileView = new ArchiveFileView(splitter);
  // Pane 1, the file list, takes the extra width when the frame grows.
  splitter->setStretchFactor(1, 1);
  splitter->resize(client);

  folderView->AttachDocument(context.m_pNewDoc);
  fileView->AttachDocument(context.m_pNewDoc);
  // The tree's OnCreate fetches its document, so attaching has to come first. If the tree fails,
  // the file view is not created.
  const bool created = folderView->OnCreate() && fileView->OnCreate();
  splitter->show();
  return created ? folderView : nullptr;
}
