#pragma once

#include "host/DestinationFolder.h"
#include "host/NewFile.h"

#include "support/TempFolder.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// A destination folder "dest" beside a folder "outside" that nothing written below
// dest may change.
class DestinationFolderTest : public testing::Test {
 protected:
  void SetUp() override {
    m_temp.Write("outside/victim.txt", "untouched");
    m_temp.MakeFolder("dest");
    ASSERT_TRUE(m_destination.Open(m_temp / "dest"));
  }

  // Writes text at relative through a new file; false when it could not be placed.
  bool Place(const std::string& relative, std::string_view text) {
    host::NewFile file;
    return m_destination.CreateFile(relative, file) &&
           file.Contents().Write(text.data(), text.size()) == static_cast<int64_t>(text.size()) && file.Commit();
  }

  std::map<std::string, std::string> Outside() const {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(m_temp / "outside"))
      files[entry.path().string()] = entry.is_regular_file() ? ReadWholeFile(entry.path().string()) : "";
    return files;
  }

  // Neither a file nor a folder can be made at any of the paths, and outside stays as it was.
  void ExpectRefused(const std::vector<std::string>& paths) {
    const std::map<std::string, std::string> before = Outside();
    for (const std::string& relative : paths) {
      EXPECT_FALSE(Place(relative, "x")) << relative;
      EXPECT_FALSE(m_destination.CreateFolders(relative + "/sub")) << relative;
    }
    EXPECT_EQ(Outside(), before);
  }

  struct OpenCase {
    std::string relative;
    host::OpenResult result;
  };
  void ExpectOpened(const std::vector<OpenCase>& cases) {
    for (const OpenCase& c : cases) {
      host::File file;
      EXPECT_EQ(m_destination.OpenFile(c.relative, file), c.result) << c.relative;
      EXPECT_EQ(file.IsOpen(), c.result == host::OpenResult::Ok) << c.relative;
    }
  }

  TempFolder m_temp;
  host::DestinationFolder m_destination;
};
