/*
 * Drives RamStream over memory the test supplies: reading, writing, and then uses it must refuse.
 * AttachBuffer fixes the mode, and the mode decides what GetSize reports: the attached size when
 * reading, the bytes written so far when writing. Misuse ends the process instead of returning an
 * error, so those cases are death tests.
 */
#include "filesystem/RamStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(RamStream, ReadsUpToTheAttachedSize) {
  char text[] = "0123456789";
  RamStream stream;
  // The size 10 leaves out the array's terminating zero, so no read may deliver it.
  stream.AttachBuffer(text, 10, false, Mode_Read);
  EXPECT_EQ(stream.GetStreamMode(), Mode_Read);
  EXPECT_STREQ(stream.GetClassName(), "RamStream");
  EXPECT_EQ(stream.GetBuffer(), text);
  char out[8] = {};
  EXPECT_EQ(stream.Read(out, 4), 4u);
  EXPECT_EQ(std::string(out, 4), "0123");
  EXPECT_TRUE(stream.SetPos(7));
  // Only 3 of the 10 bytes remain from position 7, and a short count is the normal answer there.
  EXPECT_EQ(stream.Read(out, 8), 3u);
  EXPECT_EQ(std::string(out, 3), "789");
  EXPECT_EQ(stream.Read(out, 8), 0u);
  // The end itself is a valid position; only one beyond it asserts, as SetPos(5) on 4 bytes does
  // below.
  EXPECT_TRUE(stream.SetPos(10));
  EXPECT_EQ(stream.GetPos(), 10u);
  EXPECT_EQ(stream.GetSize(), 10u);
}

TEST(RamStream, EmptyBufferReadsNothing) {
  char byte = 'x';
  RamStream stream;
  stream.AttachBuffer(&byte, 0, false, Mode_Read);
  char out[4];
  EXPECT_EQ(stream.Read(out, 4), 0u);
  EXPECT_EQ(stream.Read(out, 4), 0u);
  EXPECT_EQ(stream.GetSize(), 0u);
}

TEST(RamStream, WriteModeReportsBytesWrittenAsSize) {
  RamStream stream;
  // An owned buffer is freed with the stream (the leak checker would notice otherwise).
  auto* buffer = new unsigned char[16];
  stream.AttachBuffer(buffer, 16, true, Mode_Write);
  EXPECT_EQ(stream.GetSize(), 0u);
  EXPECT_EQ(stream.Write("abc", 3), 3u);
  EXPECT_EQ(stream.Write("defgh", 5), 5u);
  EXPECT_EQ(stream.GetSize(), 8u);
  EXPECT_EQ(stream.GetPos(), 8u);
  EXPECT_EQ(std::memcmp(buffer, "abcdefgh", 8), 0);
}

TEST(RamStreamDeathTest, MisuseAsserts) {
  char buffer[4] = {};
  RamStream unattached;
  EXPECT_DEATH(unattached.Read(buffer, 1), "m_buffer");
  EXPECT_DEATH(unattached.GetSize(), "dbBreak");
  EXPECT_DEATH(unattached.AttachBuffer(buffer, 4, false, Mode_Both), "mode == Mode_Read \\|\\| mode == Mode_Write");

  RamStream writer;
  // Each death statement runs in a child process, so the writer stays empty here from one check to
  // the next.
  writer.AttachBuffer(buffer, 4, false, Mode_Write);
  EXPECT_DEATH(writer.SetStreamMode(Mode_Read), "dbBreak");
  EXPECT_DEATH(writer.Write("12345", 5), "Assertion");
  EXPECT_DEATH(writer.SetPos(0), "Assertion");
  EXPECT_DEATH(writer.Read(buffer, 1), "Assertion");
  EXPECT_DEATH(writer.AttachBuffer(buffer, 4, false, Mode_Write), "Assertion");

  RamStream reader;
  reader.AttachBuffer(buffer, 4, false, Mode_Read);
  EXPECT_DEATH(reader.SetPos(5), "Assertion");
  EXPECT_DEATH(reader.Write("1", 1), "Assertion");
}

}  // namespace
