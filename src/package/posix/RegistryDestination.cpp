/*
 * Looks up a destination in the ini file that stands in for the registry on this host. The file's
 * path comes from the environment on each call, and a failure at any step gives an empty string.
 */
#include "package/RegistryDestination.h"
#include "package/posix/RegistryFile.h"

#include "configfile/ExtractorConfigFile.h"
#include "host/HostPath.h"
#include "host/WideText.h"

#include <cstdlib>

std::string RegistryFilePath() {
  const char* configHome = std::getenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  std::string folder;
  // A relative XDG_CONFIG_HOME is ignored, as if it were unset, and HOME is tried instead.
  if (configHome != nullptr && host::IsAbsolutePath(configHome)) {
    folder = configHome;
  } else if (home != nullptr && *home != '\0') {
    folder = host::JoinPath(home, ".config");
  } else {
    return {};
  }
  return host::JoinPath(folder, "parcelwright/registry.ini");
}

std::u16string ReadRegistryDestination(uint32_t, const std::u16string& key, const std::u16string& valueName) {
  const std::string section = host::ToNarrow(key);
  const std::string name = host::ToNarrow(valueName);
  // Longer names would be cut or ignored by the ini document and could find another entry.
  if (name.empty() || section.size() > ConfigDocument::kMaxName || name.size() > ConfigDocument::kMaxName) return {};
  const std::string path = RegistryFilePath();
  ExtractorConfigFile file;
  if (path.empty() || !file.Load(path.c_str())) return {};
  file.SetSection(section.c_str());
  // One more than kMaxLine leaves room for the terminating zero.
  char value[ConfigDocument::kMaxLine + 1];
  if (!file.GetString(name.c_str(), value, sizeof value)) return {};
  std::u16string destination = host::ToWide(value);
  // A value that is too long is dropped, not cut, since a shortened path would name a different
  // folder.
  return destination.size() > kMaxRegistryDestinationChars ? std::u16string() : destination;
}
