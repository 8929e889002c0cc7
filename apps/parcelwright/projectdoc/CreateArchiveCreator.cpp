#include "projectdoc/CreateArchiveCreator.h"

#include <QSplitter>

#include "frame/MDSDIFrameWnd.h"
#include "projectdoc/ArchiveFileView.h"
#include "projectdoc/ArchiveFolderView.h"
#include "projectdoc/CreateArchiveDoc.h"

std::unique_ptr<Document> CreateArchiveCreator::CreateDocument() { return std::make_unique<CreateArchiveDoc>(); }

View* CreateArchiveCreator::CreateView(const CreationContext& context) {
  MDSDIFrameWnd& frame = *context.m_pFrame;
  const QSize client = frame.centralWidget()->size();
  auto* splitter = new QSplitter(Qt::Horizontal);
  splitter->setChildrenCollapsible(false);
  frame.SetPane(splitter);

  auto* folderView = new ArchiveFolderView(splitter);
  auto* fileView = new ArchiveFileView(splitter);
  const int folderWidth = client.width() / 3;
  splitter->setSizes({folderWidth, client.width() - folderWidth});
  splitter->setStretchFactor(1, 1);
  folderView->resize(folderWidth, client.height());
  fileView->resize(client.width() - folderWidth, client.height());

  folderView->AttachDocument(context.m_pNewDoc);
  fileView->AttachDocument(context.m_pNewDoc);
  const bool created = folderView->OnCreate() && fileView->OnCreate();
  splitter->show();
  return created ? folderView : nullptr;
}
