// Reads arbitrary file tails as packages. With the first byte odd, the rest of the
// input gets a valid trailer, so that the TOC parser itself is explored; otherwise
// the input is the whole file.

#include "host/HostFile.h"
#include "package/PIException.h"
#include "package/PIPackage.h"
#include "package/PackageFormat.h"
#include "host/WideText.h"

#include "FuzzCheck.h"
#include "FuzzScratchFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace PackerInternalInfo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes;
  if (size > 0) bytes.assign(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (size > 0 && (data[0] & 1) != 0) {
    bytes.append(kFormatVersion);
    bytes.append(kFormatVersionSize - kFormatVersion.size(), '\0');
    bytes.append(kPackageSignature.begin(), kPackageSignature.end());
  }
  {
    host::File file;
    if (file.Open(FuzzScratchFile("package"), host::Disposition::CreateWrite) != host::OpenResult::Ok) std::abort();
    if (!PIPackage::WriteBlock(file, bytes.data(), static_cast<uint32_t>(bytes.size()))) std::abort();
  }

  PIPackage package(PIPackage::Role_Reader);
  try {
    if (!package.ReadTOC(host::ToWide(FuzzScratchFile("package")), u"")) return 0;
  } catch (const PIException&) {
    return 0;
  }

  // Everything a parsed package names lies before its TOC.
  const uint64_t tocEnd = bytes.size() - kTrailerSize;
  Check(package.Files().size() * kMinRecordBytes <= tocEnd, "more records than the file holds");
  for (const PIFileRecord& record : package.Files()) {
    Check(uint64_t{record.offset} + record.size <= tocEnd, "record data outside the file");
  }
  if (package.HasInfoFile()) {
    const PIFileRecord& info = package.InfoFile();
    Check(uint64_t{info.offset} + info.size <= tocEnd, "info data outside the file");
    std::vector<unsigned char> text(package.GetInfoTextSize() + size_t{2}, 0);
    Check(package.GetInfoTextSize() == 0 || package.GetFirstInfoText(text.data(), static_cast<uint32_t>(text.size())),
          "info text unreadable");
  }
  package.TotalSize();
  return 0;
}
