/*
 * Composes archives in memory, writes them to a temporary folder, opens them and compares what the
 * reader gives back with what went in. The tests go from the layout and the iterators over streams
 * and their contents to refused files, hashes, file handles and misuse. Streams borrow file
 * handles from their archive, and an archive destroyed while one is still out stops the program,
 * so the tests declare streams after the archive and let them go first.
 */
#include "filesystem/Archive.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "ArchiveImage.h"
#include "DiagCapture.h"
#include "filesystem/CRC.h"
#include "filesystem/FileSysMem.h"
#include "host/HostFile.h"
#include "support/TempFolder.h"

namespace {

// The category of the archive's CRC reports, used to pick them out of the captured messages.
constexpr uint32_t kARCH = DiagCategory("ARCH");

// The same size and seed give the same bytes everywhere, since std::mt19937 is fixed by the
// standard and no library distribution is involved.
std::string Noise(size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string text(size, '\0');
  // Blocks of 64 bytes take turns: 0 to 63 use five symbols and compress well, 64 to 127 are
  // random bytes and hardly compress, and so on.
  for (size_t i = 0; i < size; ++i) text[i] = (i / 64) % 2 ? char(random()) : "abcd\n"[random() % 5];
  return text;
}

// Reads from the current position until a read returns 0, so after SetPos it yields the rest of
// the stream. Reads shorter than piece are accepted.
std::string ReadAll(ByteStream& stream, uint32_t piece) {
  std::string out;
  std::vector<char> buffer(piece);
  while (uint32_t got = stream.Read(buffer.data(), piece)) out.append(buffer.data(), got);
  return out;
}

// Searches the files of all TOCs by bare name and takes the first match, so a test must not use
// one name in two folders.
FileIterator FindFile(const Archive& archive, const std::string& name) {
  for (FileIterator f = archive.File_begin(); !(f == archive.File_end()); ++f)
    if (name == f.GetName()) return f;
  // Does not end the test; the end iterator returned next refers to no file.
  ADD_FAILURE() << "no file " << name;
  return archive.File_end();
}

// GoogleTest builds a new fixture for each test, so each gets its own folder. Archives are locals
// of the test body and are thus closed before m_temp is destroyed.
class ArchiveTest : public ::testing::Test {
 protected:
  // Writing again under the default name replaces the earlier file, so a test that still has that
  // archive open passes another name.
  std::string Write(const std::string& bytes, const std::string& name = "test.big") { return m_temp.Write(name, bytes); }
  std::unique_ptr<Archive> Open(const std::string& bytes) { return OpenArchive(Write(bytes)); }

  TempFolder m_temp;
};

}  // namespace

TEST_F(ArchiveTest, OneFileArchiveHasTheFormatsSizesAndRanges) {
  const ArchiveImage image = ArchiveImage::Compose({{"Main", "Data", {{"grass.tga", "green", FCT_Store, 1234}}}});
  auto archive = Open(image.bytes);
  ASSERT_TRUE(archive);
  // The length is given because the text begins with a terminator and would otherwise end up
  // empty. 1 byte for the root's empty name, 9 for the file name and 1 to end it make 11.
  const std::string stringDB("\0grass.tga\0", 11);
  const ArchiveHeader& header = archive->GetHeader();
  // One TOC of 138 bytes, one folder of 12, one file of 17 and 11 bytes of names after a fixed 24
  // give 202. The file data then starts at 180 + 202 = 382, and the file is 382 + 264 + 5 = 651
  // bytes long.
  EXPECT_EQ(header.DataHeaderSize, 24u + 138 + 12 + 17 + stringDB.size());
  EXPECT_EQ(header.DataOffset, 180 + header.DataHeaderSize);
  EXPECT_EQ(image.bytes.size(), header.DataOffset + 264 + 5);
  // The names are the last part of the data header and end where the file data starts, here at
  // bytes 371 to 381.
  EXPECT_EQ(image.bytes.substr(header.DataOffset - stringDB.size(), stringDB.size()), stringDB);
  EXPECT_EQ(archive->GetFileCount(), 1u);
  FolderIterator afterRoot = archive->Folder_begin();
  EXPECT_TRUE(++afterRoot == archive->Folder_end());

  TOCIterator toc = archive->TOC_begin();
  EXPECT_STREQ(toc.GetName(), "Main");
  EXPECT_STREQ(toc.GetAlias(), "Data");
  ++toc;
  EXPECT_TRUE(toc == archive->TOC_end());
  FolderIterator root = archive->TOC_begin().Folder_begin();
  EXPECT_STREQ(root.GetName(), "");
  EXPECT_TRUE(root.Folder_begin() == root.Folder_end());
  FileIterator file = root.File_begin();
  EXPECT_STREQ(file.GetName(), "grass.tga");
  // Counted from the start of the data area; the 264 bytes before the contents belong to the
  // file's own header.
  EXPECT_EQ(file.GetEntry().DataOffset, 264u);
  EXPECT_EQ(file.GetFileSize(), 5u);
  EXPECT_EQ(file.GetRawFileSize(), 5u);
  EXPECT_EQ(file.GetCompressionType(), FCT_Store);
}

// Two TOCs, a folder holding only a folder, and files added out of name order.
TEST_F(ArchiveTest, IteratorsFollowTheNumbering) {
  const ArchiveImage image = ArchiveImage::Compose({
      {"First", "A", {{"z.txt", "zz"}, {"a.txt", "aa"}, {"a\\b\\deep.txt", "deep"}, {"c\\c.txt", "c"}}},
      {"Second", "B", {{"x\\y.txt", "y"}}},
  });
  auto archive = Open(image.bytes);
  ASSERT_TRUE(archive);

  TOCIterator first = archive->TOC_begin();
  TOCIterator second = first;
  ++second;
  EXPECT_EQ(first.Folder_begin().GetIndex(), 0u);
  // The ranges of neighbouring TOCs touch: the end of one is the start of the next, for folders
  // and for files.
  EXPECT_TRUE(first.Folder_end() == second.Folder_begin());
  EXPECT_TRUE(first.File_end() == second.File_begin());
  EXPECT_TRUE(second.Folder_end() == archive->Folder_end());
  EXPECT_TRUE(second.File_end() == archive->File_end());

  std::vector<std::string> names;
  for (FolderIterator f = first.Folder_begin(); !(f == first.Folder_end()); ++f) names.push_back(f.GetName());
  // Level by level, not depth first: a\b comes after c. This keeps the subfolders of one folder
  // next to each other, so a first and an end index describe them.
  EXPECT_EQ(names, (std::vector<std::string>{"", "a", "c", "a\\b"}));

  FolderIterator root = first.Folder_begin();
  names.clear();
  for (FileIterator f = root.File_begin(); !(f == root.File_end()); ++f) names.push_back(f.GetName());
  // Sorted by name, although z.txt was added first.
  EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "z.txt"}));
  FolderIterator a = root.Folder_begin();
  EXPECT_STREQ(a.GetName(), "a");
  // A folder without files has an empty range, and its subfolders are still reachable.
  EXPECT_TRUE(a.File_begin() == a.File_end());
  EXPECT_STREQ(a.Folder_begin().GetName(), "a\\b");
  EXPECT_STREQ(a.Folder_begin().File_begin().GetName(), "deep.txt");

  // The data area keeps the order of adding.
  EXPECT_LT(FindFile(*archive, "z.txt").GetEntry().DataOffset, FindFile(*archive, "a.txt").GetEntry().DataOffset);
  EXPECT_STREQ(second.Folder_begin().Folder_begin().File_begin().GetName(), "y.txt");
}

class ArchiveStorageTest : public ArchiveTest, public ::testing::WithParamInterface<uint8_t> {};

// Runs once for each storage type, and all of them must give the same bytes however the stream is
// read.
TEST_P(ArchiveStorageTest, ReadsWholeInBytePiecesAndAfterSetPos) {
  const uint8_t ct = GetParam();
  // No data, a single byte, exactly one compression chunk of 16384 bytes, and 40000 bytes, which
  // are two chunks and a rest of 7232.
  const std::vector<std::string> contents = {"", "x", Noise(16384, 1), Noise(40000, 2)};
  std::vector<ImageFile> files;
  for (size_t i = 0; i < contents.size(); ++i) files.push_back({"f" + std::to_string(i) + ".bin", contents[i], ct});
  auto archive = Open(ArchiveImage::Compose({{"T", "t", files}}).bytes);
  ASSERT_TRUE(archive);

  for (size_t i = 0; i < contents.size(); ++i) {
    const std::string& content = contents[i];
    FileIterator file = FindFile(*archive, "f" + std::to_string(i) + ".bin");
    ByteStreamPtr stream = archive->OpenStream(file);
    ASSERT_TRUE(stream) << i;
    EXPECT_EQ(stream->GetStreamMode(), Mode_Read);
    EXPECT_EQ(stream->GetSize(), content.size());
    // Asks for more than the longest content holds, so the first read must return just what is
    // there.
    EXPECT_EQ(ReadAll(*stream, 100000), content) << i;
    char past;
    EXPECT_EQ(stream->Read(&past, 1), 0u);

    ByteStreamPtr pieces = archive->OpenStream(file);
    EXPECT_EQ(ReadAll(*pieces, 1), content) << i;

    // Contents of 0 or 1 byte have no middle to jump to.
    if (content.size() < 2) continue;
    DiagCapture capture;
    const uint32_t mid = uint32_t(content.size() / 2);
    // The stream stands at its end, so this goes backwards, for 40000 bytes to 20000. Stored files
    // and those compressed as one buffer do so silently; a stream-compressed one must inflate
    // again from its start and warns once.
    EXPECT_TRUE(pieces->SetPos(mid));
    EXPECT_EQ(pieces->GetPos(), mid);
    EXPECT_EQ(ReadAll(*pieces, 999), content.substr(mid)) << i;
    const bool rewinds = ct == FCT_StreamCompress;
    // ASSERT, because the next check reads element 0.
    ASSERT_EQ(capture.Warnings().size(), rewinds ? 1u : 0u);
    if (rewinds) {
      EXPECT_NE(capture.Warnings()[0].find(
                    "Re-winding a compressed stream for file 'ArchiveCompressStream'.  Expensive operation"),
                std::string::npos);
    }
    // Forward from a fresh stream: no rewinding.
    ByteStreamPtr forward = archive->OpenStream(file);
    EXPECT_TRUE(forward->SetPos(mid + 1));
    EXPECT_EQ(ReadAll(*forward, 4096), content.substr(mid + 1)) << i;
  }
  EXPECT_TRUE(archive->TestArchive());
}

// Runs the parameterized test for each value; a new storage type is covered once it is added here.
INSTANTIATE_TEST_SUITE_P(AllTypes, ArchiveStorageTest,
                         ::testing::Values(uint8_t(FCT_Store), uint8_t(FCT_StreamCompress), uint8_t(FCT_BufferCompress)));

// Two streams on one file move independently: after two has jumped to 'd' and three has been read
// to its end, one still goes on from 'a' to 'b'.
TEST_F(ArchiveTest, StreamsHaveTheirOwnHandlesAndPositions) {
  auto archive = Open(ArchiveImage::Compose({{"T", "t", {{"a.txt", "abcdef"}, {"b.txt", Noise(9000, 4), FCT_StreamCompress}}}}).bytes);
  ASSERT_TRUE(archive);
  ByteStreamPtr one = archive->OpenStream(FindFile(*archive, "a.txt"));
  ByteStreamPtr two = archive->OpenStream(FindFile(*archive, "a.txt"));
  ByteStreamPtr three = archive->OpenStream(FindFile(*archive, "b.txt"));
  char c;
  ASSERT_EQ(one->Read(&c, 1), 1u);
  EXPECT_EQ(c, 'a');
  two->SetPos(3);
  ASSERT_EQ(two->Read(&c, 1), 1u);
  EXPECT_EQ(c, 'd');
  EXPECT_EQ(ReadAll(*three, 100).size(), 9000u);
  ASSERT_EQ(one->Read(&c, 1), 1u);
  EXPECT_EQ(c, 'b');
}

TEST_F(ArchiveTest, DataHeaderComesFromTheFileSysMemPool) {
  const std::string path = Write(ArchiveImage::Compose({{"T", "t", {{"a.txt", "a"}}}}).bytes);
  // Taken just before opening, so that blocks others hold in the shared pool do not matter. An
  // open archive adds exactly one and gives it back when destroyed.
  const int before = FileSysMemPool()->GetAllocCount();
  auto archive = OpenArchive(path);
  ASSERT_TRUE(archive);
  EXPECT_EQ(FileSysMemPool()->GetAllocCount(), before + 1);
  archive.reset();
  EXPECT_EQ(FileSysMemPool()->GetAllocCount(), before);
}

TEST_F(ArchiveTest, OpenRefusesWhatIsNoSoundArchiveAndSaysWhy) {
  using Error = ArchiveOpenError;
  const std::string sound = ArchiveImage::Compose({{"T", "t", {{"a.txt", "abc"}}}}).bytes;
  auto withVersion = [&](uint8_t v) {
    std::string b = sound;
    // The version byte directly follows the eight bytes of the signature.
    b[8] = char(v);
    return b;
  };
  auto flipped = [&](size_t offset) {
    std::string b = sound;
    // Flipping a bit changes the byte whatever it held; a fixed value might happen to be there
    // already.
    b[offset] = char(b[offset] ^ 1);
    return b;
  };
  struct Case {
    const char* what;
    std::string bytes;
    Error::Code code;
  };
  // The cuts sit on the borders: 179 is one byte short of the header, 180 has the header but no
  // tables, 210 ends inside the tables, and the last cut loses one byte of file data. A proper
  // beginning of the signature counts as truncated, other text as no archive. Byte 180 + 24 + 70 =
  // 274 lies inside the first TOC entry.
  const Case cases[] = {
      {"empty", "", Error::Error_Empty},
      {"text", "just some words\n", Error::Error_NotArchive},
      {"a few bytes of the signature", "_ARC", Error::Error_Truncated},
      {"shorter than the header", sound.substr(0, 179), Error::Error_Truncated},
      {"header only", sound.substr(0, 180), Error::Error_Truncated},
      {"wrong magic", "_ARCHIVX" + sound.substr(8), Error::Error_NotArchive},
      {"version 1", withVersion(1), Error::Error_Version},
      {"version 3", withVersion(3), Error::Error_Version},
      {"data header cut short", sound.substr(0, 180 + 30), Error::Error_Truncated},
      {"file data cut short", sound.substr(0, sound.size() - 1), Error::Error_Truncated},
      {"changed data header byte", flipped(180 + 24 + 70), Error::Error_DamagedTables},
      {"changed header hash", flipped(ArchiveHeader::HeaderHashOffset), Error::Error_DamagedTables},
      {"changed data offset", flipped(176), Error::Error_DamagedTables},
  };
  for (const Case& c : cases) {
    Error error;
    EXPECT_FALSE(OpenArchive(Write(c.bytes), &error)) << c.what;
    EXPECT_EQ(error.code, c.code) << c.what << ": " << error.Text();
  }
  // One object serves the remaining attempts, so each must replace what the one before left in it.
  Error error;
  EXPECT_FALSE(OpenArchive(Write(withVersion(3)), &error));
  EXPECT_EQ(error.Text(), "unsupported version 3 (this program reads version 2)");
  EXPECT_FALSE(OpenArchive(m_temp / "missing.big", &error));
  EXPECT_EQ(error.Text(), "no such file");
  EXPECT_FALSE(OpenArchive(m_temp.Path(), &error));
  EXPECT_EQ(error.code, Error::Error_Folder);
  EXPECT_TRUE(OpenArchive(Write(sound), &error));
  // error still held Error_Folder, so this shows that success clears it.
  EXPECT_EQ(error.code, Error::Error_None);
}

// b.txt is added first but sorts second, so the headers are found only if the entry's data offset
// is followed and not its position in the table.
TEST_F(ArchiveTest, FileDataHeadersGiveEachFilesCrcAndTime) {
  const ArchiveImage image =
      ArchiveImage::Compose({{"T", "t", {{"b.txt", "second", FCT_StreamCompress, 1700000000}, {"a.txt", "first"}}}});
  auto archive = Open(image.bytes);
  ASSERT_TRUE(archive);
  FileDataHeader header;
  ASSERT_TRUE(archive->ReadFileDataHeader(FindFile(*archive, "b.txt"), header));
  EXPECT_EQ(header.ModificationTime, 1700000000u);
  // The CRC is that of the uncompressed contents, although this file is stored compressed.
  EXPECT_EQ(header.CRC, CRC::Update(0, "second", 6));
  EXPECT_STREQ(header.Name, "b.txt");
  ASSERT_TRUE(archive->ReadFileDataHeader(FindFile(*archive, "a.txt"), header));
  EXPECT_EQ(header.CRC, CRC::Update(0, "first", 5));
}

// Each hash covers its own bytes: the 180 header bytes are covered by neither.
TEST_F(ArchiveTest, HashesCoverTheirRegions) {
  const ArchiveImage image = ArchiveImage::Compose({{"T", "t", {{"a.txt", "abc"}}}});

  std::string renamed = image.bytes;
  // Byte 28 lies within the 180 header bytes, so neither opening nor the full test notices the
  // change.
  renamed[28] = 'X';
  auto archive = Open(renamed);
  ASSERT_TRUE(archive);
  EXPECT_TRUE(archive->TestArchive());

  std::string data = image.bytes;
  // Turns "abc" into "abZ". Opening still succeeds, as the file data is not hashed then.
  data.back() = 'Z';
  // Another name: the first archive is still open, and Windows lets no one write over it.
  archive = OpenArchive(Write(data, "damaged.big"));
  ASSERT_TRUE(archive);
  DiagCapture capture;
  EXPECT_FALSE(archive->TestArchive());
  // The CRC of a.txt no longer matches either, yet nothing is reported: the mismatch of the
  // whole-file hash ends the test first.
  EXPECT_TRUE(capture.Messages(kARCH).empty());
}

TEST_F(ArchiveTest, TestArchiveReportsTheFirstCrcMismatchOnly) {
  ArchiveImage image = ArchiveImage::Compose({{"T", "t", {{"a.txt", "aaa"}, {"b.txt", "bbb"}, {"c.txt", "ccc"}}}});
  // Damage the CRC in the FileDataHeaders of b and c, then make the whole-file hash agree.
  for (const char* name : {"b.txt", "c.txt"}) {
    for (const FileEntry& entry : image.files) {
      if (image.stringDB.c_str() + entry.Name != std::string(name)) continue;
      // The byte just before a file's contents, the last one of its CRC. For b.txt the offset is
      // 264 + 3 + 264 = 531 and the data area starts at 180 + 244 = 424, which makes it byte 954.
      image.bytes[image.DataHeaderSize() + 180 + entry.DataOffset - 1] ^= 0x40;
    }
  }
  // Must follow the damage; otherwise the whole-file hash would fail first and no CRC would be
  // compared.
  ArchiveImage::Rehash(image.bytes);
  auto archive = Open(image.bytes);
  ASSERT_TRUE(archive);
  DiagCapture capture;
  EXPECT_FALSE(archive->TestArchive());
  // c.txt is damaged too, so a single message shows that the test stops at the first mismatch.
  EXPECT_EQ(capture.Messages(kARCH), std::vector<std::string>{"File CRC mismatch 'b.txt'"});
}

// A released handle is kept and handed out again; only when none is free does a further request
// give another one. Both must be back before the archive is destroyed at the end.
TEST_F(ArchiveTest, HandlesAreReusedAndMustAllComeBack) {
  auto archive = Open(ArchiveImage::Compose({{"T", "t", {{"a.txt", "abc"}}}}).bytes);
  ASSERT_TRUE(archive);
  host::File* first = archive->GetFileHandle();
  ASSERT_NE(first, nullptr);
  archive->ReleaseFileHandle(first);
  host::File* again = archive->GetFileHandle();
  EXPECT_EQ(again, first);
  host::File* second = archive->GetFileHandle();
  EXPECT_NE(second, first);
  archive->ReleaseFileHandle(again);
  archive->ReleaseFileHandle(second);
  EXPECT_TRUE(archive->TestArchive());
}

TEST_F(ArchiveTest, StreamsOutliveTheArchiveFileOnDisk) {
  const std::string path = Write(ArchiveImage::Compose({{"T", "t", {{"a.txt", "abc"}}}}).bytes);
  auto archive = OpenArchive(path);
  ASSERT_TRUE(archive);
  // No stream is opened before this, since its handle would stay in the pool and could still serve
  // later requests.
  ASSERT_EQ(std::remove(path.c_str()), 0);
  // No pooled handle and no file: streams and the test fail without stopping.
  EXPECT_FALSE(archive->OpenStream(archive->File_begin()));
  EXPECT_FALSE(archive->TestArchive());
}

using ArchiveDeathTest = ArchiveTest;

// GoogleTest runs suites whose names end in DeathTest before the others.
TEST_F(ArchiveDeathTest, MisuseStopsTheProgram) {
  // Each child process starts the test program anew and runs this test up to its own EXPECT_DEATH,
  // so the lines above are repeated there.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string path = Write(ArchiveImage::Compose({{"T", "t", {{"a.txt", "abc"}}}}).bytes);
  // release() gives up the stream without deleting it, so its handle is still out when the archive
  // is destroyed.
  EXPECT_DEATH(
      {
        auto archive = OpenArchive(path);
        ByteStreamPtr stream = archive->OpenStream(archive->File_begin());
        stream.release();
        archive.reset();
      },
      "Archive -- Can't free archive with File Handles still allocated.");
  EXPECT_DEATH(
      {
        auto archive = OpenArchive(path);
        host::File stranger;
        archive->ReleaseFileHandle(&stranger);
      },
      "Archive -- Can't free non existent file handle.");
  EXPECT_DEATH(
      {
        auto archive = OpenArchive(path);
        archive->OpenStream(archive->File_begin())->Write("x", 1);
      },
      "Write\\(\\) can not be called on an ArchiveStream, for file 'a.txt'");
  // The check allows the index one past the last file, which the end iterator needs; with one
  // file, 2 is the first index beyond that.
  EXPECT_DEATH(
      {
        auto archive = OpenArchive(path);
        archive->FileAt(2);
      },
      "index <= ");
}
