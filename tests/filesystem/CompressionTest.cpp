/*
 * Drives Compression in both directions and checks the result against the original bytes and
 * against zlib's own uncompress. Deflate and Inflate hold the calling loops that several tests
 * share: hand over a block with SetInput, take output with GetOutput until it returns 0, then hand
 * over the next block. The other tests call the object directly to pin down its state flags, its
 * failure state and where its memory comes from.
 */
#include "filesystem/Compression.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>
#include <vector>

#include "filesystem/FileSysMem.h"

namespace {

std::string RandomText(size_t size, unsigned seed) {
  // Words from a small alphabet: compressible, but not trivially.
  std::mt19937 random(seed);
  std::string text(size, ' ');
  // The literal has ten characters, eight letters, a space and a newline, so an index of 0 to 9
  // never reaches its terminating zero.
  for (char& c : text) c = "abcdefgh \n"[random() % 10];
  return text;
}

// The writer's pattern: 16384-byte blocks in, a small output buffer drained to 0.
std::string Deflate(const std::string& data, uint32_t outSize) {
  Compression deflater(Compression::Mode_Compress);
  std::string out;
  std::vector<uint8_t> buffer(outSize);
  // Empty data never enters the loop, so no last block is announced and the result is an empty
  // string, not an empty zlib stream.
  for (size_t pos = 0; pos < data.size(); pos += 16384) {
    const size_t len = std::min<size_t>(16384, data.size() - pos);
    // The third argument marks the last block: 16385 bytes go in as 16384 with false and then 1
    // with true, while exactly 16384 bytes are a single block with true.
    deflater.SetInput(data.data() + pos, uint32_t(len), pos + len == data.size());
    while (uint32_t got = deflater.GetOutput(buffer.data(), outSize)) out.append(buffer.begin(), buffer.begin() + got);
  }
  return out;
}

// The reader's pattern: input blocks of inputSize, output asked for in pieces of
// request; a request that produces nothing gets the next block (an empty one once
// the stored bytes are used up, which ends in failure unless inflate still holds output).
std::string Inflate(const std::string& stored, uint32_t inputSize, uint32_t request, bool* failed = nullptr) {
  Compression expander(Compression::Mode_Expand);
  std::string out;
  std::vector<uint8_t> buffer(request);
  size_t fed = 0;
  // The guard turns an expander that neither finishes nor fails into a wrong result instead of a
  // hang. The longest run, 70000 bytes taken one at a time, needs about one pass per byte out and
  // one per byte in, far below the limit.
  for (int guard = 0; guard < 1000000 && !expander.IsStreamDone() && !expander.IsFailed(); ++guard) {
    uint32_t got = expander.GetOutput(buffer.data(), request);
    out.append(buffer.begin(), buffer.begin() + got);
    // A new block is handed over only when the request gave nothing and the expander asks for
    // input; otherwise input it still holds would be replaced.
    if (got > 0 || !expander.IsInputNeeded()) continue;
    const size_t len = std::min<size_t>(inputSize, stored.size() - fed);
    expander.SetInput(stored.data() + fed, uint32_t(len));
    fed += len;
  }
  if (failed) *failed = expander.IsFailed();
  return out;
}

}  // namespace

TEST(CompressionTest, ZerosCompressWithTheLevel9HeaderAndInflateBack) {
  const std::string zeros(16384, '\0');
  const std::string stored = Deflate(zeros, 16384);
  ASSERT_GE(stored.size(), 2u);
  // 0x78 announces deflate with a 32 KB window. 0xDA carries the highest level mark and makes the
  // pair 0x78DA, 30938, a multiple of 31 as the zlib header demands.
  EXPECT_EQ(uint8_t(stored[0]), 0x78);
  EXPECT_EQ(uint8_t(stored[1]), 0xDA);
  EXPECT_EQ(Inflate(stored, 4096, 16384), zeros);
}

TEST(CompressionTest, RoundTripsInBothCallingPatternsAndMatchesZlib) {
  // The sizes sit around the 16384-byte blocks of Deflate, so the last block is full, one byte
  // short or a single byte.
  for (size_t size : {1u, 1000u, 16383u, 16384u, 16385u, 32768u, 70000u}) {
    const std::string data = RandomText(size, unsigned(size));
    const std::string stored = Deflate(data, 97);
    std::string viaZlib(size, '\0');
    uLongf length = uLongf(size);
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(viaZlib.data()), &length,
                         reinterpret_cast<const Bytef*>(stored.data()), uLong(stored.size())),
              Z_OK);
    EXPECT_EQ(viaZlib, data) << size;
    EXPECT_EQ(Inflate(stored, 4096, 777), data) << size;
    // One byte in and one byte out per call makes the expander stop and resume at every possible
    // place in the stream.
    EXPECT_EQ(Inflate(stored, 1, 1), data) << size;
  }
}

TEST(CompressionTest, DrainedNonLastBlockWantsInputAgain) {
  Compression deflater(Compression::Mode_Compress);
  const std::string block = RandomText(5000, 3);
  deflater.SetInput(block.data(), uint32_t(block.size()), false);
  uint8_t out[256];
  while (deflater.GetOutput(out, sizeof out) > 0) {
  }
  // After a block that is not the last, a return of 0 means only that the input is used up, not
  // that the stream has ended.
  EXPECT_TRUE(deflater.IsInputNeeded());
  EXPECT_FALSE(deflater.IsDataReady());
  deflater.SetInput(block.data(), uint32_t(block.size()), true);
  EXPECT_FALSE(deflater.IsInputNeeded());
}

TEST(CompressionTest, ExpandRequestOfNothingLeavesTheStreamUntouched) {
  const std::string data = RandomText(3000, 5);
  const std::string stored = Deflate(data, 4096);
  Compression expander(Compression::Mode_Expand);
  expander.SetInput(stored.data(), uint32_t(stored.size()));
  uint8_t dummy;
  // This 0 must not be read as hunger for input: the stored bytes are still waiting, and the next
  // request delivers all 3000.
  EXPECT_EQ(expander.GetOutput(&dummy, 0), 0u);
  EXPECT_FALSE(expander.IsInputNeeded());
  std::string out(data.size(), '\0');
  EXPECT_EQ(expander.GetOutput(out.data(), uint32_t(out.size())), data.size());
  EXPECT_EQ(out, data);
  EXPECT_TRUE(expander.IsStreamDone());
}

// Damage found by inflate marks the object failed; from then on nothing comes out,
// whatever the caller hands over.
TEST(CompressionTest, DamagedDataFailsWithoutFurtherOutput) {
  const std::string data = RandomText(20000, 9);
  const std::string sound = Deflate(data, 4096);
  struct Damage {
    const char* what;
    size_t offset;
  };
  // Offset 0 lies in the zlib header, the middle in the compressed data and the last but one byte
  // in the four-byte checksum at the end. Output may come out before the damage is noticed, so
  // only its upper bound is checked.
  for (Damage damage : {Damage{"header", 0}, Damage{"deflate data", sound.size() / 2}, Damage{"adler-32", sound.size() - 2}}) {
    std::string stored = sound;
    stored[damage.offset] = char(stored[damage.offset] ^ 0x55);
    bool failed = false;
    const std::string out = Inflate(stored, 4096, 1000, &failed);
    EXPECT_TRUE(failed) << damage.what;
    EXPECT_LE(out.size(), data.size()) << damage.what;
  }

  std::string stored = sound;
  stored[0] = 0;
  Compression expander(Compression::Mode_Expand);
  expander.SetInput(stored.data(), uint32_t(stored.size()));
  uint8_t out[100];
  EXPECT_EQ(expander.GetOutput(out, sizeof out), 0u);
  ASSERT_TRUE(expander.IsFailed());
  EXPECT_EQ(expander.GetOutput(out, sizeof out), 0u);
}

TEST(CompressionTest, ZlibMemoryComesFromTheFileSysMemPool) {
  // The pool is shared by the process, so the counts are compared with the value at the start and
  // not with 0.
  const int before = FileSysMemPool()->GetAllocCount();
  {
    Compression deflater(Compression::Mode_Compress);
    Compression expander(Compression::Mode_Expand);
    EXPECT_GT(FileSysMemPool()->GetAllocCount(), before);
  }
  EXPECT_EQ(FileSysMemPool()->GetAllocCount(), before);
}

TEST(CompressionDeathTest, MisuseIsAnAssertion) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(Compression(Compression::CompressionMode(2)), "mode == Mode_Compress \\|\\| mode == Mode_Expand");
  Compression deflater(Compression::Mode_Compress);
  // The call without a last-block flag belongs to expanding; a compressor has to be told whether
  // more input follows.
  EXPECT_DEATH(deflater.SetInput("x", 1), "m_mode == Mode_Expand");
}
