/*
 * Exercises the file handle and the folder functions against real files in a temporary folder that
 * each such test makes for itself. A disposition decides whether Open creates, keeps or empties a
 * file and where the position starts, and handles open elsewhere decide whether it succeeds at
 * all. Positioned reads and writes work beside the sequential ones without moving their position.
 * The folder functions are checked mostly at their edges: missing paths, files where folders
 * belong, and folders that cannot be read.
 */
#include "host/FileSystem.h"
#include "host/HostFile.h"

#include "support/SystemSkips.h"
#include "support/TempFolder.h"
#include "support/Unprivileged.h"
#include "SymbolicLinks.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

TEST(HostFile, DispositionsCreateTruncateAndPosition) {
  TempFolder temp;
  const std::string path = temp / "f.bin";
  host::File file;
  // Reading never creates the file, so the next Open still finds nothing there and makes it.
  EXPECT_EQ(file.Open(path, host::Disposition::ReadExisting), host::OpenResult::NotFound);
  EXPECT_EQ(file.Open(path, host::Disposition::OpenOrCreateBoth), host::OpenResult::Ok);
  EXPECT_EQ(file.Tell(), 0);
  EXPECT_EQ(file.Write("hello", 5), 5);
  file.Close();

  ASSERT_EQ(file.Open(path, host::Disposition::OpenOrCreateBoth), host::OpenResult::Ok);
  // Reopening keeps the five bytes and starts behind them, so a further Write would append.
  EXPECT_EQ(file.Tell(), 5);
  file.Close();

  // This disposition empties a file that already exists.
  ASSERT_EQ(file.Open(path, host::Disposition::CreateWrite), host::OpenResult::Ok);
  EXPECT_EQ(file.Size(), 0);
}

TEST(HostFile, SharingFollowsTheLockHeldElsewhere) {
  TempFolder temp;
  const std::string path = temp.Write("f.txt", "data");
  host::File reader1, reader2, writer;
  ASSERT_EQ(reader1.Open(path, host::Disposition::ReadExisting), host::OpenResult::Ok);
  EXPECT_EQ(reader2.Open(path, host::Disposition::ReadExisting), host::OpenResult::Ok);
  // Readers share the file, but a writer needs it alone. It may empty the file only once it has
  // the lock, or a refused Open would already have destroyed the data.
  EXPECT_EQ(writer.Open(path, host::Disposition::CreateWrite), host::OpenResult::InUse);
  EXPECT_EQ(temp.Read("f.txt"), "data") << "a refused writer must not truncate";
  reader1.Close();
  reader2.Close();
  ASSERT_EQ(writer.Open(path, host::Disposition::CreateWrite), host::OpenResult::Ok);
  // The exclusion works the other way too: an open writer keeps readers out.
  EXPECT_EQ(reader1.Open(path, host::Disposition::ReadExisting), host::OpenResult::InUse);
}

TEST(FileSystem, StatusBitsForFilesAndFolders) {
  TempFolder temp;
  const std::string file = temp.Write("f.txt", "x");
  const std::string folder = temp.MakeFolder("d");
  EXPECT_EQ(host::StatusOf(temp / "missing"), 0u);
  EXPECT_EQ(host::StatusOf(file), 0x302u);
  EXPECT_EQ(host::StatusOf(folder), 0x301u);
  ASSERT_TRUE(host::SetWritable(file, false));
  // Taking away write permission removes 0x200 from 0x302 and leaves 0x102.
  EXPECT_EQ(host::StatusOf(file), 0x102u);
}

TEST(FileSystem, ListFolderKeepsSpellingAndMarksFolders) {
  TempFolder temp;
  temp.Write("Readme.txt", "");
  temp.MakeFolder("Art");
  const auto entries = host::ListFolder(temp.Path());
  ASSERT_EQ(entries.size(), 2u);
  // The indexes rely on Art being listed before Readme.txt, the reverse of the order in which they
  // were made.
  EXPECT_EQ(entries[0].name, "Art");
  EXPECT_TRUE(entries[0].isFolder);
  EXPECT_EQ(entries[1].name, "Readme.txt");
  EXPECT_FALSE(entries[1].isFolder);
}

// Callers that must not leave files out silently tell an empty folder from one they
// cannot read.
TEST(FileSystem, ReadFolderTellsAFolderItCannotReadFromAnEmptyOne) {
  TempFolder temp;
  const std::string empty = temp.MakeFolder("empty");
  const std::string locked = temp.MakeFolder("locked");
  temp.Write("locked/inside.txt", "x");
  const std::optional<std::vector<host::FolderEntry>> entries = host::ReadFolder(empty);
  ASSERT_TRUE(entries);
  EXPECT_TRUE(entries->empty());
  EXPECT_FALSE(host::ReadFolder(temp / "missing"));
  EXPECT_FALSE(host::ReadFolder(temp.Write("file", "x")));
  if (kOnWindows) GTEST_SKIP() << kNoUnreadableFolders;
  std::filesystem::permissions(locked, std::filesystem::perms::none);
  // Root may read a folder whatever its permission bits say, so the check has to run without that
  // privilege. The outcome comes back as a number to compare.
  EXPECT_EQ(RunUnprivileged([&] {
              // ListFolder gives an empty list where ReadFolder gives no value. Reading the empty
              // folder as well shows that the refusal comes from the locked folder and not from
              // the temporary folder around it.
              const bool told = !host::ReadFolder(locked) && host::ListFolder(locked).empty() && host::ReadFolder(empty);
              return told ? kUnprivilegedPassed : 0;
            }),
            kUnprivilegedPassed);
}

TEST(FileSystem, CreateFoldersMakesParentsButNotThroughAFile) {
  TempFolder temp;
  // Doubled and trailing separators add no folder of their own.
  EXPECT_TRUE(host::CreateFolders(temp / "a/b//c/"));
  EXPECT_TRUE(host::IsFolder(temp / "a/b/c"));
  EXPECT_TRUE(host::CreateFolders(temp / "a/b"));
  temp.Write("a/file", "x");
  EXPECT_FALSE(host::CreateFolders(temp / "a/file/d"));
  // An existing folder counts as success, as a/b did above, but an existing file at the name does
  // not.
  EXPECT_FALSE(host::CreateFolders(temp / "a/file"));
  EXPECT_FALSE(host::PathExists(temp / "a/file/d"));
}

TEST(HostFile, ReadFullyGathersShortReadsAndStopsAtTheEnd) {
  const std::string text = "0123456789";
  size_t at = 0;
  auto trickle = [&](void* to, size_t n) -> int64_t {
    // Hands out at most three bytes a call, so the first request for 8 arrives as 3, 3 and 2. The
    // second gets the last 2 and then 0, which marks the end.
    const size_t count = std::min<size_t>({n, 3, text.size() - at});
    std::memcpy(to, text.data() + at, count);
    at += count;
    return static_cast<int64_t>(count);
  };
  char buffer[16] = {};
  EXPECT_EQ(host::ReadFully(trickle, buffer, 8), 8);
  EXPECT_EQ(host::ReadFully(trickle, buffer + 8, 8), 2);
  EXPECT_EQ(std::string(buffer), text);
  // A failing reader's -1 is passed on and not mistaken for a count.
  EXPECT_EQ(host::ReadFully([](void*, size_t) -> int64_t { return -1; }, buffer, 4), -1);
}

TEST(FileSystem, SameFileSeesThroughLinksAndDots) {
  TempFolder temp;
  const std::string file = temp.Write("d/f.txt", "x");
  const std::string other = temp.Write("d/g.txt", "x");
  std::filesystem::create_hard_link(file, temp / "hard");
  EXPECT_TRUE(host::SameFile(file, temp / "hard"));
  EXPECT_TRUE(host::SameFile(file, temp / "d/../d/./f.txt"));
  // Equal contents do not make two files the same.
  EXPECT_FALSE(host::SameFile(file, other));
  EXPECT_FALSE(host::SameFile(file, temp / "missing"));
  // A path that leads to no file is not the same as anything, not even itself.
  EXPECT_FALSE(host::SameFile(temp / "missing", temp / "missing"));
  SYMBOLIC_LINK_OR_SKIP(file, temp / "link");
  SYMBOLIC_LINK_OR_SKIP(temp / "d", temp / "dl");
  EXPECT_TRUE(host::SameFile(file, temp / "link"));
  // Whether ".." is resolved by name or through the link, dl/.. is the temporary folder.
  EXPECT_TRUE(host::SameFile(file, temp / "dl/../d/f.txt"));
}

// Reads and writes at a position leave the sequential position where it was, as
// readers of an archive's directory and writers of its files share one handle.
TEST(HostFile, PositionedTransfersLeaveThePositionAlone) {
  TempFolder temp;
  host::File file;
  ASSERT_EQ(file.Open(temp / "f.bin", host::Disposition::OpenOrCreateBoth), host::OpenResult::Ok);
  ASSERT_EQ(file.Write("0123456789", 10), 10);
  ASSERT_TRUE(file.Seek(2));
  char text[8] = {};
  EXPECT_EQ(file.ReadAt(text, 3, 6), 3);
  // The text ends after three characters only because the array was zeroed.
  EXPECT_EQ(std::string(text), "678");
  EXPECT_EQ(file.WriteAt("ab", 2, 8), 2);
  EXPECT_EQ(file.Tell(), 2);
  // The file now reads 01234567ab, so only 7, a and b are left from offset 7.
  EXPECT_EQ(file.ReadAt(text, 8, 7), 3) << "a positioned read stops short only at the end";
  EXPECT_EQ(std::string(text, 3), "7ab");
  EXPECT_EQ(file.Read(text, 2), 2);
  EXPECT_EQ(std::string(text, 2), "23");
  ASSERT_TRUE(file.Truncate(3));
  // Truncating does not pull the position back: it stays at 4, beyond the new size of 3.
  EXPECT_EQ(file.Tell(), 4);
  EXPECT_EQ(file.Size(), 3);
}
