#pragma once

#include <memory>

#include "frame/Document.h"

class Archive;

// An archive opened read-only; it stays open for the document's whole life. The
// document is never modified and never saved.
class ArchiveDoc : public Document {
 public:
  ArchiveDoc();
  ~ArchiveDoc() override;

  bool OnOpenDocument(const std::string& path) override;
  bool OnSaveDocument(const std::string& path) override;

  Archive& GetArchive() const;

 private:
  std::unique_ptr<Archive> m_pArchive;
};
