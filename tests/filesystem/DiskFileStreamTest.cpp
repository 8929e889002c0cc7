/*
 * Runs DiskFileStream on real files in a temporary folder. Streams are set up in three ways:
 * OpenFile on an existing object, CreateDiskFileStream, which returns null on failure, and
 * AttachHandle around a file that is already open. The tests follow position, size and content
 * through them and check that failures show up as false, null or a short count, while misuse ends
 * in an assertion.
 */
#include "filesystem/DiskFileStream.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/FileSystem.h"
#include "support/TempFolder.h"

namespace {

class DiskFileStreamTest : public ::testing::Test {
 protected:
  TempFolder m_folder;
};

TEST_F(DiskFileStreamTest, OpenDispositions) {
  const std::string existing = m_folder.Write("existing.bin", "12345");
  const std::string missing = m_folder / "missing.bin";
  struct Case {
    const char* label;
    std::string path;
    int mode;
    bool opens;
    uint32_t position;
    uint32_t size;
  };
  // The rows share two files, so their order matters: the read of the missing file must come
  // before the row that creates it, and the truncating row must come last because the rows above
  // expect five bytes.
  const Case cases[] = {
      {"read missing", missing, Mode_Read, false, 0, 0},
      {"read existing", existing, Mode_Read, true, 0, 5},
      {"both existing starts at the end", existing, Mode_Both, true, 5, 5},
      {"both missing creates", missing, Mode_Both, true, 0, 0},
      {"write truncates", existing, Mode_Write, true, 0, 0},
  };
  for (const Case& c : cases) {
    // A new stream for each row closes its file at the end of the pass, before a later row opens
    // the same path.
    DiskFileStream stream;
    EXPECT_EQ(stream.OpenFile(c.path, c.mode), c.opens) << c.label;
    if (!c.opens) {
      EXPECT_FALSE(stream.IsOpen()) << c.label;
      EXPECT_EQ(stream.GetStreamMode(), Mode_None) << c.label;
      EXPECT_STREQ(stream.GetStreamName(), "") << c.label;
      continue;
    }
    EXPECT_EQ(stream.GetStreamMode(), c.mode) << c.label;
    EXPECT_EQ(stream.GetStreamName(), c.path) << c.label;
    EXPECT_EQ(stream.GetPos(), c.position) << c.label;
    EXPECT_EQ(stream.GetSize(), c.size) << c.label;
  }
  EXPECT_FALSE(host::PathExists(missing + ".none"));
}

TEST_F(DiskFileStreamTest, WritesReadsAndSeeks) {
  const std::string path = m_folder / "data.bin";
  std::unique_ptr<DiskFileStream> writer(CreateDiskFileStream(path, Mode_Write));
  ASSERT_TRUE(writer);
  EXPECT_EQ(writer->Write("hello world", 11), 11u);
  // Writing zero bytes is allowed, returns 0 and leaves the position at 11.
  EXPECT_EQ(writer->Write("x", 0), 0u);
  EXPECT_EQ(writer->GetPos(), 11u);
  writer->Flush();
  // Seeking back overwrites in place: bytes 6 to 10 turn into WORLD and the length stays 11.
  EXPECT_TRUE(writer->SetPos(6));
  EXPECT_EQ(writer->Write("WORLD", 5), 5u);
  // Destroying the stream closes the file, so the whole content is on hand for the read that
  // follows.
  writer.reset();
  EXPECT_EQ(ReadWholeFile(path), "hello WORLD");

  std::unique_ptr<DiskFileStream> both(CreateDiskFileStream(path, Mode_Both));
  ASSERT_TRUE(both);
  // Mode_Both begins at the end of an existing file, here at 11, so this write appends without a
  // seek and the file grows to 12 bytes.
  EXPECT_EQ(both->Write("!", 1), 1u);
  EXPECT_TRUE(both->SetPos(0));
  char out[16] = {};
  // Sixteen bytes are asked for and twelve exist: the short count signals the end, and the next
  // read returns 0 without moving the position.
  EXPECT_EQ(both->Read(out, sizeof out), 12u);
  EXPECT_EQ(std::string(out, 12), "hello WORLD!");
  EXPECT_EQ(both->Read(out, sizeof out), 0u);
  EXPECT_EQ(both->GetPos(), 12u);
}

TEST_F(DiskFileStreamTest, CreateReturnsNullWhenTheFileCannotBeOpened) {
  EXPECT_EQ(CreateDiskFileStream(m_folder / "missing.bin", Mode_Read), nullptr);
  // A stream creates files but no folders, so a missing parent folder is a failure; so is a path
  // that names a folder.
  EXPECT_EQ(CreateDiskFileStream(m_folder / "no/such/folder.bin", Mode_Write), nullptr);
  EXPECT_EQ(CreateDiskFileStream(m_folder.Path(), Mode_Read), nullptr);
  // Longer than a stream name can be: refused before anything is created.
  EXPECT_EQ(CreateDiskFileStream(m_folder / std::string(255, 'n'), Mode_Write), nullptr);
  EXPECT_FALSE(host::PathExists(m_folder / std::string(255, 'n')));
}

// Even an OpenFile that fails gives up the file held before, so a caller cannot go on using the
// old file after a failed switch.
TEST_F(DiskFileStreamTest, ReopeningClosesThePreviousFile) {
  const std::string first = m_folder.Write("first.txt", "abc");
  DiskFileStream stream;
  ASSERT_TRUE(stream.OpenFile(first, Mode_Write));
  // The exclusive open of the first file is released, so it can be opened again.
  ASSERT_FALSE(stream.OpenFile(m_folder / "missing.txt", Mode_Read));
  DiskFileStream other;
  EXPECT_TRUE(other.OpenFile(first, Mode_Both));
}

TEST_F(DiskFileStreamTest, AttachedHandlesKeepTheirPositionAndOwnership) {
  const std::string path = m_folder.Write("attached.txt", "0123456789");
  host::File owned;
  ASSERT_EQ(owned.Open(path, host::Disposition::ReadExisting), host::OpenResult::Ok);
  // The position is moved before attaching to show that the stream goes on from there: it reports
  // 4 and reads 456, not 012.
  ASSERT_TRUE(owned.Seek(4));
  {
    DiskFileStream stream;
    // With true the stream takes the file over and the caller's object is left closed.
    stream.AttachHandle(&owned, Mode_Read, true);
    EXPECT_FALSE(owned.IsOpen());
    EXPECT_STREQ(stream.GetStreamName(), "attached");
    EXPECT_EQ(stream.GetPos(), 4u);
    char out[3];
    EXPECT_EQ(stream.Read(out, 3), 3u);
    EXPECT_EQ(std::string(out, 3), "456");
  }

  host::File borrowed;
  ASSERT_EQ(borrowed.Open(path, host::Disposition::ReadExisting), host::OpenResult::Ok);
  {
    DiskFileStream stream;
    // With false the stream only borrows the file: its destructor leaves it open, and the caller
    // can still read from it.
    stream.AttachHandle(&borrowed, Mode_Read, false);
    EXPECT_EQ(stream.GetSize(), 10u);
  }
  EXPECT_TRUE(borrowed.IsOpen());
  char byte;
  EXPECT_EQ(borrowed.Read(&byte, 1), 1);
}

TEST_F(DiskFileStreamTest, OperatingSystemFailuresAreShortCounts) {
  // A descriptor opened the other way round makes the system call fail.
  const std::string path = m_folder.Write("w.txt", "abc");
  host::File writeOnly;
  ASSERT_EQ(writeOnly.Open(path, host::Disposition::CreateWrite), host::OpenResult::Ok);
  DiskFileStream reader;
  // The stream's own mode permits reading, so no assertion fires and the failure comes from the
  // operating system. It has to give 0 bytes and leave the position at 0.
  reader.AttachHandle(&writeOnly, Mode_Read, true);
  char out[4];
  EXPECT_EQ(reader.Read(out, 4), 0u);
  EXPECT_EQ(reader.GetPos(), 0u);

  host::File readOnly;
  ASSERT_EQ(readOnly.Open(m_folder.Write("r.txt", "abc"), host::Disposition::ReadExisting), host::OpenResult::Ok);
  DiskFileStream writer;
  writer.AttachHandle(&readOnly, Mode_Write, true);
  EXPECT_EQ(writer.Write("xyz", 3), 0u);
  EXPECT_EQ(writer.GetPos(), 0u);
}

using DiskFileStreamDeathTest = DiskFileStreamTest;

// The alias keeps the fixture's folder but gives a suite name ending in DeathTest, which
// googletest runs ahead of the other suites.
TEST_F(DiskFileStreamDeathTest, MisuseAsserts) {
  const std::string path = m_folder.Write("m.txt", "abc");
  DiskFileStream closed;
  char out[4];
  // The second argument is a pattern looked for in the dying process's error output, so it names
  // part of the asserted expression; rewording that assertion breaks the test.
  EXPECT_DEATH(closed.Read(out, 1), "m_handle");
  EXPECT_DEATH(closed.GetPos(), "m_handle");
  EXPECT_DEATH(closed.OpenFile("", Mode_Read), "Assertion");
  EXPECT_DEATH(closed.OpenFile(path, Mode_None), "dbBreak");
  EXPECT_DEATH(closed.AttachHandle(nullptr, Mode_Read, false), "handle");

  DiskFileStream reader;
  ASSERT_TRUE(reader.OpenFile(path, Mode_Read));
  // Using a stream against its mode asserts, unlike a refusal by the operating system, which is a
  // short count.
  EXPECT_DEATH(reader.Write("x", 1), "BS_WriteBit");
  EXPECT_DEATH(reader.Read(nullptr, 1), "buffer");
}

}  // namespace
