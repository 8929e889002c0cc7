#pragma once

#include <memory>

#include "frame/DocViewCreator.h"

// The creator of a type whose document and view are one class each; the template
// makes the view the frame's pane.
template <class TDocument, class TView>
class StandardCreatorTempl : public DocViewCreator {
 public:
  std::unique_ptr<Document> CreateDocument() override { return std::make_unique<TDocument>(); }
  View* CreateView(const CreationContext&) override { return new TView; }
  bool ViewNeedsCreate() const override { return true; }
};
