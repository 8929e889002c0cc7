#pragma once

#include "frame/DocViewCreator.h"

// The archive project type: a CreateArchiveDoc shown in a splitter, the folder tree
// in the left third of the frame and the file list in the rest.
class CreateArchiveCreator : public DocViewCreator {
 public:
  std::unique_ptr<Document> CreateDocument() override;
  // Makes the splitter the frame's pane with both views in it; returns the tree's view.
  View* CreateView(const CreationContext& context) override;
};
