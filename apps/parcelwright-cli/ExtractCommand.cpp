/*
 * Extracts either one file to standard output or a selection of files to a folder. Run checks that
 * exactly one of the two targets was given before it opens the archive. ToStandardOutput searches
 * the folders for the name and passes the file's bytes to the console; ToFolder gives an
 * ArchiveExtraction a selection function and lets RunExtraction drive it. That function also
 * records which patterns matched and how many files were kept, for the messages afterwards.
 */
#include "ExtractCommand.h"

#include <algorithm>
#include <vector>

#include "Console.h"
#include "ExitCode.h"
#include "ExtractionRun.h"
#include "NamePattern.h"
#include "NamedFile.h"
#include "filesystem/Archive.h"
#include "filesystem/ArchiveExtraction.h"
#include "filesystem/ArchiveFileReader.h"
#include "host/FileSystem.h"
#include "host/HostPath.h"
#include "platform/CountText.h"

ExtractCommand::ExtractCommand(CLI::App& parent)
    : ArchiveCommand(parent, "extract",
                     "Extracts the files of an archive below DEST (created when missing), with the archive's "
                     "lower-case folder and file names and their recorded modification times; files from every TOC "
                     "land in the same tree. With PATTERNs, "
                     "only the files that match one: the storage rules' wildcard ('*', '?'), matched against the "
                     "file's name, or against its whole path when the pattern holds a '/' (\"scripts/*.lua\"). "
                     "Existing files are overwritten unless --keep is given. Every file is checked against its CRC: a "
                     "damaged file is named, left in place, and the extraction goes on and ends with exit status 1.") {
  m_app->add_option("DEST", m_destination, "the destination folder")->check(NamedFile());
  m_app->add_option("PATTERN", m_patterns, "extract only the files that match one of these");
  m_app->add_flag("--keep", m_keep, "leave files that exist already alone");
  m_app->add_option("--stdout", m_stdoutName,
                    "write the one file NAME (its path in the archive, such as scripts/ai.lua) to standard output "
                    "instead of extracting")
      ->type_name("NAME");
}

int ExtractCommand::Run(Console& console) {
  const bool toStandardOutput = !m_stdoutName.empty();
  // The two sides are equal in two cases: --stdout together with DEST, and neither of them.
  // PATTERN needs no test of its own, because positional arguments fill DEST first.
  if (toStandardOutput == !m_destination.empty()) {
    console.Error(toStandardOutput ? "--stdout writes one file: give no DEST or PATTERN"
                                   : "DEST is required (or --stdout NAME)");
    return Exit_Usage;
  }
  const std::unique_ptr<Archive> archive = Open(console);
  if (!archive) return Exit_Failed;
  return toStandardOutput ? ToStandardOutput(console, *archive) : ToFolder(console, *archive);
}

int ExtractCommand::ToStandardOutput(Console& console, Archive& archive) const {
  std::string wanted = host::ToHostSeparators(m_stdoutName);
  // The search compares paths with backslashes, so scripts/ai.lua becomes scripts\ai.lua first.
  std::replace(wanted.begin(), wanted.end(), host::kSeparator, '\\');
  for (FolderIterator folder = archive.Folder_begin(); folder != archive.Folder_end(); ++folder) {
    for (FileIterator file = folder.File_begin(); file != folder.File_end(); ++file) {
      // Case is ignored, and the first match ends the search, whether or not the file can be read.
      if (!host::EqualsNoCase(ArchiveExtraction::RelativePath(folder, file), wanted)) continue;
      ArchiveFileReader reader(archive);
      // The bytes go out while the file is being read, before the result is known. Output may
      // therefore already hold part or all of a damaged file when the error is reported, and a
      // caller has to look at the exit status.
      const ArchiveFileReader::Result result = reader.Read(file, [&](const uint8_t* data, size_t size) {
        console.Data(data, size);
        return true;
      });
      if (result == ArchiveFileReader::Read_Failed) {
        console.Error(m_archivePath + ": could not read file '" + m_stdoutName + "' from the archive");
        return Exit_Failed;
      }
      if (result == ArchiveFileReader::Read_Damaged) {
        console.Error(m_archivePath + ": File CRC mismatch '" + m_stdoutName + "'");
        return Exit_Failed;
      }
      return Exit_Ok;
    }
  }
  console.Error(m_archivePath + ": no file '" + m_stdoutName + "' in the archive");
  return Exit_Failed;
}

int ExtractCommand::ToFolder(Console& console, Archive& archive) const {
  const std::string destination = host::AbsolutePath(m_destination);
  ArchiveExtraction extraction(archive, destination);
  std::vector<NamePattern> patterns(m_patterns.begin(), m_patterns.end());
  std::vector<bool> patternUsed(patterns.size(), false);
  uint32_t kept = 0;
  extraction.SetSelection([&](const std::string& relativePath) {
    bool selected = patterns.empty();
    // The loop does not stop at the first match, so that overlapping patterns are all marked as
    // used: with *.lua and ai.* given, ai.lua marks both.
    for (size_t i = 0; i < patterns.size(); ++i) {
      if (!patterns[i].Match(relativePath)) continue;
      selected = true;
      patternUsed[i] = true;
    }
    // Tested after the patterns were marked, so a pattern whose files were all kept does not count
    // as unmatched below.
    if (selected && m_keep && host::PathExists(extraction.DestinationPath(relativePath))) {
      ++kept;
      return false;
    }
    return selected;
  });

  // A damaged or failed file ends the command here, without the summary and without the check for
  // unmatched patterns.
  if (!RunExtraction(console, extraction, m_archivePath)) return Exit_Failed;
  console.Say("Extracted " + CountText(extraction.GetExtractedCount(), "file") + " to " + m_destination +
              (kept > 0 ? " (kept " + CountText(kept, "existing file") + ")" : std::string()));
  // The files that did match have been extracted by now; a pattern without a match adds an error
  // and changes the exit status, but undoes nothing.
  bool everyPatternMatched = true;
  for (size_t i = 0; i < patterns.size(); ++i) {
    if (patternUsed[i]) continue;
    console.Error(m_archivePath + ": no file matches '" + patterns[i].GetText() + "'");
    everyPatternMatched = false;
  }
  return everyPatternMatched ? Exit_Ok : Exit_Failed;
}
