#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "config/LuaConfig.h"
#include "filesystem/FilePath.h"
#include "filesystem/FilePathHDRaw.h"
#include "filesystem/RamStream.h"
#include "platform/LineCollector.h"
#include "support/TempFolder.h"

// Runs text as one chunk straight from memory.
inline bool RunText(LuaConfig& config, const std::string& text) {
  RamStream stream;
  stream.AttachBuffer(const_cast<char*>(text.data()), static_cast<uint32_t>(text.size()), false, Mode_Read);
  return config.DoStream(stream);
}

// True when some logged line contains part.
template <int Id>
bool Logged(const ScopedSink<Id>& log, const std::string& part) {
  for (const std::string& line : log.Texts()) {
    if (line.find(part) != std::string::npos) return true;
  }
  return false;
}

// A configuration named "" as the packager makes it, the alias "Tool" over the disk as
// at start-up, a temporary folder and the log.
class LuaConfigFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    FilePath::RemoveAllAliases();
    FilePath::AddAlias("Tool", "Tool access to HD", 100, std::make_unique<FilePathHDRaw>());
  }
  void TearDown() override { FilePath::RemoveAllAliases(); }

  std::string ToolPath(const std::string& relative) const { return "Tool:" + (m_folder / relative); }
  // The text WriteAll writes for config, line ends as written.
  std::string WriteAllText(LuaConfig& config, bool indent) {
    const std::string path = ToolPath("out.lua");
    EXPECT_TRUE(config.OpenWrite(path.c_str()));
    config.WriteAll(indent);
    config.CloseWrite();
    return m_folder.Read("out.lua");
  }

  TempFolder m_folder;
  ScopedSink<41> m_log;
  LuaConfig m_config{""};
};
