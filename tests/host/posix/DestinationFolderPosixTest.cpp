/*
 * Puts FIFOs and symbolic links below the destination folder and checks that they are neither
 * written through nor read.
 */
#include "../DestinationFolderFixture.h"

#include <filesystem>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

TEST_F(DestinationFolderTest, AFifoIsNoFolderAndNoFileToRead) {
  m_temp.MakeFifo("dest/fifo");
  ExpectRefused({"fifo/x.txt"});
  ExpectOpened({{"fifo", host::OpenResult::NotRegular}});
}

// The dangling link is a case of its own: its target does not exist yet, so following it could
// create something outside.
TEST_F(DestinationFolderTest, LinksBelowItLeadNowhere) {
  fs::create_directory_symlink(m_temp / "outside", m_temp / "dest/linked");
  fs::create_symlink(m_temp / "outside/missing", m_temp / "dest/dangling");
  ExpectRefused({"linked/x.txt", "linked/sub/x.txt", "dangling/x.txt"});
}

// The link is once the file itself and once a folder on the way to it.
TEST_F(DestinationFolderTest, LinksBelowItAreNeverRead) {
  fs::create_symlink(m_temp / "outside/victim.txt", m_temp / "dest/link.ini");
  fs::create_directory_symlink(m_temp / "outside", m_temp / "dest/linked");
  const auto before = Outside();
  ExpectOpened({{"link.ini", host::OpenResult::Failed}, {"linked/victim.txt", host::OpenResult::Failed}});
  EXPECT_EQ(Outside(), before);
}
