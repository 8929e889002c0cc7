/*
 * Creates and opens files by relative path below a chosen folder and checks that no path gets out
 * of it. The fixture opens "dest" before each test and keeps a sibling folder whose contents must
 * stay unchanged. Files are placed by CreateFile, a write and Commit, then read back by their full
 * path to show where they landed.
 */
#include "host/DestinationFolder.h"
#include "host/FileSystem.h"
#include "host/NewFile.h"

#include "DestinationFolderFixture.h"
#include "SymbolicLinks.h"

#include <vector>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

TEST_F(DestinationFolderTest, MakesMissingFoldersAndResolvesDotsByName) {
  EXPECT_TRUE(Place("a/b/c.txt", "c"));
  // The dot and the empty part drop out and ".." cancels x, which leaves a/b/d.txt. The folder x
  // never has to exist.
  EXPECT_TRUE(Place("a/./x/../b//d.txt", "d"));
  EXPECT_TRUE(m_destination.CreateFolders("e/f"));
  EXPECT_EQ(m_temp.Read("dest/a/b/c.txt"), "c");
  EXPECT_EQ(m_temp.Read("dest/a/b/d.txt"), "d");
  EXPECT_TRUE(host::IsFolder(m_temp / "dest/e/f"));
}

TEST_F(DestinationFolderTest, FilesLandInTheirFoldersInAnyOrder) {
  // Folders opened for one file are kept for the next; moving between them must not mix them up.
  const std::vector<std::string> order = {"a/b/1", "a/c/2", "a/b/3", "d/4", "5", "a/b/c/6", "a/7", "a/b/c/8"};
  // Each file holds its own relative path, so one that landed in the wrong folder shows up when
  // read back.
  for (const std::string& relative : order) EXPECT_TRUE(Place(relative, relative)) << relative;
  for (const std::string& relative : order) EXPECT_EQ(m_temp.Read("dest/" + relative), relative);
}

TEST_F(DestinationFolderTest, NothingLeadsOutsideTheFolder) {
  m_temp.Write("dest/file", "a file where a folder belongs");
  // In the third path the first ".." cancels a and the second would leave dest. The others use a
  // file as a folder, climb directly, start from the root or name nothing.
  ExpectRefused({"file/x.txt", "../outside/x.txt", "a/../../outside/x.txt", m_temp / "outside/x.txt", ""});
  EXPECT_EQ(m_temp.Read("dest/file"), "a file where a folder belongs");
}

TEST_F(DestinationFolderTest, TheChosenFolderMayBeALink) {
  SYMBOLIC_LINK_OR_SKIP(m_temp / "dest", m_temp / "chosen");
  host::DestinationFolder chosen;
  ASSERT_TRUE(chosen.Open(m_temp / "chosen"));
  host::NewFile file;
  ASSERT_TRUE(chosen.CreateFile("x.txt", file));
  ASSERT_TRUE(file.Commit());
  EXPECT_TRUE(host::PathExists(m_temp / "dest/x.txt"));
}

TEST_F(DestinationFolderTest, OnlyAFolderCanBeChosen) {
  host::DestinationFolder chosen;
  EXPECT_FALSE(chosen.Open(m_temp / "outside/victim.txt"));
  EXPECT_FALSE(chosen.Open(m_temp / "missing"));
  EXPECT_FALSE(chosen.IsOpen());
}

TEST_F(DestinationFolderTest, ReadsOnlyPlainFilesBelowIt) {
  m_temp.Write("dest/sub/plain.ini", "[version]");
  ExpectOpened({
      {"sub/plain.ini", host::OpenResult::Ok},
      {"sub/../sub/plain.ini", host::OpenResult::Ok},
      {"missing.ini", host::OpenResult::NotFound},
      {"nowhere/missing.ini", host::OpenResult::NotFound},
      {"sub", host::OpenResult::Failed},
      {"../outside/victim.txt", host::OpenResult::Failed},
  });
  host::File file;
  ASSERT_EQ(m_destination.OpenFile("sub/plain.ini", file), host::OpenResult::Ok);
  char text[16] = {};
  // The nine characters fill only part of the zeroed array, so the text stays terminated for the
  // comparison.
  EXPECT_EQ(file.Read(text, sizeof text), 9);
  EXPECT_STREQ(text, "[version]");
}
