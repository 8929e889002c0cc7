#include "filesystem/HashPipe.h"

#include <gtest/gtest.h>

#include <string>

#include "filesystem/ArchiveFormat.h"

namespace {

std::string Bytes(size_t size) {
  std::string data(size, '\0');
  for (size_t i = 0; i < size; ++i) data[i] = char(i * 131 + (i >> 9));
  return data;
}

MD5::Digest KeyedDigest(const std::string& data) {
  MD5 md5(kFileHashKey);
  md5.Add(data.data(), data.size());
  return md5.Final();
}

}  // namespace

// Blocks of every size, one larger than what may wait at once among them, must give
// the digest of the bytes in the order they were added.
TEST(HashPipeTest, DigestIsTheKeyedDigestOfTheBytesInOrderWhateverTheBlocks) {
  const std::string data = Bytes(HashPipe::kMaxPending * 2 + 12345);
  HashPipe pipe(kFileHashKey);
  const size_t blocks[] = {0, 1, 63, 64, 65, 4096, HashPipe::kMaxPending + 7, 100000};
  size_t position = 0;
  for (size_t i = 0; position < data.size(); ++i) {
    const size_t size = std::min(blocks[i % std::size(blocks)], data.size() - position);
    pipe.Add(data.data() + position, size);
    position += size;
  }
  EXPECT_EQ(pipe.Final(), KeyedDigest(data));
  // Final starts the pipe over.
  pipe.Add("abc", 3);
  EXPECT_EQ(pipe.Final(), KeyedDigest("abc"));
}

TEST(HashPipeTest, RestartForgetsEverythingAddedBefore) {
  HashPipe pipe(kFileHashKey);
  const std::string before = Bytes(300000);
  pipe.Add(before.data(), before.size());
  pipe.Restart();
  pipe.Add("after", 5);
  EXPECT_EQ(pipe.Final(), KeyedDigest("after"));
}
