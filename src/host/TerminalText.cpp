/*
 * Copies text to the output one printable character at a time and escapes whatever
 * PrintableSequence refuses. Since a refused byte is escaped alone, the bytes after it are judged
 * afresh and a valid character behind a broken one survives.
 */
#include "host/TerminalText.h"

#include <cstdint>
#include <cstdio>

namespace host {

namespace {

// Length of the UTF-8 sequence at the start of text that encodes one printable
// character (no C1 control, no overlong form, no surrogate); 0 when there is none.
size_t PrintableSequence(std::string_view text) {
  const auto byte = [&text](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead >= 0x20 && lead < 0x7F) return 1;
  size_t length = 0;
  uint32_t code = 0;
  // 0xC0 and 0xC1 could only begin overlong forms, and leads above 0xF4 only codes past U+10FFFF.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code = lead & 0x07u;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i) & 0x3Fu);
  }
  // Indexed by length: the bytes E0 80 AF decode to 0x2F, below the 0x800 that three bytes must
  // reach, and are refused.
  const uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  // C2 9B is well formed but decodes to the control 0x9B, so it is refused and comes out as
  // "\302\233".
  return code <= 0x9F ? 0 : length;
}

void AppendEscape(std::string& out, unsigned char byte) {
  switch (byte) {
    case '\a': out += "\\a"; return;
    case '\b': out += "\\b"; return;
    case '\f': out += "\\f"; return;
    case '\r': out += "\\r"; return;
    case '\v': out += "\\v"; return;
    default: break;
  }
  // A backslash, three digits and the terminator: 0x1B becomes "\033".
  char octal[5];
  std::snprintf(octal, sizeof octal, "\\%03o", byte);
  out += octal;
}

}  // namespace

std::string ShowControls(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const char first = text.front();
    if (first == '\n' || first == '\t') {
      out += first;
      text.remove_prefix(1);
      continue;
    }
    // Only the carriage return right before the line feed or the end is dropped; in "a\r\r\n" the
    // first one is escaped.
    if (first == '\r' && (text.size() == 1 || text[1] == '\n')) {
      text.remove_prefix(1);
      continue;
    }
    const size_t length = PrintableSequence(text);
    if (length == 0) {
      AppendEscape(out, static_cast<unsigned char>(first));
      text.remove_prefix(1);
      continue;
    }
    out.append(text.substr(0, length));
    text.remove_prefix(length);
  }
  return out;
}

}  // namespace host
