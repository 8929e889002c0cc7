#include "project/Unbuild.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <set>

#include "filesystem/Archive.h"
#include "filesystem/ArchiveExtraction.h"
#include "host/DestinationFolder.h"
#include "host/FileSystem.h"
#include "host/HostPath.h"
#include "host/WideText.h"
#include "platform/PathProblem.h"
#include "project/ProjectFileIO.h"
#include "project/StorageRule.h"

namespace {

constexpr char kProjectExtension[] = ".arciv";

// The archive file's name without its extension, and the project's.
std::string ProjectFileName(const std::string& archivePath) {
  const std::string name(host::NameOf(archivePath));
  const size_t dot = name.rfind('.');
  return (dot == std::string::npos || dot == 0 ? name : name.substr(0, dot)) + kProjectExtension;
}

// A TOC's name as a folder name: what no file name may hold on the disks archives are
// made for becomes '_', and so do trailing dots and spaces, which those disks drop; a
// device's name gets a '_' before it.
std::string FolderNameFor(std::string_view tocName) {
  std::string name(tocName);
  for (char& c : name)
    if (std::strchr("/\\:*?\"<>|", c) != nullptr) c = '_';
  for (auto c = name.rbegin(); c != name.rend() && (*c == '.' || *c == ' '); ++c) *c = '_';
  if (host::IsDeviceName(name)) name.insert(0, "_");
  return name.empty() ? "TOC" : name;
}

// One folder per TOC, named after it, apart from each other and from the project file
// without regard to case: "Data", then "Data (2)" for a second TOC of that name.
std::vector<std::string> TOCFolders(const Archive& archive, const std::string& projectFileName) {
  std::set<std::string> taken{host::ToLowerAscii(projectFileName)};
  std::map<std::string, int> lastSuffix;
  std::vector<std::string> folders;
  for (TOCIterator toc = archive.TOC_begin(); toc != archive.TOC_end(); ++toc) {
    const std::string base = FolderNameFor(toc.GetName());
    std::string folder = base;
    int& suffix = lastSuffix[host::ToLowerAscii(base)];
    while (!taken.insert(host::ToLowerAscii(folder)).second) folder = base + " (" + std::to_string(++suffix + 1) + ")";
    folders.push_back(folder);
  }
  return folders;
}

// The last component of a folder's name in the archive.
std::string_view LastComponent(std::string_view folderName) {
  const size_t cut = folderName.rfind('\\');
  return cut == std::string_view::npos ? folderName : folderName.substr(cut + 1);
}

// The project tree of one TOC, built so that its walk (a folder's own files, then its
// subfolders, depth first) meets the files in the order of the archive's data: each
// folder's files in that order, and subfolders in the order their first file comes.
class TOCTree {
 public:
  explicit TOCTree(const TOCIterator& toc) : m_first(toc.Folder_begin().GetIndex()) {
    for (FolderIterator folder = toc.Folder_begin(); folder != toc.Folder_end(); ++folder) {
      m_nodes.push_back({folder, kNoFolder, {}, {}, false});
    }
    for (Node& node : m_nodes) {
      for (FolderIterator sub = node.folder.Folder_begin(); sub != node.folder.Folder_end(); ++sub)
        m_nodes[Local(sub)].parent = Local(node.folder);
    }
    std::vector<FileIterator> files;
    for (FileIterator file = toc.File_begin(); file != toc.File_end(); ++file) files.push_back(file);
    if (files.empty()) return;
    const uint32_t firstFile = files.front().GetIndex();
    std::stable_sort(files.begin(), files.end(), [](const FileIterator& a, const FileIterator& b) {
      return a.GetEntry().DataOffset < b.GetEntry().DataOffset;
    });
    m_folderOf.resize(files.size());
    for (Node& node : m_nodes) {
      for (FileIterator file = node.folder.File_begin(); file != node.folder.File_end(); ++file)
        m_folderOf[file.GetIndex() - firstFile] = Local(node.folder);
    }
    for (const FileIterator& file : files) {
      const uint32_t folder = m_folderOf[file.GetIndex() - firstFile];
      Appear(folder);
      m_nodes[folder].files.push_back(file);
    }
  }

  void Fill(ProjectFolder& root) const { Fill(0, root); }

 private:
  static constexpr uint32_t kNoFolder = 0xFFFFFFFF;

  struct Node {
    FolderIterator folder;
    uint32_t parent;
    std::vector<uint32_t> children;  // in the order their first file comes
    std::vector<FileIterator> files;
    bool appeared;
  };

  uint32_t Local(const FolderIterator& folder) const { return folder.GetIndex() - m_first; }

  // Enters the folder, and the folders above it that hold no file so far, below their parents.
  void Appear(uint32_t folder) {
    while (folder != kNoFolder && !m_nodes[folder].appeared) {
      m_nodes[folder].appeared = true;
      const uint32_t parent = m_nodes[folder].parent;
      if (parent != kNoFolder) m_nodes[parent].children.push_back(folder);
      folder = parent;
    }
  }

  void Fill(uint32_t index, ProjectFolder& out) const {
    const Node& node = m_nodes[index];
    for (const FileIterator& file : node.files) {
      out.m_files.push_back({file.GetName(), host::JoinPath(out.m_fullpath, file.GetName()),
                             file.GetCompressionType(), file.GetFileSize()});
    }
    // Children are filled in place, so no reference into the list is held while it grows.
    out.m_folders.resize(node.children.size());
    for (size_t i = 0; i < node.children.size(); ++i) {
      ProjectFolder& sub = out.m_folders[i];
      sub.m_name = LastComponent(m_nodes[node.children[i]].folder.GetName());
      sub.m_fullpath = host::WithTrailingSeparator(host::JoinPath(out.m_fullpath, sub.m_name));
      Fill(node.children[i], sub);
    }
  }

  uint32_t m_first;
  std::vector<Node> m_nodes;  // by folder index from the TOC's root on
  std::vector<uint32_t> m_folderOf;  // each file's folder, by file index from the TOC's first on
};

ArchiveMemImage ImageOf(const Archive& archive, const std::string& destinationFolder,
                        const std::vector<std::string>& tocFolders) {
  ArchiveMemImage image;
  const std::u16string_view name(archive.GetHeader().ArchiveName, ArchiveHeader::NameUnits);
  image.SetArchiveName(host::ToNarrow(name.substr(0, name.find(u'\0'))));
  for (TOCIterator toc = archive.TOC_begin(); toc != archive.TOC_end(); ++toc) {
    ProjectTOC& projectTOC = image.AppendTOC();
    projectTOC.m_name = toc.GetName();
    projectTOC.m_alias = toc.GetAlias();
    projectTOC.m_rootPath =
        host::WithTrailingSeparator(host::JoinPath(destinationFolder, tocFolders[toc.GetIndex()]));
    projectTOC.m_rootFolder.m_fullpath = projectTOC.m_rootPath;
    projectTOC.m_storageRules = StorageRule::DefaultRules();
    TOCTree(toc).Fill(projectTOC.m_rootFolder);
  }
  return image;
}

}  // namespace

Unbuild::Destination Unbuild::CheckDestination(const std::string& destinationFolder) {
  if (!host::PathExists(destinationFolder)) return Destination_Usable;
  if (!host::IsFolder(destinationFolder)) return Destination_NotFolder;
  return host::ListFolder(destinationFolder).empty() ? Destination_Usable : Destination_NotEmpty;
}

Unbuild::Unbuild(const Archive& archive, std::string destinationFolder)
    : m_archivePath(archive.GetFileName()), m_destinationFolder(std::move(destinationFolder)) {
  const std::string projectFileName = ProjectFileName(m_archivePath);
  m_projectPath = host::JoinPath(m_destinationFolder, projectFileName);
  m_tocFolders = TOCFolders(archive, projectFileName);
  m_image = ImageOf(archive, m_destinationFolder, m_tocFolders);
}

void Unbuild::Configure(ArchiveExtraction& extraction) const { extraction.SetTOCFolders(m_tocFolders); }

std::string Unbuild::OverwrittenArchive() const {
  if (host::SameFile(m_archivePath, m_projectPath)) return m_projectPath;
  std::string overwritten;
  for (size_t i = 0; i < m_image.GetTOCCount() && overwritten.empty(); ++i) {
    m_image.GetTOC(i)->m_rootFolder.ForEachFile([&](const ProjectFile& file) {
      if (overwritten.empty() && host::SameFile(m_archivePath, file.m_path)) overwritten = file.m_path;
    });
  }
  return overwritten;
}

bool Unbuild::WriteProject(std::string& problem) const {
  const auto fail = [&problem](const std::string& folder) {
    const std::string cause = ErrnoProblem(errno);
    problem = "the folder " + folder + " cannot be made" + (cause.empty() ? std::string() : ": " + cause);
    return false;
  };
  // An archive without files has had nothing extracted, and a TOC without files no folder.
  errno = 0;
  host::DestinationFolder destination;
  if (!host::CreateFolders(m_destinationFolder) || !destination.Open(m_destinationFolder))
    return fail(m_destinationFolder);
  for (const std::string& folder : m_tocFolders) {
    errno = 0;
    if (!destination.CreateFolders(folder)) return fail(host::JoinPath(m_destinationFolder, folder));
  }
  return ProjectFileIO::SaveProjectFile(m_image, m_projectPath, &problem);
}
