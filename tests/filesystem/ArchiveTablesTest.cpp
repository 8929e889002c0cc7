/*
 * Damages a small sound archive in one spot at a time and checks that opening it is refused. An
 * image is composed in memory, its decoded tables (TOCs, folders, files, names) are changed, the
 * tables are encoded back into bytes, and the bytes are written to a temporary folder and opened.
 * The order counts: a change made after the encoding would not reach the bytes on disk. Undamaged
 * counterparts are opened too, so that a refusal can be put down to the damage.
 */
#include "filesystem/ArchiveTables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

#include "ArchiveImage.h"
#include "filesystem/Archive.h"
#include "support/TempFolder.h"

namespace {

// Two TOCs; folder names chosen so that same-length replacements can turn them hostile.
ArchiveImage Sample() {
  // The damage cases address these tables by index, so a new folder or file here shifts them.
  // Folders are numbered level by level within a TOC: 0 is the root of One, 1 is aa, 2 is aa\bb, 3
  // is the root of Two and 4 is ff. File data lies in the order listed, so cc.txt comes right
  // before dd.txt and gg.txt is last, which the cases on overlapping data and on data past the end
  // rely on.
  return ArchiveImage::Compose({
      {"One", "1",
       {{"aa\\bb\\cc.txt", "c"},
        {"aa\\dd.txt", "d", FCT_StreamCompress},
        {"aa\\de.txt", "e"},
        {"ee.txt", "e", FCT_BufferCompress}}},
      {"Two", "2", {{"ff\\gg.txt", "g"}}},
  });
}

// Overwrites a name inside the string database. Equal lengths keep the offsets of the names behind
// it valid. A shorter name is made by putting a terminator into the replacement: "..\0txt" has the
// six characters of "ee.txt" but reads as "..".
void ReplaceName(ArchiveImage& image, const std::string& from, const std::string& to) {
  // A failed ASSERT leaves only this helper. The caller then opens an undamaged image, which
  // succeeds and is reported as a second failure.
  ASSERT_EQ(from.size(), to.size());
  // The terminators on both sides make the search match whole names: "aa" is found as the folder
  // itself, not as the start of "aa\bb". The first real name matches too, because the database
  // begins with the empty root name.
  const std::string needle = std::string(1, '\0') + from + '\0';
  const size_t at = image.stringDB.find(needle);
  ASSERT_NE(at, std::string::npos) << from;
  // The match starts at the terminator before the name, hence the + 1.
  image.stringDB.replace(at + 1, from.size(), to);
}

// Returns a reference into the image, so a case can assign to the entry's fields directly. Folders
// are ignored and the first match wins, so file names must differ across the whole sample.
FileEntry& File(ArchiveImage& image, const std::string& name) {
  for (FileEntry& f : image.files)
    if (image.stringDB.c_str() + f.Name == name) return f;
  // A reference cannot stand for "not found"; GoogleTest by default reports the exception as a
  // failure of the running test.
  throw std::runtime_error("no file " + name);
}

// One way to spoil the sample: what labels a failure, and damage edits the decoded tables before
// they are encoded again.
struct Case {
  const char* what;
  std::function<void(ArchiveImage&)> damage;
};

// Each keeps the header hash sound, so only the table checks stand in the way.
const Case kCases[] = {
    {"TOC offset moved", [](ArchiveImage& a) { a.root.TOCOffset += 1; }},
    {"string database offset inside the file table", [](ArchiveImage& a) { a.root.StringDBOffset -= 1; }},
    {"string count", [](ArchiveImage& a) { a.root.StringDBCount += 1; }},
    {"TOC folder range past the table", [](ArchiveImage& a) { a.tocs[1].FolderEnd += 1; }},
    {"TOC root is not its first folder", [](ArchiveImage& a) { a.tocs[0].RootFolder = 1; }},
    {"TOC file ranges overlap", [](ArchiveImage& a) { a.tocs[1].FirstFile -= 1; }},
    {"TOC without folders", [](ArchiveImage& a) { a.tocs[1].FirstFolder = a.tocs[1].FolderEnd; }},
    {"TOC name without terminator", [](ArchiveImage& a) { std::memset(a.tocs[0].Name, 'x', TOCEntry::TextSize); }},
    {"alias without terminator", [](ArchiveImage& a) { std::memset(a.tocs[1].Alias, 'x', TOCEntry::TextSize); }},
    {"folder is its own subfolder", [](ArchiveImage& a) { a.folders[1].FirstSubFolder = 1, a.folders[1].SubFolderEnd = 2; }},
    {"subfolder range before its folder", [](ArchiveImage& a) { a.folders[2].FirstSubFolder = 1, a.folders[2].SubFolderEnd = 2; }},
    {"subfolder range into the next TOC", [](ArchiveImage& a) { a.folders[2].FirstSubFolder = 3, a.folders[2].SubFolderEnd = 4; }},
    {"folder claimed twice", [](ArchiveImage& a) { a.folders[0].SubFolderEnd = 3; }},
    {"folder claimed by nobody", [](ArchiveImage& a) { a.folders[1].SubFolderEnd = a.folders[1].FirstSubFolder; }},
    {"file claimed twice", [](ArchiveImage& a) { a.folders[1].FirstFile = 0; }},
    {"file claimed by nobody", [](ArchiveImage& a) { a.folders[0].FileEnd = a.folders[0].FirstFile; }},
    {"file range reaching into the previous TOC", [](ArchiveImage& a) { a.folders[4].FirstFile = 2; }},
    {"name offset past the database", [](ArchiveImage& a) { a.files[0].Name = uint32_t(a.stringDB.size()); }},
    {"name without terminator", [](ArchiveImage& a) { a.stringDB.back() = 'x'; }},
    {"root with a name", [](ArchiveImage& a) { a.folders[0].Name = a.folders[1].Name; }},
    {"subfolder without a name", [](ArchiveImage& a) { a.folders[1].Name = 0; }},
    {"folder ..", [](ArchiveImage& a) { ReplaceName(a, "aa", ".."); }},
    {"folder .", [](ArchiveImage& a) { ReplaceName(a, "ff", std::string(".\0", 2)); }},
    {"folder with a drive", [](ArchiveImage& a) { ReplaceName(a, "ff", "c:"); }},
    {"folder with a forward slash", [](ArchiveImage& a) { ReplaceName(a, "aa", "a/"); }},
    {"subfolder climbing out", [](ArchiveImage& a) { ReplaceName(a, "aa\\bb", "aa\\.."); }},
    {"subfolder with an empty component", [](ArchiveImage& a) { ReplaceName(a, "aa\\bb", "aa\\\\b"); }},
    {"subfolder not below its parent", [](ArchiveImage& a) { ReplaceName(a, "aa\\bb", "ab\\bb"); }},
    {"subfolder with a leading separator", [](ArchiveImage& a) { ReplaceName(a, "aa\\bb", "\\aabb"); }},
    {"file name with a separator", [](ArchiveImage& a) { ReplaceName(a, "cc.txt", "..\\txt"); }},
    {"file name with a slash", [](ArchiveImage& a) { ReplaceName(a, "cc.txt", "c/.txt"); }},
    {"file name ..", [](ArchiveImage& a) { ReplaceName(a, "ee.txt", std::string("..\0txt", 6)); }},
    {"storage type 3", [](ArchiveImage& a) { a.files[0].CT = 3; }},
    {"storage type 15", [](ArchiveImage& a) { a.files[0].CT = 15; }},
    {"low flag bits", [](ArchiveImage& a) { a.files[0].FlagsLow = 1; }},
    {"data inside the data header region", [](ArchiveImage& a) { a.files[0].DataOffset = FileDataHeader::Size - 1; }},
    {"data past the end", [](ArchiveImage& a) { File(a, "gg.txt").StoredLength += 1, File(a, "gg.txt").FileLength += 1; }},
    {"data offset past the end", [](ArchiveImage& a) { File(a, "gg.txt").DataOffset = 0xFFFFFFFF; }},
    {"stored length differs for a stored file", [](ArchiveImage& a) { File(a, "cc.txt").FileLength = 2; }},
    {"compressed length beyond any inflation", [](ArchiveImage& a) { File(a, "dd.txt").FileLength = 0xFFFFFFFF; }},
    {"compressed file with no stored bytes", [](ArchiveImage& a) { File(a, "ee.txt").StoredLength = 0; }},
    {"two files share one stream", [](ArchiveImage& a) { File(a, "de.txt").DataOffset = File(a, "cc.txt").DataOffset; }},
    {"stored bytes run into the next file's header",
     [](ArchiveImage& a) { File(a, "cc.txt").StoredLength += 1, File(a, "cc.txt").FileLength += 1; }},
    {"data inside the previous file's header", [](ArchiveImage& a) { File(a, "dd.txt").DataOffset -= 1; }},
    {"two files with one name in a folder", [](ArchiveImage& a) { File(a, "de.txt").Name = File(a, "dd.txt").Name; }},
    {"a file with the name of a sibling folder", [](ArchiveImage& a) { ReplaceName(a, "ee.txt", std::string("aa\0txt", 6)); }},
    {"file name with an escape", [](ArchiveImage& a) { ReplaceName(a, "ee.txt", "e\x1b.txt"); }},
    {"file name with a line feed", [](ArchiveImage& a) { ReplaceName(a, "cc.txt", "c\nc.tx"); }},
    {"file name with a delete", [](ArchiveImage& a) { ReplaceName(a, "cc.txt", "cc.tx\x7f"); }},
    {"folder name with a tab", [](ArchiveImage& a) { ReplaceName(a, "ff", "f\t"); }},
    {"file name with a C1 control", [](ArchiveImage& a) { ReplaceName(a, "cc.txt", "c\xc2\x9b.tx"); }},
    {"TOC name with an escape", [](ArchiveImage& a) { std::strcpy(a.tocs[0].Name, "O\x1b]0;x\a"); }},
    {"alias with a C1 control", [](ArchiveImage& a) { std::strcpy(a.tocs[1].Alias, "\xc2\x85"); }},
};

// Names in one folder that differ only in case: one file on a disk that ignores case,
// and one file for extraction by name.
const Case kCaseTwins[] = {
    {"two files", [](ArchiveImage& a) { ReplaceName(a, "de.txt", "DD.txt"); }},
    {"a file and a folder", [](ArchiveImage& a) { ReplaceName(a, "ee.txt", std::string("AA\0txt", 6)); }},
};

// Opens the sample with c's damage, which must fail; why it failed.
ArchiveOpenError OpenDamaged(const Case& c, const TempFolder& temp) {
  // A new sample for each case, so that damages do not add up.
  ArchiveImage image = Sample();
  c.damage(image);
  // Must come between the damage and the writing, since the file is made from image.bytes and not
  // from the tables.
  image.Reencode();
  ArchiveOpenError error;
  // EXPECT rather than ASSERT, because a function that returns a value cannot use ASSERT, and
  // because the remaining cases should still run.
  EXPECT_FALSE(OpenArchive(temp.Write("a.big", image.bytes), &error)) << c.what;
  return error;
}

}  // namespace

// The control for the damage cases: if the sample were refused even when sound, they would all
// pass without proving anything. It goes through Reencode as they do.
TEST(ArchiveTablesTest, SoundSampleOpens) {
  ArchiveImage image = Sample();
  image.Reencode();
  ArchiveTables tables;
  // The data header follows the 180 header bytes, and the file data starts where it ends, so the
  // third argument is the start of the file data and the last is the size of the whole file.
  EXPECT_TRUE(tables.Decode(image.Data() + 180, image.DataHeaderSize(), 180 + image.DataHeaderSize(), image.bytes.size()));
  TempFolder temp;
  EXPECT_TRUE(OpenArchive(temp.Write("a.big", image.bytes)));
}

TEST(ArchiveTablesTest, OpenRefusesTablesTheReaderCouldNotTrust) {
  TempFolder temp;
  for (const Case& c : kCases) OpenDamaged(c, temp);
}

// Checks the reason as well as the refusal. "DD.txt" lands beside "dd.txt" in aa, and "AA\0txt"
// reads as "AA" beside the folder aa.
TEST(ArchiveTablesTest, NamesDifferingOnlyInCaseAreDamagedTables) {
  TempFolder temp;
  for (const Case& c : kCaseTwins) EXPECT_EQ(OpenDamaged(c, temp).code, ArchiveOpenError::Error_DamagedTables) << c.what;
}

TEST(ArchiveTablesTest, EntriesSharingOneLargeStreamAreRefusedOnOpening) {
  // 64 entries over one stream of almost 1 GiB would have every reader inflate or
  // copy it 64 times; opening reads only the data header, so the file stays sparse.
  constexpr uint64_t kFileSize = uint64_t(1) << 30;
  std::vector<ImageFile> files;
  // The names f100.bin to f163.bin have equal length, so their sorted order is the order of adding
  // and files[0] also comes first in the data area.
  for (int i = 0; i < 64; ++i) files.push_back({"f" + std::to_string(100 + i) + ".bin", "x"});
  // The unshared round has the same names and the same file size and must open, which leaves the
  // sharing as the cause of the refusal.
  for (bool shared : {false, true}) {
    ArchiveImage image = ArchiveImage::Compose({{"T", "D", files}});
    if (shared) {
      const uint32_t first = image.files[0].DataOffset;
      for (FileEntry& file : image.files) {
        file.DataOffset = first;
        // DataOffset counts from the end of the data header, so this length ends exactly at the
        // end of the file. With first at 264 it is 2^30 - 180 - DataHeaderSize - 264; a larger one
        // would be refused for running past the end instead. Both lengths are equal because the
        // entries are stored uncompressed.
        file.StoredLength = file.FileLength = uint32_t(kFileSize - (180 + image.DataHeaderSize()) - first);
      }
      image.Reencode();
    }
    TempFolder temp;
    const std::string path = temp.Write("shared.big", image.bytes);
    // Must happen before opening, as the entries reach up to the grown size.
    std::filesystem::resize_file(path, kFileSize);
    EXPECT_EQ(OpenArchive(path) != nullptr, !shared);
  }
}
