/*
 * Declares the required ARCHIVE argument and opens the archive it names. A derived command calls
 * Open at the start of its work and has only to stop when the result is null.
 */
#include "ArchiveCommand.h"

#include "Console.h"
#include "NamedFile.h"
#include "filesystem/Archive.h"

ArchiveCommand::ArchiveCommand(CLI::App& parent, const std::string& name, const std::string& description)
    : CliCommand(parent, name, description) {
  m_app->add_option("ARCHIVE", m_archivePath, "the archive file (.big)")->required()->check(NamedFile());
}

std::unique_ptr<Archive> ArchiveCommand::Open(Console& console) const {
  ArchiveOpenError error;
  std::unique_ptr<Archive> archive = OpenArchive(m_archivePath, &error);
  if (!archive) console.Error(m_archivePath + ": Error loading archive.", error.Text());
  return archive;
}
