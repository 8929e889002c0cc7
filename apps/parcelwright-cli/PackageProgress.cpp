/*
 * Turns the package's per-file copy reports into one overall fraction for the console; Attach
 * registers the object itself, which must outlive the copying.
 */
#include "PackageProgress.h"

#include "Console.h"
#include "package/PIPackage.h"
#include "package/PackageFormat.h"
#include "host/WideText.h"

void PackageProgress::Attach(PackerInternalInfo::PIPackage& package) {
  package.SetProgressCallback(&Report, PackerInternalInfo::kCopyChunk, this);
}

void PackageProgress::Report(const std::u16string& displayPath, uint32_t copied, uint32_t, void* user) {
  PackageProgress& self = *static_cast<PackageProgress*>(user);
  if (displayPath != self.m_file) {
    self.m_file = displayPath;
    self.m_copiedOfFile = 0;
  }
  // copied is a running count per file, so only its growth is added: reports of 100 and then 250
  // add 100 and 150.
  self.m_copiedBytes += copied - self.m_copiedOfFile;
  self.m_copiedOfFile = copied;
  const double fraction = self.m_totalBytes > 0 ? double(self.m_copiedBytes) / double(self.m_totalBytes) : 1.0;
  self.m_console.Progress(fraction, host::ToNarrow(displayPath));
}
