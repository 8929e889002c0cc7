#include "InitCommand.h"

#include "host/FileSystem.h"
#include "Console.h"
#include "ConsolePrompt.h"
#include "ExitCode.h"
#include "filesystem/ArchiveFormat.h"
#include "host/HostPath.h"
#include "host/WideText.h"
#include "project/ArchiveMemImage.h"
#include "project/ProjectFileIO.h"

InitCommand::InitCommand(CLI::App& parent)
    : CliCommand(parent, "init",
                 "Creates an archive project (.arciv) with one TOC per --toc, each holding every file below its "
                 "root folder, stored by the default rules.") {
  m_app->add_option("PROJECT", m_project, "the project file to write")->required();
  m_app->add_option("--name", m_name, "the archive's name, at most 63 characters")->required();
  m_app->add_option("--toc", m_tocs, "a TOC: its name, its alias and its root folder; repeat for more")
      ->required()
      ->type_name("NAME ALIAS ROOT");
}

int InitCommand::Run(Console& console) {
  if (host::ToWide(m_name).size() > kMaxArchiveNameLength) {
    console.Error("the archive name must be at most " + std::to_string(kMaxArchiveNameLength) + " characters");
    return Exit_Usage;
  }
  // Init replaces an earlier project, never anything else.
  const std::string project = host::AbsolutePath(m_project);
  ArchiveMemImage earlier;
  if (host::PathExists(project) && !ProjectFileIO::LoadProjectFile(earlier, project)) {
    console.Error(project + ": exists and is not a project file; init would overwrite it");
    return Exit_Failed;
  }
  ArchiveMemImage image;
  image.SetArchiveName(m_name);
  ConsolePrompt prompt(console);
  size_t fileCount = 0;
  for (const auto& [name, alias, root] : m_tocs) {
    const std::string rootPath = host::AbsolutePath(root);
    if (!image.CreateTOC(name, alias, rootPath, prompt)) return Exit_Failed;
    const size_t index = image.GetTOCCount() - 1;
    if (!image.AddProjectFolder(index, host::WithTrailingSeparator(rootPath)))
      console.Warning("warning: not every file below " + rootPath + " could be added");
    image.GetTOC(index)->m_rootFolder.ForEachFile([&fileCount](const ProjectFile&) { ++fileCount; });
  }
  if (!ProjectFileIO::SaveProjectFile(image, project)) {
    console.Error(project + ": cannot write the project file");
    return Exit_Failed;
  }
  console.Say("Created project " + m_project + ": " + std::to_string(image.GetTOCCount()) + " TOCs, " +
              std::to_string(fileCount) + " files");
  return Exit_Ok;
}
