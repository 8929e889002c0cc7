/*
 * Runs the archive's integrity test and turns the verdict into an exit status. Diagnostic lines
 * raised meanwhile are collected, and are printed as warnings only when the test fails, after the
 * error that names the archive.
 */
#include "TestCommand.h"

#include <string>
#include <vector>

#include "platform/CategoryListener.h"
#include "Console.h"
#include "ExitCode.h"
#include "filesystem/Archive.h"
#include "platform/Diag.h"

TestCommand::TestCommand(CLI::App& parent)
    : ArchiveCommand(parent, "test",
                     "Tests an archive's integrity: its whole-file hash and every file's CRC. Exit status 0 when "
                     "intact, 1 when damaged or unreadable.") {}

int TestCommand::Run(Console& console) {
  const std::unique_ptr<Archive> archive = Open(console);
  if (!archive) return Exit_Failed;

  std::vector<std::string> messages;
  bool passed = false;
  {
    // Each line is copied into messages, because a string_view does not own its text and printing
    // waits until the test is over.
    const CategoryListener listener(DiagCategory("ARCH"), [&](std::string_view line) { messages.emplace_back(line); });
    passed = archive->TestArchive();
  }
  if (passed) {
    console.Result("Archive Integrity verified, all CRC checks passed");
    return Exit_Ok;
  }
  console.Error(m_archivePath + ": Archive Integrity failed");
  for (const std::string& message : messages) console.Warning(message);
  return Exit_Failed;
}
