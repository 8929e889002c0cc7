/*
 * Compares MD5 digests, spelled as lower-case hex, with known vectors, and then uses plain digests
 * as the yardstick for keyed ones. A hasher constructed with a key must give the digest of the
 * key's characters followed by the data, so Of over the joined bytes supplies the expected value.
 * However the input is divided among Add calls, Final must return the same digest.
 */
#include "filesystem/MD5.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "filesystem/ArchiveFormat.h"

namespace {

std::string Hex(const MD5::Digest& digest) {
  static const char* digits = "0123456789abcdef";
  std::string text;
  for (uint8_t b : digest) {
    // The high half goes first, so the byte 0xd4 becomes "d4".
    text += digits[b >> 4];
    text += digits[b & 15];
  }
  return text;
}

struct Vector {
  const char* message;
  const char* digest;
};

// The test suite of RFC 1321.
const Vector kRfcVectors[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

}  // namespace

TEST(MD5Test, RfcVectorsWholeAndByteByByte) {
  for (const Vector& v : kRfcVectors) {
    const std::string message = v.message;
    EXPECT_EQ(Hex(MD5::Of(message.data(), message.size())), v.digest) << message;
    MD5 pieces;
    for (char c : message) pieces.Add(&c, 1);
    EXPECT_EQ(Hex(pieces.Final()), v.digest) << message;
  }
}

TEST(MD5Test, KeyedDigestIsTheDigestOfKeyThenBytesWhateverTheChunking) {
  std::string data(10000, '\0');
  // Because 31 is odd, the bytes 7, 38, 69 and so on run through all 256 values, zero included,
  // before they repeat.
  for (size_t i = 0; i < data.size(); ++i) data[i] = char(i * 31 + 7);
  // The joined string is a temporary that lives to the end of this statement, long enough for Of
  // to read it.
  const MD5::Digest expected = MD5::Of((kFileHashKey + data).data(), kHashKeyLength + data.size());
  MD5 chunked(kFileHashKey);
  for (size_t pos = 0; pos < data.size(); pos += kHashChunkSize)
    chunked.Add(data.data() + pos, std::min<size_t>(kHashChunkSize, data.size() - pos));
  EXPECT_EQ(chunked.Final(), expected);
}

TEST(MD5Test, KeyedDigestOfNothingIsTheDigestOfTheKey) {
  EXPECT_EQ(MD5(kHeaderHashKey).Final(), MD5::Of(kHeaderHashKey, kHashKeyLength));
}

TEST(MD5Test, KeysAreDistinctUpperCaseGuids) {
  for (std::string key : {kFileHashKey, kHeaderHashKey}) {
    ASSERT_EQ(key.size(), kHashKeyLength);
    for (size_t i = 0; i < key.size(); ++i) {
      // The dashes close groups of 8, 4, 4 and 4 digits.
      if (i == 8 || i == 13 || i == 18 || i == 23)
        EXPECT_EQ(key[i], '-') << key;
      else
        EXPECT_TRUE(std::isdigit(uint8_t(key[i])) || (key[i] >= 'A' && key[i] <= 'F')) << key;
    }
  }
  EXPECT_NE(std::string(kFileHashKey), std::string(kHeaderHashKey));
}
