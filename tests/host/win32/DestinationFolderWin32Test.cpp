#include "host/FileSystem.h"

#include "../DestinationFolderFixture.h"

#include <gtest/gtest.h>

// Wine does not implement symbolic links or junctions, so nothing can stand in a
// folder's place here; what can be shown is that the folders on the way are held: none
// of them can be renamed, and so none replaced, while the destination works below it.
TEST_F(DestinationFolderTest, TheFoldersOnTheWayCannotBeMovedWhileHeld) {
  ASSERT_TRUE(Place("a/b/x.txt", "x"));
  EXPECT_FALSE(host::RenameReplacing(m_temp / "dest/a", m_temp / "dest/moved"));
  EXPECT_FALSE(host::RenameReplacing(m_temp / "dest/a/b", m_temp / "dest/a/moved"));
  EXPECT_FALSE(host::RenameReplacing(m_temp / "dest", m_temp / "moved"));
  ASSERT_TRUE(Place("a/b/y.txt", "y"));
  EXPECT_EQ(m_temp.Read("dest/a/b/y.txt"), "y");
  m_destination.Close();
  EXPECT_TRUE(host::RenameReplacing(m_temp / "dest/a", m_temp / "dest/moved"));
}

// A colon would name a stream of a file, not a file.
TEST_F(DestinationFolderTest, NamesOfStreamsAreRefused) {
  m_temp.Write("dest/a", "a file");
  ExpectRefused({"a:b", "sub/x:y", "c:d"});
  EXPECT_EQ(m_temp.Read("dest/a"), "a file");
}
