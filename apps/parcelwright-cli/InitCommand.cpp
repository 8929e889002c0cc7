/*
 * Builds a new project in memory and saves it only as the last step, so a failure before that
 * leaves an earlier project file as it was. The checks come first: the length of the name, the
 * folder of the project file and what already stands at its path. Then each --toc in turn gets its
 * TOC, the --store rules ahead of the rules it has, and the files below its root folder. Files
 * turned away are warned about and counted, but do not fail the command.
 */
#include "InitCommand.h"

#include "Console.h"
#include "ConsolePrompt.h"
#include "ExitCode.h"
#include "NamedFile.h"
#include "filesystem/ArchiveFormat.h"
#include "host/FileSystem.h"
#include "host/HostPath.h"
#include "host/WideText.h"
#include "platform/CountText.h"
#include "platform/PathProblem.h"
#include "project/ArchiveMemImage.h"
#include "project/ProjectFileIO.h"
#include "project/RootScan.h"

InitCommand::InitCommand(CLI::App& parent)
    : CliCommand(parent, "init",
                 "Creates an archive project (.arciv) with one TOC per --toc, each holding every file below its "
                 "root folder, stored by the default rules; each --store rule comes before them.") {
  m_app->add_option("PROJECT", m_project, "the project file to write")->required()->check(NamedFile());
  m_app->add_option("--name", m_name, "the archive's name, at most 63 characters")->required();
  m_app->add_option("--toc", m_tocs, "a TOC: its name, its alias and its root folder; repeat for more")
      ->required()
      ->type_name("NAME ALIAS ROOT");
  m_app->add_option("--store", m_storePatterns,
                    "store files matching PATTERN uncompressed (say '*.png' for data that is compressed "
                    "already); repeat for more")
      ->type_name("PATTERN");
}

int InitCommand::Run(Console& console) {
  // Measured after widening, so that a letter taking several bytes in m_name is not counted byte
  // by byte.
  if (host::ToWide(m_name).size() > kMaxArchiveNameLength) {
    console.Error("the archive name must be at most " + std::to_string(kMaxArchiveNameLength) + " characters");
    return Exit_Usage;
  }
  // Like every output of the tool, the project goes into a folder that exists, and init
  // replaces an earlier project, never anything else.
  const std::string project = host::AbsolutePath(m_project);
  if (!host::IsFolder(host::FolderOf(project))) {
    console.Error(project + ": cannot write the project file", WriteProblem(project));
    return Exit_Failed;
  }
  // Loaded only to learn whether the existing file is a project; nothing of it goes into the new
  // one.
  ArchiveMemImage earlier;
  if (host::PathExists(project) && !ProjectFileIO::LoadProjectFile(earlier, project)) {
    console.Error(project + ": exists and is not a project file; init would overwrite it");
    return Exit_Failed;
  }
  ArchiveMemImage image;
  image.SetArchiveName(m_name);
  // CreateTOC speaks to the user through this prompt, which prints to the console and declines
  // questions. That is why a failure of CreateTOC below returns without a message of its own.
  ConsolePrompt prompt(console);
  size_t fileCount = 0;
  size_t leftOut = 0;
  const auto refused = [&](const std::string& path, int result) {
    console.Warning("warning: " + NotAddedText(path, result));
    ++leftOut;
  };
  for (const auto& [name, alias, root] : m_tocs) {
    const std::string rootPath = host::AbsolutePath(root);
    if (!image.CreateTOC(name, alias, rootPath, prompt)) return Exit_Failed;
    // The TOC just created is the last one, so its index is the count less one.
    const size_t index = image.GetTOCCount() - 1;
    // The loop below inserts each rule at the front and therefore walks the patterns from last to
    // first. With *.png and then *.ogg given, *.ogg goes in first and *.png lands ahead of it.
    ProjectTOC& toc = *image.GetTOC(index);
    // Rules are tried in order, so these come first, in the order given.
    for (auto pattern = m_storePatterns.rbegin(); pattern != m_storePatterns.rend(); ++pattern)
      toc.m_storageRules.insert(toc.m_storageRules.begin(), {*pattern, -1, -1, FCT_Store});
    fileCount += AddRootFiles(image, index, refused).size();
  }
  if (!ProjectFileIO::SaveProjectFile(image, project)) {
    console.Error(project + ": cannot write the project file", WriteProblem(project));
    return Exit_Failed;
  }
  console.Say("Created project " + m_project + ": " + CountText(image.GetTOCCount(), "TOC") + ", " +
              CountText(fileCount, "file") + " added" +
              (leftOut > 0 ? ", " + std::to_string(leftOut) + " left out" : std::string()));
  return Exit_Ok;
}
