#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>

// The ini document both programs share: sections of key=value pairs, names and keys
// in lower case, held in byte order and written back sorted. How lines reach it and
// how problems are reported belongs to each program's ConfigFile.
class ConfigDocument {
 public:
  // Longest section name or key that a caller may name; longer ones are cut.
  static constexpr size_t kMaxName = 255;
  // Longest line that is classified.
  static constexpr size_t kMaxLine = 1023;

  enum Problem { Problem_DuplicateSection, Problem_KeyOutsideSection, Problem_MalformedLine };

  using Section = std::map<std::string, std::string>;

  // Copies the current section name into previous (cut to fit) when one is given;
  // then selects the lower-cased name, which need not exist. A name longer than
  // kMaxName is ignored.
  void SetSection(const char* name, char* previous = nullptr, size_t previousSize = 0);
  // False for a missing key or buffer, a missing section or key, or a value of
  // size characters or more; the buffer is emptied whenever there is one.
  bool GetString(const char* key, char* buffer, size_t size) const;
  // False when the key or value would not come back unchanged from a save.
  bool SetString(const char* key, const char* value);
  static bool IsStorable(const char* key, const char* value);

  size_t SectionCount() const { return m_sections.size(); }
  // Null when index is not below SectionCount.
  const char* SectionName(size_t index) const;
  size_t KeyCount() const;
  // Null when index is not below KeyCount.
  const char* KeyName(size_t index) const;

  const std::string& Path() const { return m_path; }
  bool IsLoaded() const { return m_loaded; }

  // The file's bytes: sorted sections and keys, CR LF line ends, one empty line at the end.
  std::string SaveText() const;

 protected:
  // Replaces the document by the lines nextLine gives (false at the end); lines are
  // counted from 0 for the reports.
  void ParseLines(const std::function<bool(std::string& line)>& nextLine,
                  const std::function<void(Problem problem, int lineNumber)>& report);
  // Empty document, no current section, not loaded.
  void Clear();
  void SetPath(std::string path) { m_path = std::move(path); }

 private:
  std::string m_path;
  bool m_loaded = false;
  std::string m_current;
  std::map<std::string, Section> m_sections;
};
