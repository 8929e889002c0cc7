/*
 * Carries UTF-8 text into and out of filesystem paths through char8_t strings, so that the
 * system's narrow encoding never reinterprets the bytes.
 */
#include "support/PathText.h"

#include <algorithm>

std::filesystem::path NativePath(std::string_view utf8) { return std::u8string(utf8.begin(), utf8.end()); }

std::string PathText(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

std::string HostForm(std::string_view path) {
  std::string shown(path);
#ifdef _WIN32
  std::replace(shown.begin(), shown.end(), '/', '\\');
#endif
  return shown;
}
