#pragma once

#include <gtest/gtest.h>

#include <string>

#include "host/HostPath.h"
#include "project/ProjectFolder.h"

// The tree in one line, "file sub/{file sub/{...}}" in list order, while checking
// that every path is its parent's path plus its name.
inline std::string DumpTree(const ProjectFolder& folder) {
  std::string dump;
  for (const ProjectFile& file : folder.m_files) {
    EXPECT_EQ(file.m_path, folder.m_fullpath + file.m_name);
    dump += (dump.empty() ? "" : " ") + file.m_name;
  }
  for (const ProjectFolder& sub : folder.m_folders) {
    EXPECT_EQ(sub.m_fullpath, folder.m_fullpath + sub.m_name + host::kSeparator);
    dump += (dump.empty() ? "" : " ") + sub.m_name + "/{" + DumpTree(sub) + "}";
  }
  return dump;
}
