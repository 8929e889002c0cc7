/*
 * Holds what streams have in common: a name, an access mode and text output that reaches the
 * device through the derived class's Write. Printf formats into a stack buffer and hands the
 * result to WriteText, so both turn line feeds into CR LF and both refuse any mode but exactly
 * Mode_Write.
 */
#include "filesystem/ByteStream.h"

#include <cstdarg>
#include <cstdio>

#include "host/HostPath.h"
#include "platform/Diag.h"

ByteStream::~ByteStream() = default;

void ByteStream::SetStreamName(std::string_view name) {
  dbAssert(name.length() <= host::kMaxPath);
  m_name.assign(name);
}

void ByteStream::SetStreamMode(int NewMode) {
  dbAssert(NewMode == Mode_None || NewMode == Mode_Read || NewMode == Mode_Write || NewMode == Mode_Both);
  m_mode = NewMode;
}

bool ByteStream::WriteText(std::string_view s, bool appendNewline) {
  if (m_mode != Mode_Write) return false;
  dbAssert(s.find('\r') == std::string_view::npos);
  static constexpr char kLineEnd[] = {'\r', '\n'};
  auto put = [this](const void* bytes, size_t count) {
    return Write(bytes, static_cast<uint32_t>(count)) == count;
  };
  // "a\nb" goes out as "a", CR LF, "b". A short write ends the call with the earlier pieces
  // already written.
  while (!s.empty()) {
    const size_t lineFeed = s.find('\n');
    const std::string_view piece = s.substr(0, lineFeed);
    if (!piece.empty() && !put(piece.data(), piece.size())) return false;
    if (lineFeed == std::string_view::npos) break;
    if (!put(kLineEnd, sizeof kLineEnd)) return false;
    s.remove_prefix(lineFeed + 1);
  }
  return !appendNewline || put(kLineEnd, sizeof kLineEnd);
}

bool ByteStream::Printf(const char* format, ...) {
  dbAssert(format);
  if (m_mode != Mode_Write) return false;
  char buffer[kPrintfLimit + 1];
  va_list args;
  va_start(args, format);
  const int length = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (length < 0) return false;
  // vsnprintf returns the length of the untruncated text, so 1500 must be cut to the 1024
  // characters the buffer really holds.
  return WriteText(std::string_view(buffer, length < kPrintfLimit ? size_t(length) : size_t(kPrintfLimit)), false);
}
