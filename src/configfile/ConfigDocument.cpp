/*
 * Turns lines of text into a sorted map of sections and keys, answers lookups in one selected
 * section, and writes the map back as text. ParseLines pulls lines from a callback, has
 * ClassifyLine sort each into a kind, and reports problems without stopping. SetSection chooses
 * the section that GetString, SetString, KeyCount and KeyName work on. Names are lower-cased both
 * when parsed and when a caller passes them, which is what makes lookups ignore case.
 */
#include "configfile/ConfigDocument.h"

#include <algorithm>
#include <cstring>

#include "host/HostPath.h"

namespace {

bool IsWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The result is a view into the caller's text and must not outlive it.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsWhiteSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsWhiteSpace(text.back())) text.remove_suffix(1);
  return text;
}

// Two keys that agree in their first 255 characters count as the same key here.
std::string CallerName(const char* name) {
  return host::ToLowerAscii(std::string_view(name).substr(0, ConfigDocument::kMaxName));
}

enum LineKind { Line_Skip, Line_Section, Line_Key, Line_Malformed };

// Sets name only for a section or key line, and value only for a key line; otherwise they keep
// what an earlier line left. The first equals sign splits the pair, so "A = b=c" gives key "a" and
// value "b=c". A semicolon starts a comment only at the front of the line: "a=1;x" has the value
// "1;x".
LineKind ClassifyLine(std::string_view raw, std::string& name, std::string& value) {
  const std::string_view line = Trim(raw);
  if (line.empty() || line.front() == ';') return Line_Skip;
  if (line.front() == '[') {
    // The size test rejects a lone "[", for which size() - 2 would wrap around. "[]" passes and
    // names a section with an empty name.
    if (line.size() < 2 || line.back() != ']') return Line_Malformed;
    name = host::ToLowerAscii(Trim(line.substr(1, line.size() - 2)));
    return Line_Section;
  }
  const size_t equals = line.find('=');
  if (equals == std::string_view::npos || equals == 0) return Line_Malformed;
  name = host::ToLowerAscii(Trim(line.substr(0, equals)));
  value = std::string(Trim(line.substr(equals + 1)));
  return Line_Key;
}

// size must be at least 1, or size - 1 wraps around; both callers check this first.
void CopyCut(std::string_view text, char* buffer, size_t size) {
  const size_t count = std::min(text.size(), size - 1);
  std::memcpy(buffer, text.data(), count);
  buffer[count] = '\0';
}

}  // namespace

void ConfigDocument::Clear() {
  m_loaded = false;
  m_current.clear();
  m_sections.clear();
}

void ConfigDocument::ParseLines(const std::function<bool(std::string& line)>& nextLine,
                                const std::function<void(Problem problem, int lineNumber)>& report) {
  Clear();
  Section* receiving = nullptr;
  std::string line, name, value;
  for (int lineNumber = 0; nextLine(line); ++lineNumber) {
    // A line is a text: a zero byte ends it, so no name holds one.
    switch (ClassifyLine(std::string_view(line).substr(0, std::min(line.find('\0'), kMaxLine)), name, value)) {
      case Line_Skip:
        break;
      case Line_Section: {
        // A repeated section continues the first one, and the first value of a key wins: x=1
        // followed by x=2 under a second header of the same name leaves x at 1. The pointer kept
        // in receiving stays valid because a std::map does not move its elements on insertion.
        const auto [it, added] = m_sections.try_emplace(name);
        if (!added) report(Problem_DuplicateSection, lineNumber);
        receiving = &it->second;
        break;
      }
      case Line_Key:
        if (receiving)
          receiving->try_emplace(name, value);
        else
          report(Problem_KeyOutsideSection, lineNumber);
        break;
      case Line_Malformed:
        report(Problem_MalformedLine, lineNumber);
        break;
    }
  }
  // The first section in sorted order is selected, not the first in the file: [zeta] followed by
  // [alpha] selects alpha.
  if (!m_sections.empty()) m_current = m_sections.begin()->first;
  // Set last, so the document does not count as loaded if nextLine throws midway.
  m_loaded = true;
}

void ConfigDocument::SetSection(const char* name, char* previous, size_t previousSize) {
  // Copied before the selection changes, so a caller can restore the section later. With a null
  // name the call only asks for the current one.
  if (previous && previousSize > 0) CopyCut(m_current, previous, previousSize);
  if (!name || std::strlen(name) > kMaxName) return;
  m_current = host::ToLowerAscii(name);
}

bool ConfigDocument::GetString(const char* key, char* buffer, size_t size) const {
  if (buffer && size > 0) buffer[0] = '\0';
  if (!key || !*key || !buffer || size == 0) return false;
  const auto section = m_sections.find(m_current);
  if (section == m_sections.end()) return false;
  const auto entry = section->second.find(CallerName(key));
  if (entry == section->second.end() || entry->second.size() >= size) return false;
  CopyCut(entry->second, buffer, size);
  return true;
}

bool ConfigDocument::IsStorable(const char* key, const char* value) {
  // Line breaks or a leading bracket would turn the saved pair into other lines.
  if (!key || !*key || !value || *key == '[') return false;
  // An equals sign in the key would move the split: key "a=b" with value "c" would be read back as
  // key "a" with value "b=c".
  return std::strpbrk(key, "=;\r\n") == nullptr && std::strpbrk(value, "=;\r\n") == nullptr;
}

bool ConfigDocument::SetString(const char* key, const char* value) {
  if (!IsStorable(key, value)) return false;
  // Creates the selected section if it does not exist yet, and replaces an existing value, whereas
  // parsing keeps the first.
  m_sections[m_current][CallerName(key)] = value;
  return true;
}

const char* ConfigDocument::SectionName(size_t index) const {
  if (index >= m_sections.size()) return nullptr;
  // Walks the map from its start on each call. The pointer belongs to the map and is valid until
  // the document is cleared or parsed again; adding a section can shift the indexes.
  return std::next(m_sections.begin(), static_cast<std::ptrdiff_t>(index))->first.c_str();
}

size_t ConfigDocument::KeyCount() const {
  const auto section = m_sections.find(m_current);
  return section == m_sections.end() ? 0 : section->second.size();
}

const char* ConfigDocument::KeyName(size_t index) const {
  const auto section = m_sections.find(m_current);
  if (section == m_sections.end() || index >= section->second.size()) return nullptr;
  return std::next(section->second.begin(), static_cast<std::ptrdiff_t>(index))->first.c_str();
}

// Only the map is written, so comments and malformed lines of the source are lost. One section a
// with x=1 gives "[a]", "x=1" and an empty line.
std::string ConfigDocument::SaveText() const {
  std::string text;
  for (const auto& [name, keys] : m_sections) {
    text += "[" + name + "]\r\n";
    for (const auto& [key, value] : keys) text += key + "=" + value + "\r\n";
  }
  text += "\r\n";
  return text;
}
