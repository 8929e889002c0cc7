/*
 * Works on the path's text and the current folder, so the file named need not exist.
 */
#include "CliPath.h"

#include <filesystem>

#include "host/HostPath.h"

std::string AbsoluteCliPath(const std::string& path) {
  std::filesystem::path absolute = std::filesystem::absolute(host::ToHostSeparators(path)).lexically_normal();
  // A trailing separator leaves an empty file name: "/a/b/." normalizes to "/a/b/" and is cut to
  // "/a/b". A bare root has no relative part and stays.
  if (absolute.has_relative_path() && !absolute.has_filename()) absolute = absolute.parent_path();
  return absolute.string();
}
