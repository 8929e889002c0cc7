#include "ExtractCommand.h"

#include "host/FileSystem.h"
#include "Console.h"
#include "ExitCode.h"
#include "filesystem/Archive.h"
#include "filesystem/ArchiveExtraction.h"

ExtractCommand::ExtractCommand(CLI::App& parent)
    : ArchiveCommand(parent, "extract",
                     "Extracts every file of an archive below DEST (created when missing), with the archive's "
                     "lower-case folder and file names and their recorded modification times. Files from every TOC land in the "
                     "same tree. Every file is checked against its CRC: a damaged file is named, left in place, and "
                     "the extraction goes on and ends with exit status 1.") {
  m_app->add_option("DEST", m_destination, "the destination folder")->required();
}

int ExtractCommand::Run(Console& console) {
  const std::unique_ptr<Archive> archive = Open(console);
  if (!archive) return Exit_Failed;

  const std::string destination = host::AbsolutePath(m_destination);
  ArchiveExtraction extraction(*archive, destination);
  const uint32_t total = extraction.GetTotalCount();
  for (;;) {
    switch (extraction.Step()) {
      case ArchiveExtraction::Step_Damaged:
        console.Error(extraction.GetErrorText());
        [[fallthrough]];
      case ArchiveExtraction::Step_Extracted:
        console.Progress(double(extraction.GetExtractedCount()) / double(total),
                         std::to_string(extraction.GetExtractedCount()) + "/" + std::to_string(total) +
                             " Extracting: " + extraction.GetLastFileName());
        break;
      case ArchiveExtraction::Step_Moved:
        break;
      case ArchiveExtraction::Step_Failed:
        console.Error(extraction.GetErrorText());
        console.Error("Archive file partially extracted.");
        return Exit_Failed;
      case ArchiveExtraction::Step_Finished:
        console.EndProgress();
        if (extraction.GetDamagedCount() > 0) {
          console.Error(m_archivePath + ": Archive Integrity failed, " + std::to_string(extraction.GetDamagedCount()) +
                        " damaged files extracted as found");
          return Exit_Failed;
        }
        console.Say("Extracted " + std::to_string(extraction.GetExtractedCount()) + " files to " + m_destination);
        return Exit_Ok;
    }
  }
}
