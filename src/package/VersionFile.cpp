#include "package/VersionFile.h"

#include "configfile/ExtractorConfigFile.h"
#include "package/PIPackage.h"
#include "package/PathNames.h"
#include "package/VersionNumber.h"
#include "host/WideText.h"

using namespace PackerInternalInfo;

namespace {
// The installed version is read into a buffer of this many bytes.
constexpr size_t kVersionBuffer = 128;
}  // namespace

VersionCheck CompareVersionFile(const std::u16string& fileName, const std::u16string& folder,
                                const std::u16string& version) {
  if (fileName.empty()) return VersionCheck_NoFileName;
  const auto packaged = ParseVersion(host::ToNarrow(version));
  if (!packaged) return VersionCheck_NoVersion;
  ExtractorConfigFile file;
  if (!file.Load(ToHostPath(JoinPathName(folder, fileName)).c_str())) return VersionCheck_NoVersion;
  file.SetSection("version");
  char text[kVersionBuffer];
  if (!file.GetString("version", text, sizeof text)) return VersionCheck_NoVersion;
  const auto installed = ParseVersion(text);
  if (!installed) return VersionCheck_NoVersion;
  if (*packaged == *installed) return VersionCheck_Identical;
  return *packaged < *installed ? VersionCheck_NewerInstalled : VersionCheck_OlderInstalled;
}

bool WriteVersionFile(const std::u16string& fileName, const std::u16string& folder, const std::u16string& version,
                      const std::vector<std::u16string>& files) {
  const std::u16string path = JoinPathName(folder, fileName);
  if (fileName.empty() || !ParseVersion(host::ToNarrow(version)) || !StaysInside(path)) return false;
  ExtractorConfigFile document;
  document.SetSection("version");
  if (!document.SetString("version", host::ToNarrow(version).c_str())) return false;
  if (!files.empty()) {
    document.SetSection("files");
    for (size_t i = 0; i < files.size(); ++i) {
      document.SetString(("file_" + std::to_string(i)).c_str(), host::ToNarrow(files[i]).c_str());
    }
  }
  return PIPackage::CreatePath(folder) && document.Save(ToHostPath(path).c_str());
}
