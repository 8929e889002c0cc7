/*
 * Turns an archive back into a project folder in a fixed order: open the archive, check the
 * destination, refuse to overwrite the source, extract, then write the project. Unbuild and
 * ArchiveExtraction share the open archive and the absolute destination, so the archive must stay
 * open to the end. Writing the project last means that a failed extraction leaves files behind but
 * no new project that claims to be complete.
 */
#include "UnbuildCommand.h"

#include "Console.h"
#include "ExitCode.h"
#include "ExtractionRun.h"
#include "NamedFile.h"
#include "filesystem/Archive.h"
#include "filesystem/ArchiveExtraction.h"
#include "host/FileSystem.h"
#include "platform/CountText.h"
#include "platform/PathProblem.h"
#include "project/Unbuild.h"

UnbuildCommand::UnbuildCommand(CLI::App& parent)
    : ArchiveCommand(parent, "unbuild",
                     "Makes a project from an archive: extracts every file below DEST (created when missing), each "
                     "TOC into DEST/<TOC name>, with the archive's names and recorded modification times, and "
                     "writes DEST/<archive file name>.arciv with the archive's name, its TOCs with their names and "
                     "aliases, and every file with the storage type it has in the archive, in the archive's order. "
                     "Building that project gives the same archive byte for byte when this tool made it (with "
                     "SOURCE_DATE_EPOCH unset, or not earlier than the archive's newest file); an archive made "
                     "otherwise comes back with the same tables and contents. Every file is checked against its "
                     "CRC: a damaged file is named, the other files are still extracted, no project is written and "
                     "the exit status is 1.") {
  m_app->add_option("DEST", m_destination, "the folder for the project and its files; it must be empty or missing")
      ->required()
      ->check(NamedFile());
  m_app->add_flag("--force", m_force, "write into DEST even when it is not empty, replacing files of the same names");
}

int UnbuildCommand::Run(Console& console) {
  const std::unique_ptr<Archive> archive = Open(console);
  if (!archive) return Exit_Failed;
  // The absolute path is for the work; messages keep m_destination, the path as the user typed it.
  const std::string destination = host::AbsolutePath(m_destination);
  switch (Unbuild::CheckDestination(destination)) {
    case Unbuild::Destination_NotFolder:
      console.Error(m_destination + ": not a folder");
      return Exit_Failed;
    case Unbuild::Destination_NotEmpty:
      // The flag lifts this refusal alone: a destination that is not a folder, or one where the
      // archive itself would be overwritten, still stops the command.
      if (m_force) break;
      console.Error(m_destination + ": the folder is not empty; give --force to write the project into it anyway");
      return Exit_Failed;
    case Unbuild::Destination_Usable:
      break;
  }
  const Unbuild unbuild(*archive, destination);
  // Has to come before the extraction, which reads from the archive while it writes below the
  // destination; replacing the archive midway would destroy the source.
  if (const std::string overwritten = unbuild.OverwrittenArchive(); !overwritten.empty()) {
    console.Error(overwritten + ": unbuild would overwrite the archive " + m_archivePath + " with it");
    return Exit_Failed;
  }

  ArchiveExtraction extraction(*archive, destination);
  // Configure must precede RunExtraction, so that its settings are in place when the first file is
  // written.
  unbuild.Configure(extraction);
  if (!RunExtraction(console, extraction, m_archivePath)) {
    console.Error("No project written: the files that did come out are in " + m_destination);
    return Exit_Failed;
  }
  if (std::string problem; !unbuild.WriteProject(problem)) {
    console.Error(unbuild.GetProjectPath() + ": cannot write the project file", problem);
    return Exit_Failed;
  }
  console.Say("Created project " + unbuild.GetProjectPath() + ": " + CountText(unbuild.GetImage().GetTOCCount(), "TOC") +
              ", " + CountText(extraction.GetExtractedCount(), "file") + " extracted");
  return Exit_Ok;
}
