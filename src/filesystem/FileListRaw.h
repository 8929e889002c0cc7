#pragma once

#include <string>
#include <vector>

#include "filesystem/FilePath.h"

// Collects the names of a folder scan as full paths below a base folder.
class FileListRaw : public FilePath::FileListObj {
 public:
  explicit FileListRaw(const std::string& baseFolder);

  void Add(const std::string& filename) override;
  size_t GetCount() const { return m_names.size(); }
  const std::string& Get(size_t ndx) const;

 private:
  std::string m_baseFolder;  // empty, or ending in a separator
  std::vector<std::string> m_names;
};
