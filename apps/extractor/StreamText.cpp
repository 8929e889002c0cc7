/*
 * Turns raw bytes into a QString, choosing the decoder by the first bytes. A 0xff 0xfe mark means
 * UTF-16 with the low byte first, a leading "{\rtf" goes through a small RTF reader, and
 * everything else is taken as UTF-8. In each case the text ends at the first zero unit. The RTF
 * reader makes one pass with a stack of flags, one per open group, that tells whether text is
 * shown at the current depth.
 */
#include "StreamText.h"

#include <QByteArray>

#include <algorithm>
#include <cctype>
#include <vector>

namespace {

// Groups whose content is not text: font and colour tables, style sheets, document
// information, pictures, and every "\*" destination.
bool IsHiddenDestination(const QByteArray& word) {
  for (const char* hidden : {"fonttbl", "colortbl", "stylesheet", "info", "pict", "object", "header", "footer"}) {
    if (word == hidden) return true;
  }
  return false;
}

// Just enough RTF to show the text: control words are dropped, except paragraph and
// line breaks, tabs, hex and Unicode characters; hidden groups are skipped.
QString PlainTextFromRtf(const QByteArray& rtf) {
  QString text;
  // The bottom entry stands for the text outside all groups and is never popped, so back() stays
  // valid even with more "}" than "{".
  std::vector<bool> hidden{false};
  bool groupStart = false;
  qsizetype i = 0;
  while (i < rtf.size()) {
    const char c = rtf[i++];
    if (c == '{') {
      // A group inside a hidden one starts hidden; closing it brings back its parent's flag.
      hidden.push_back(hidden.back());
      groupStart = true;
      continue;
    }
    const bool atGroupStart = groupStart;
    groupStart = false;
    if (c == '}') {
      if (hidden.size() > 1) hidden.pop_back();
      continue;
    }
    if (c == '\r' || c == '\n') continue;
    if (c != '\\') {
      if (!hidden.back()) text += QChar::fromLatin1(c);
      continue;
    }
    if (i >= rtf.size()) break;
    const char symbol = rtf[i];
    if (!std::isalpha(static_cast<unsigned char>(symbol))) {
      ++i;
      if (symbol == '*') hidden.back() = true;
      else if (symbol == '\'' && i + 2 <= rtf.size()) {
        bool ok = false;
        // "\'e9" reads as 233 and gives U+00E9.
        const int code = rtf.mid(i, 2).toInt(&ok, 16);
        i += 2;
        if (ok && !hidden.back()) text += QChar::fromLatin1(static_cast<char>(code));
      } else if ((symbol == '\\' || symbol == '{' || symbol == '}') && !hidden.back()) text += QChar::fromLatin1(symbol);
      else if (symbol == '~' && !hidden.back()) text += QLatin1Char(' ');
      continue;
    }
    const qsizetype wordStart = i;
    while (i < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[i]))) ++i;
    const QByteArray word = rtf.mid(wordStart, i - wordStart);
    const qsizetype numberStart = i;
    if (i < rtf.size() && rtf[i] == '-') ++i;
    while (i < rtf.size() && std::isdigit(static_cast<unsigned char>(rtf[i]))) ++i;
    const int number = rtf.mid(numberStart, i - numberStart).toInt();
    // One space after a control word ends it and is not text: "\tab x" gives a tab and "x".
    if (i < rtf.size() && rtf[i] == ' ') ++i;
    if (atGroupStart && IsHiddenDestination(word)) hidden.back() = true;
    if (hidden.back()) continue;
    if (word == "par" || word == "line") text += QLatin1Char('\n');
    else if (word == "tab") text += QLatin1Char('\t');
    else if (word == "u") {
      text += QChar(static_cast<char16_t>(number));
      // The character that stands in for readers without Unicode.
      if (i < rtf.size() && rtf[i] != '\\' && rtf[i] != '{' && rtf[i] != '}') ++i;
    }
  }
  return text;
}

}  // namespace

QString StreamText(const std::vector<unsigned char>& bytes) {
  if (bytes.empty()) return {};
  const auto* data = reinterpret_cast<const char*>(bytes.data());
  const size_t size = bytes.size();
  if (size >= 2 && bytes[0] == 0xff && bytes[1] == 0xfe) {
    QString text;
    // A last odd byte is left out; 0x41 0x00 gives 0x0041.
    for (size_t i = 2; i + 1 < size; i += 2) {
      const char16_t unit = static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8);
      if (unit == 0) break;
      text += QChar(unit);
    }
    return text;
  }
  const auto end = std::find(bytes.begin(), bytes.end(), 0);
  const QByteArray narrow(data, static_cast<qsizetype>(end - bytes.begin()));
  if (narrow.startsWith("{\\rtf")) return PlainTextFromRtf(narrow);
  return QString::fromUtf8(narrow);
}
