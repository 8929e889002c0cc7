#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "filesystem/FilePath.h"
#include "filesystem/FilePathHDRaw.h"
#include "host/FileSystem.h"
#include "project/ArchiveMemImage.h"
#include "project/ProjectFileIO.h"
#include "project/ScriptedPrompt.h"
#include "support/TempFolder.h"

// The alias "Tool" over the disk as at start-up, and a temporary folder.
class ProjectFileFixture : public testing::Test {
 protected:
  void SetUp() override {
    FilePath::RemoveAllAliases();
    FilePath::AddAlias("Tool", "Tool access to HD", 100, std::make_unique<FilePathHDRaw>());
  }
  void TearDown() override { FilePath::RemoveAllAliases(); }

  // Project Sample with TOC Data over the folder Data: readme.txt of 1234 bytes, and in
  // scripts ai.lua of 5000 bytes and old.lua, gone from the disk since it was added.
  ArchiveMemImage SampleProject() {
    const std::string root = m_folder.MakeFolder("Data");
    ArchiveMemImage image;
    image.SetArchiveName("Sample");
    EXPECT_TRUE(image.CreateTOC("Data", "Data", root, m_prompt));
    const std::string files[] = {m_folder.Write("Data/readme.txt", std::string(1234, 'r')),
                                 m_folder.Write("Data/scripts/ai.lua", std::string(5000, 'a')),
                                 m_folder.Write("Data/scripts/old.lua", "gone")};
    for (const std::string& file : files) EXPECT_EQ(image.AddProjectFile(0, file), ArchiveMemImage::AddFile_Added);
    EXPECT_TRUE(host::RemoveFile(files[2]));
    image.RefreshFiles();
    return image;
  }

  TempFolder m_folder;
  ScriptedPrompt m_prompt;
};
