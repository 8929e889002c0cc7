#include "package/StreamText.h"

#include "host/WideText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string_view>
#include <system_error>

namespace {

constexpr char kRtfStart[] = "{\\rtf";

// Groups whose content is not text: font and colour tables, style sheets, document
// information, pictures, and every "\*" destination.
bool IsHiddenDestination(std::string_view word) {
  for (const char* hidden : {"fonttbl", "colortbl", "stylesheet", "info", "pict", "object", "header", "footer"}) {
    if (word == hidden) return true;
  }
  return false;
}

bool IsAlpha(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }
// Bytes of RTF text outside \' and \u are Latin-1.
char16_t Latin1(char c) { return static_cast<char16_t>(static_cast<unsigned char>(c)); }

int HexValue(char c) {
  if (IsDigit(c)) return c - '0';
  const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

// Just enough RTF to show the text: control words are dropped, except paragraph and
// line breaks, tabs, hex and Unicode characters; hidden groups are skipped.
std::u16string PlainTextFromRtf(std::string_view rtf) {
  std::u16string text;
  std::vector<bool> hidden{false};
  bool groupStart = false;
  size_t i = 0;
  while (i < rtf.size()) {
    const char c = rtf[i++];
    if (c == '{') {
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
      if (!hidden.back()) text += Latin1(c);
      continue;
    }
    if (i >= rtf.size()) break;
    const char symbol = rtf[i];
    if (!IsAlpha(symbol)) {
      ++i;
      if (symbol == '*') hidden.back() = true;
      else if (symbol == '\'' && i + 2 <= rtf.size()) {
        const int high = HexValue(rtf[i]);
        const int low = HexValue(rtf[i + 1]);
        i += 2;
        if (high >= 0 && low >= 0 && !hidden.back()) text += static_cast<char16_t>(high * 16 + low);
      } else if ((symbol == '\\' || symbol == '{' || symbol == '}') && !hidden.back()) text += Latin1(symbol);
      else if (symbol == '~' && !hidden.back()) text += u' ';
      continue;
    }
    const size_t wordStart = i;
    while (i < rtf.size() && IsAlpha(rtf[i])) ++i;
    const std::string_view word = rtf.substr(wordStart, i - wordStart);
    const size_t numberStart = i;
    if (i < rtf.size() && rtf[i] == '-') ++i;
    while (i < rtf.size() && IsDigit(rtf[i])) ++i;
    int number = 0;
    // A missing or out-of-range parameter counts as 0.
    if (std::from_chars(rtf.data() + numberStart, rtf.data() + i, number).ec != std::errc()) number = 0;
    if (i < rtf.size() && rtf[i] == ' ') ++i;
    if (atGroupStart && IsHiddenDestination(word)) hidden.back() = true;
    if (hidden.back()) continue;
    if (word == "par" || word == "line") text += u'\n';
    else if (word == "tab") text += u'\t';
    else if (word == "u") {
      // Negative parameters stand for the upper half of the 16-bit range.
      text += static_cast<char16_t>(number);
      // The character that stands in for readers without Unicode.
      if (i < rtf.size() && rtf[i] != '\\' && rtf[i] != '{' && rtf[i] != '}') ++i;
    }
  }
  return text;
}

}  // namespace

std::u16string StreamText(const std::vector<unsigned char>& bytes) {
  if (bytes.empty()) return {};
  if (bytes.size() >= 2 && bytes[0] == 0xff && bytes[1] == 0xfe) {
    std::u16string text;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
      const char16_t unit = static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8);
      if (unit == 0) break;
      text += unit;
    }
    return text;
  }
  const auto end = std::find(bytes.begin(), bytes.end(), 0);
  const std::string_view narrow(reinterpret_cast<const char*>(bytes.data()), static_cast<size_t>(end - bytes.begin()));
  if (narrow.starts_with(kRtfStart)) return PlainTextFromRtf(narrow);
  return host::ToWide(narrow);
}

bool IsRtf(const std::vector<unsigned char>& bytes) {
  const std::string_view start(kRtfStart);
  return bytes.size() >= start.size() && std::equal(start.begin(), start.end(), bytes.begin());
}
