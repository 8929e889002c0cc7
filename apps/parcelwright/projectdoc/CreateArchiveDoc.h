#pragma once

#include <string>

#include "frame/Document.h"
#include "project/ArchiveMemImage.h"
#include "projectdoc/ArchiveDocInterface.h"

// The archive project document: a project made through the New dialogs or loaded
// from a ".arciv" file, saved back to one, edited with the "&Archive" menu and the
// two project views, and built into an archive.
class CreateArchiveDoc : public Document, public ArchiveDocInterface {
 public:
  ArchiveMemImage& GetArchiveImage() override { return m_image; }
  Document& GetDocument() override { return *this; }
  int GetFileMenuId() const override;
  int GetFolderMenuId() const override;
  // A project without a file yet starts its file dialogs beside its first root folder,
  // where the mod lives.
  std::string GetFolder() const override;

  // The archive's name, then tables of contents until the model accepts one; Cancel
  // in either dialog abandons the new project.
  bool OnNewDocument() override;
  bool OnOpenDocument(const std::string& path) override;
  bool OnSaveDocument(const std::string& path) override;

  bool OnCommand(int id) override;
  bool OnUpdateCommand(int id, bool& enabled) override;
  void OnArchiveInfo();
  void OnRefreshFiles();
  // Asks for the archive file and builds it; a built archive may be opened at once.
  void OnBuildArchive();
  // The package dialog, carrying the archive last built (else the one a build would
  // propose first).
  void OnMakeInstallerPackage();
  std::string ArchivePath() const;

 private:
  ArchiveMemImage m_image;
  std::string m_builtArchive;
};
