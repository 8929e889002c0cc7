#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The most recently opened files, newest first, kept in the user's settings under
// a key that the pipeline names.
class RecentFileList {
 public:
  RecentFileList(std::string registryKey, std::string applicationName, size_t capacity);

  void Load();
  void Save() const;

  // Puts the path first, dropping an older entry for it and the oldest beyond capacity.
  void Add(const std::string& path);
  void Remove(size_t index);

  size_t Size() const { return m_entries.size(); }
  size_t Capacity() const { return m_capacity; }
  const std::string& operator[](size_t index) const { return m_entries[index]; }

 private:
  std::string m_registryKey;
  std::string m_applicationName;
  size_t m_capacity;
  std::vector<std::string> m_entries;
};
