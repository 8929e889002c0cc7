/*
 * A dot anywhere in the file name counts as an extension already present.
 */
#include "frame/DefaultExtension.h"

#include "host/HostPath.h"

std::string WithDefaultExtension(const std::string& path, std::string_view extension) {
  if (host::NameOf(path).find('.') != std::string_view::npos) return path;
  return path + std::string(extension);
}
