/*
 * Calls Step until it reports the end. A damaged or failed file is named at once and does not stop
 * the loop; afterwards the counts kept by the extraction decide both the summary and the result.
 */
#include "ExtractionRun.h"

#include "Console.h"
#include "filesystem/ArchiveExtraction.h"
#include "platform/CountText.h"

bool RunExtraction(Console& console, ArchiveExtraction& extraction, const std::string& archivePath) {
  const uint32_t total = extraction.GetTotalCount();
  for (bool running = true; running;) {
    switch (extraction.Step()) {
      case ArchiveExtraction::Step_Damaged:
        console.Error(extraction.GetErrorText());
        // A damaged file is left in place as extracted, so it updates the bar just as a whole one
        // does.
        [[fallthrough]];
      case ArchiveExtraction::Step_Extracted:
        // The division is reached only after a step that reported a file, so total is not zero
        // here.
        console.Progress(double(extraction.GetExtractedCount()) / double(total),
                         std::to_string(extraction.GetExtractedCount()) + "/" + std::to_string(total) +
                             " Extracting: " + extraction.GetLastFileName());
        break;
      case ArchiveExtraction::Step_Moved:
        break;
      case ArchiveExtraction::Step_Failed:
        console.Error(extraction.GetErrorText());
        break;
      case ArchiveExtraction::Step_Finished:
        running = false;
        break;
    }
  }
  console.EndProgress();
  if (extraction.GetDamagedCount() > 0) {
    console.Error(archivePath + ": Archive Integrity failed, " + CountText(extraction.GetDamagedCount(), "damaged file") +
                  " extracted as found");
  }
  if (extraction.GetFailedCount() > 0) console.Error("Archive file partially extracted.");
  return extraction.GetDamagedCount() == 0 && extraction.GetFailedCount() == 0;
}
