/*
 * Builds the text of a report line: an optional location prefix, then the printf-style message.
 * FormatDiagLine only gathers its arguments and passes them to FormatDiagLineV, which takes the
 * short file name from ShortSourceName.
 */
#include "platform/DiagText.h"

#include <cstdio>
#include <cstring>

#include "host/HostPath.h"

namespace {

// Keeps room for the message after the location.
constexpr int kPrefixLimit = 254;

bool IsTrailingBlank(char c) { return c == ' ' || c == '\r' || c == '\n'; }

}  // namespace

std::string ShortSourceName(std::string_view path) {
  const size_t slash = path.find_last_of("\\/");
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const size_t dot = name.rfind('.');
  // For "archive.cpp" the dot is at 7, so 9 characters stay: "archive.c". A name that ends in its
  // dot is kept whole.
  if (dot != std::string_view::npos) name = name.substr(0, dot + 2 <= name.size() ? dot + 2 : name.size());
  return host::ToLowerAscii(name);
}

void FormatDiagLineV(char (&buffer)[kDiagMessageSize], const char* file, int line, const char* format, va_list args) {
  int used = 0;
  if (file != nullptr) {
    char prefix[kPrefixLimit + 1];
    const std::string name = ShortSourceName(file);
    std::snprintf(prefix, sizeof prefix, "%5d %-14s:", line, name.c_str());
    std::memcpy(buffer, prefix, std::strlen(prefix) + 1);
    // The prefix buffer caps this at 254, so at least 770 of the 1024 bytes remain for the message
    // and its terminator.
    used = static_cast<int>(std::strlen(buffer));
  }
  std::vsnprintf(buffer + used, sizeof buffer - static_cast<size_t>(used), format, args);
  int end = static_cast<int>(std::strlen(buffer));
  while (end > used + 1 && IsTrailingBlank(buffer[end - 1])) --end;
  buffer[end] = '\0';
}

void FormatDiagLine(char (&buffer)[kDiagMessageSize], const char* file, int line, const char* format, ...) {
  va_list args;
  va_start(args, format);
  FormatDiagLineV(buffer, file, line, format, args);
  va_end(args);
}
