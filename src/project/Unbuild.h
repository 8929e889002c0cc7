#pragma once

#include <string>
#include <vector>

#include "project/ArchiveMemImage.h"

class Archive;
class ArchiveExtraction;

// The inverse of a build: the project that builds an archive again from its files,
// extracted below a destination folder. Each TOC gets a folder of its own there, named
// after it, as its root, so TOCs that shared a root or hold the same names stay apart;
// the project file lies beside those folders, named after the archive file. Every file
// keeps the storage type it has in the archive as its own setting, and the files go
// into the project in the order of the archive's data, so that a build writes them in
// that order again: an archive made by this tool comes back byte for byte, as long as
// the extracted files keep the times the archive recorded.
class Unbuild {
 public:
  enum Destination {
    Destination_Usable,    // missing, or an empty folder
    Destination_NotEmpty,  // a folder with something in it
    Destination_NotFolder,
  };
  static Destination CheckDestination(const std::string& destinationFolder);

  // destinationFolder is an absolute host path; the archive must stay open while the
  // extraction runs.
  Unbuild(const Archive& archive, std::string destinationFolder);

  // Makes the extraction write each TOC's files below the TOC's folder.
  void Configure(ArchiveExtraction& extraction) const;
  // The path of the project file or of an extracted file that is the archive itself,
  // which extracting would replace; empty when there is none.
  std::string OverwrittenArchive() const;
  // Once every file is extracted: makes the TOC folders that hold no file and writes the
  // project file. False, with the cause in problem, when that fails.
  bool WriteProject(std::string& problem) const;

  const ArchiveMemImage& GetImage() const { return m_image; }
  const std::string& GetDestinationFolder() const { return m_destinationFolder; }
  const std::string& GetProjectPath() const { return m_projectPath; }
  // Each TOC's folder, by TOC index: one name inside the destination folder.
  const std::vector<std::string>& GetTOCFolders() const { return m_tocFolders; }

 private:
  std::string m_archivePath;
  std::string m_destinationFolder;
  std::string m_projectPath;
  std::vector<std::string> m_tocFolders;
  ArchiveMemImage m_image;
};
