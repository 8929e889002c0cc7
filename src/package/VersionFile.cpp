/*
 * Reads and writes the ini document that records which package version is installed. Both
 * directions open the current folder first and resolve the document's path below it. Comparing
 * turns the two versions into one VersionCheck value, and a missing document, a missing entry and
 * an unparsable number all end as the same value. Writing builds the whole text in memory before
 * it creates any output.
 */
#include "package/VersionFile.h"

#include "configfile/ExtractorConfigFile.h"
#include "host/DestinationFolder.h"
#include "host/HostFile.h"
#include "host/NewFile.h"
#include "host/WideText.h"
#include "package/PIPackage.h"
#include "package/PathNames.h"
#include "package/VersionNumber.h"

#include <cstdio>

using namespace PackerInternalInfo;

namespace {
// The installed version is read into a buffer of this many bytes.
constexpr size_t kVersionBuffer = 128;

// Reads the document below the current folder without following a link; a link, a
// FIFO or a device at the name is not read.
bool LoadBelowCurrentFolder(ExtractorConfigFile& document, const std::string& path) {
  host::DestinationFolder current;
  host::File file;
  if (!current.Open(".") || current.OpenFile(path, file) != host::OpenResult::Ok) return false;
  // The stream takes over the open file here, so it is closed below whether or not parsing
  // succeeded.
  std::FILE* stream = file.ReleaseToStream("r");
  const bool parsed = document.Parse(stream);
  if (stream != nullptr) std::fclose(stream);
  return parsed;
}

}  // namespace

VersionCheck CompareVersionFile(const std::u16string& fileName, const std::u16string& folder,
                                const std::u16string& version) {
  if (fileName.empty()) return VersionCheck_NoFileName;
  // The package's version is parsed before the disk is touched, so a package without a valid one
  // gives VersionCheck_NoVersion even when a version file exists.
  const auto packaged = ParseVersion(host::ToNarrow(version));
  if (!packaged) return VersionCheck_NoVersion;
  ExtractorConfigFile file;
  if (!LoadBelowCurrentFolder(file, ToHostPath(JoinPathName(folder, fileName)))) return VersionCheck_NoVersion;
  file.SetSection("version");
  char text[kVersionBuffer];
  if (!file.GetString("version", text, sizeof text)) return VersionCheck_NoVersion;
  const auto installed = ParseVersion(text);
  if (!installed) return VersionCheck_NoVersion;
  if (*packaged == *installed) return VersionCheck_Identical;
  // Numbers are compared, not text: packaged 1.2.0 against installed 1.10.0 gives
  // VersionCheck_NewerInstalled because 2 is less than 10.
  return *packaged < *installed ? VersionCheck_NewerInstalled : VersionCheck_OlderInstalled;
}

bool WriteVersionFile(const std::u16string& fileName, const std::u16string& folder, const std::u16string& version,
                      const std::vector<std::u16string>& files) {
  const std::u16string path = JoinPathName(folder, fileName);
  // These checks come before any output is created, so a refused call leaves an existing version
  // file as it was.
  if (fileName.empty() || !ParseVersion(host::ToNarrow(version)) || !IsValidPathName(folder) || !StaysInside(path))
    return false;
  ExtractorConfigFile document;
  document.SetSection("version");
  if (!document.SetString("version", host::ToNarrow(version).c_str())) return false;
  if (!files.empty()) {
    document.SetSection("files");
    for (size_t i = 0; i < files.size(); ++i) {
      // The result is ignored on purpose of the numbering: i advances anyway, so if the second of
      // three names is refused the document holds file_0 and file_2.
      document.SetString(("file_" + std::to_string(i)).c_str(), host::ToNarrow(files[i]).c_str());
    }
  }
  // Written beside its name and put in place when complete, never through a link.
  const std::string text = document.SaveText();
  host::DestinationFolder current;
  host::NewFile output;
  // The chain stops at the first failure, so Commit is reached only after the complete text was
  // written.
  return current.Open(".") && current.CreateFile(ToHostPath(path), output) &&
         PIPackage::WriteBlock(output.Contents(), text.data(), static_cast<uint32_t>(text.size())) && output.Commit();
}
