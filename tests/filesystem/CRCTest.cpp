/*
 * Feeds bytes to a CRC object and compares its checksum and byte count with a known constant and
 * with zlib's crc32 over the same data. No finishing call is involved: GetCRC is read straight
 * after the last Add.
 */
#include "filesystem/CRC.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <vector>

TEST(CRCTest, NothingAddedReadsZero) {
  CRC crc;
  EXPECT_EQ(crc.GetCRC(), 0u);
  EXPECT_EQ(crc.GetByteCount(), 0u);
}

TEST(CRCTest, CheckValueOfTheStandardCRC32) {
  CRC crc;
  crc.Add("123456789", 9);
  EXPECT_EQ(crc.GetCRC(), 0xCBF43926u);
}

// Lengths and split points around the eight-byte steps and their remainders.
TEST(CRCTest, PiecesEqualZlibCrc32OfTheWhole) {
  std::mt19937 random(7);
  std::vector<uint8_t> data(3000);
  for (uint8_t& b : data) b = uint8_t(random());
  for (uint32_t total : {1u, 7u, 8u, 9u, 15u, 16u, 17u, 63u, 64u, 65u, 3000u}) {
    const uLong expected = crc32(0, data.data(), total);
    for (uint32_t split : {0u, 1u, 3u, 7u, 8u, total / 2, total - 1, total}) {
      // For total 1 the fixed splits 3, 7 and 8 exceed the data, and the unsigned total - split
      // would wrap around.
      if (split > total) continue;
      CRC crc;
      // Add asserts on size 0, so an empty piece on either side is left out.
      if (split > 0) crc.Add(data.data(), split);
      if (total > split) crc.Add(data.data() + split, total - split);
      EXPECT_EQ(crc.GetCRC(), expected) << "total " << total << " split " << split;
      EXPECT_EQ(crc.GetByteCount(), total);
    }
  }
}

TEST(CRCDeathTest, AddingNothingIsAnAssertion) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  CRC crc;
  EXPECT_DEATH(crc.Add("x", 0), "size > 0");
}
