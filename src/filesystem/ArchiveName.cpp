/*
 * Lower-cases the path and swaps separators: where the host uses '/', "Art/A.tga" becomes
 * "art\a.tga".
 */
#include "filesystem/ArchiveName.h"

#include <algorithm>

#include "host/HostPath.h"

std::string ToArchiveName(std::string_view hostRelativePath) {
  std::string name = host::ToLowerAscii(hostRelativePath);
  std::replace(name.begin(), name.end(), host::kSeparator, '\\');
  return name;
}
