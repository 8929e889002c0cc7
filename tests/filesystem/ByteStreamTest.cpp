/*
 * Checks the text output that streams share, WriteText and Printf, through memory and disk
 * streams. Both turn line feeds into CR LF, need a stream in plain write mode and report a short
 * write as failure.
 */
#include "filesystem/ByteStream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "filesystem/DiskFileStream.h"
#include "filesystem/RamStream.h"
#include "support/TempFolder.h"

namespace {

// A write stream over a buffer of the given capacity.
struct TextTarget {
  // bytes is declared before stream, so the buffer exists before it is attached and outlives the
  // stream.
  explicit TextTarget(uint32_t capacity, int mode = Mode_Write) : bytes(capacity) {
    stream.AttachBuffer(bytes.data(), capacity, false, mode);
  }
  // Takes the size from the stream, since the buffer is as long as its capacity.
  std::string Written() { return std::string(reinterpret_cast<const char*>(bytes.data()), stream.GetSize()); }
  std::vector<unsigned char> bytes;
  RamStream stream;
};

TEST(ByteStream, WriteTextTurnsLineFeedsIntoCrLf) {
  struct Case {
    const char* text;
    bool appendNewline;
    const char* expected;
  };
  const Case cases[] = {
      {"a\nb", true, "a\r\nb\r\n"},
      {"a\nb", false, "a\r\nb"},
      {"\n\n", false, "\r\n\r\n"},
      {"", true, "\r\n"},
      {"", false, ""},
      {"line\n", false, "line\r\n"},
  };
  for (const Case& c : cases) {
    TextTarget target(64);
    EXPECT_TRUE(target.stream.WriteText(c.text, c.appendNewline)) << c.text;
    EXPECT_EQ(target.Written(), c.expected) << c.text;
  }
}

TEST(ByteStream, TextOutputNeedsExactlyWriteMode) {
  TempFolder folder;
  DiskFileStream both;
  ASSERT_TRUE(both.OpenFile(folder / "both.txt", Mode_Both));
  EXPECT_FALSE(both.WriteText("a\nb", true));
  EXPECT_FALSE(both.Printf("%d", 5));
  // The refusal comes before any output, so not even a part of the text is in the file.
  EXPECT_EQ(both.GetSize(), 0u);

  unsigned char data[4] = {};
  RamStream reader;
  reader.AttachBuffer(data, sizeof data, false, Mode_Read);
  EXPECT_FALSE(reader.WriteText("x", false));
}

TEST(ByteStream, PrintfFormatsAndCutsAt1024Characters) {
  TextTarget small(64);
  EXPECT_TRUE(small.stream.Printf("%s=%d\n", "Size", 42));
  EXPECT_EQ(small.Written(), "Size=42\r\n");

  // Larger than the text, so the cut at 1024 comes from Printf and not from the buffer; the call
  // still reports success.
  TextTarget large(4096);
  const std::string longText(3000, 'x');
  EXPECT_TRUE(large.stream.Printf("%s", longText.c_str()));
  EXPECT_EQ(large.Written(), std::string(1024, 'x'));
}

TEST(ByteStream, ShortWriteMakesTextOutputFail) {
  // A file opened for reading refuses every write at the system level.
  TempFolder folder;
  host::File readOnly;
  ASSERT_EQ(readOnly.Open(folder.Write("r.txt", ""), host::Disposition::ReadExisting), host::OpenResult::Ok);
  DiskFileStream stream;
  // Declared as writable over a read-only handle, so the mode check passes and the write itself
  // fails.
  stream.AttachHandle(&readOnly, Mode_Write, true);
  EXPECT_FALSE(stream.WriteText("abc", true));
  EXPECT_FALSE(stream.Printf("abc\n"));
}

TEST(ByteStreamDeathTest, ContractViolations) {
  DiskFileStream stream;
  EXPECT_DEATH(stream.SetStreamMode(4),
               "NewMode == Mode_None \\|\\| NewMode == Mode_Read \\|\\| NewMode == Mode_Write \\|\\| NewMode == Mode_Both");
  EXPECT_DEATH(stream.SetStreamName(std::string(261, 'n')), "Assertion");
  // 260 characters are the longest name accepted; 261 stop the program.
  stream.SetStreamName(std::string(260, 'n'));
  EXPECT_EQ(std::string(stream.GetStreamName()).size(), 260u);
  TextTarget target(16);
  // Text must come with bare line feeds: with a CR added before each one, "a\r\n" would become
  // "a\r\r\n".
  EXPECT_DEATH(target.stream.WriteText("a\r\n", false), "Assertion");
}

}  // namespace
