/*
 * Reads compressed files whose table entry or data has been falsified, and checks that the reader
 * stops with a failure. Each test composes an archive image in memory, damages it, brings the
 * bytes back into agreement so that the archive still opens, and then reads the file twice:
 * through OpenStream and through TestArchive.
 */
#include "filesystem/ArchiveCompressStream.h"

#include <gtest/gtest.h>

#include <string>

#include "ArchiveImage.h"
#include "DiagCapture.h"
#include "filesystem/Archive.h"
#include "support/TempFolder.h"

namespace {

constexpr uint32_t kARCH = DiagCategory("ARCH");

std::string Content() {
  std::string text;
  // A pass adds 7 to 9 characters, so the text ends up 30000 to 30008 long. A delta of -30000 thus
  // leaves a declared length of 8 at most.
  for (int i = 0; text.size() < 30000; ++i) text += "line " + std::to_string(i * 7919 % 1000) + "\n";
  return text;
}

struct LengthCase {
  const char* what;
  uint8_t ct;
  int64_t delta;  // added to the true file length in the entry
};

class ArchiveCompressedLengthTest : public ::testing::TestWithParam<LengthCase> {
 protected:
  TempFolder m_temp;
};

}  // namespace

// A declared length that the zlib stream does not match is a failed read and a CRC
// mismatch, never an overrun.
TEST_P(ArchiveCompressedLengthTest, MismatchIsAFailedReadNotAnOverrun) {
  const LengthCase c = GetParam();
  const std::string content = Content();
  ArchiveImage image = ArchiveImage::Compose({{"T", "t", {{"f.txt", content, c.ct}}}});
  image.files[0].FileLength = uint32_t(int64_t(content.size()) + c.delta);
  image.Reencode();
  auto archive = OpenArchive(m_temp.Write("a.big", image.bytes));
  ASSERT_TRUE(archive);

  ByteStreamPtr stream = archive->OpenStream(archive->File_begin());
  if (c.ct == FCT_BufferCompress) {
    EXPECT_FALSE(stream);
  } else {
    ASSERT_TRUE(stream);
    std::string out(content.size() + 100, '\0');
    const uint32_t got = stream->Read(out.data(), uint32_t(out.size()));
    // The shorter of the two lengths wins. Declared one longer, the read ends with the real
    // contents; declared one shorter, it stops one byte early. Both count as failed, although the
    // bytes delivered are right.
    EXPECT_EQ(got, std::min<uint32_t>(uint32_t(content.size()), image.files[0].FileLength));
    EXPECT_EQ(out.substr(0, got), content.substr(0, got));
    EXPECT_TRUE(static_cast<ArchiveCompressStream*>(stream.get())->IsFailed());
    stream.reset();
  }
  // Created after the reads above, so the list holds what TestArchive reports.
  DiagCapture capture;
  EXPECT_FALSE(archive->TestArchive());
  EXPECT_EQ(capture.Messages(kARCH), std::vector<std::string>{"File CRC mismatch 'f.txt'"});
}

// Tests are named by index because the descriptions contain spaces and commas, which gtest does
// not allow in names.
INSTANTIATE_TEST_SUITE_P(Lengths, ArchiveCompressedLengthTest,
                         ::testing::Values(LengthCase{"stream, declared longer", FCT_StreamCompress, 1},
                                           LengthCase{"stream, declared shorter", FCT_StreamCompress, -1},
                                           LengthCase{"stream, declared empty", FCT_StreamCompress, -30000},
                                           LengthCase{"buffer, declared longer", FCT_BufferCompress, 1},
                                           LengthCase{"buffer, declared shorter", FCT_BufferCompress, -1}),
                         [](const auto& info) { return std::to_string(info.index); });

TEST(ArchiveCompressStreamTest, DamagedDataEndsTheReadEarly) {
  TempFolder temp;
  const std::string content = Content();
  ArchiveImage image = ArchiveImage::Compose({{"T", "t", {{"f.txt", content, FCT_StreamCompress}}}});
  const size_t dataStart = 180 + image.DataHeaderSize() + image.files[0].DataOffset;
  // Starts at 2 to keep the zlib header intact, so the damage lies in the deflate data itself. A
  // first byte of FF there asks for the reserved block type 3, which inflate rejects.
  for (size_t i = 2; i < 40; ++i) image.bytes[dataStart + i] = char(0xFF);
  ArchiveImage::Rehash(image.bytes);
  auto archive = OpenArchive(temp.Write("a.big", image.bytes));
  ASSERT_TRUE(archive);
  {
    ByteStreamPtr stream = archive->OpenStream(archive->File_begin());
    std::string out(content.size(), '\0');
    uint32_t total = 0;
    while (uint32_t got = stream->Read(out.data() + total, 1000)) total += got;
    EXPECT_LT(total, content.size());
    EXPECT_TRUE(static_cast<ArchiveCompressStream*>(stream.get())->IsFailed());
    // Going back starts afresh, and the damage is met again.
    EXPECT_TRUE(stream->SetPos(0));
    EXPECT_EQ(stream->GetPos(), 0u);
  }
  DiagCapture capture;
  EXPECT_FALSE(archive->TestArchive());
  EXPECT_EQ(capture.Messages(kARCH).size(), 1u);
}
