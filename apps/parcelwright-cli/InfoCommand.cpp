/*
 * Opens the archive, takes its statistics once and prints them either as ready-made text or as a
 * JSON object built from the same figures.
 */
#include "InfoCommand.h"

#include <nlohmann/json.hpp>

#include "Console.h"
#include "ExitCode.h"
#include "filesystem/Archive.h"
#include "filesystem/ArchiveStatistics.h"

InfoCommand::InfoCommand(CLI::App& parent)
    : ArchiveCommand(parent, "info", "Shows the statistics of an archive: files, sizes and compression ratio.") {
  m_app->add_flag("--json", m_json, "print the figures as JSON, sizes in bytes");
}

int InfoCommand::Run(Console& console) {
  const std::unique_ptr<Archive> archive = Open(console);
  if (!archive) return Exit_Failed;
  const ArchiveStatistics statistics = ArchiveStatistics::Of(*archive);
  if (!m_json) {
    console.Result(statistics.Text());
    return Exit_Ok;
  }
  // The ratio is the original size over the stored size: 300 bytes stored in 100 give 3.0. With
  // nothing stored it is 1.0, since a division by zero would give a value that JSON cannot hold as
  // a number.
  const double ratio = statistics.m_storedBytes > 0
                           ? double(statistics.m_sizeBytes) / double(statistics.m_storedBytes)
                           : 1.0;
  // The ordered type keeps the keys in the order written here; the plain json type would sort them
  // by name.
  const nlohmann::ordered_json document = {{"archive", statistics.m_fileName},
                                   {"files", statistics.m_fileCount},
                                   {"size", statistics.m_sizeBytes},
                                   {"stored", statistics.m_storedBytes},
                                   {"ratio", ratio}};
  // In ASCII: JSON's own escapes show every control character, and the console's are
  // not needed.
  console.Result(document.dump(2, ' ', true, nlohmann::ordered_json::error_handler_t::replace));
  return Exit_Ok;
}
