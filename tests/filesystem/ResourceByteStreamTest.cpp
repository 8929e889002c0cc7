/*
 * Reads a constant byte array through a stream: reads stop at the end with a short count, and
 * writing asserts.
 */
#include "filesystem/ResourceByteStream.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const unsigned char kBytes[] = {'a', 'b', 'c', 'd', 'e'};

TEST(ResourceByteStream, ReadsTheBytesAndRefusesTheEndPosition) {
  ResourceByteStream stream(kBytes, sizeof kBytes);
  EXPECT_EQ(stream.GetStreamMode(), Mode_Read);
  EXPECT_STREQ(stream.GetStreamName(), "ResourceByteStream");
  EXPECT_EQ(stream.GetSize(), 5u);

  char out[8] = {};
  EXPECT_EQ(stream.Read(out, 2), 2u);
  EXPECT_EQ(stream.GetPos(), 2u);
  EXPECT_EQ(stream.Read(out, 8), 3u);
  EXPECT_EQ(std::string(out, 3), "cde");
  EXPECT_EQ(stream.Read(out, 8), 0u);

  // Reading can bring the position to the end, 5, but SetPos cannot. A refused SetPos leaves the
  // position alone, and 4 is the last one it accepts.
  EXPECT_FALSE(stream.SetPos(5));
  EXPECT_FALSE(stream.SetPos(6));
  EXPECT_EQ(stream.GetPos(), 5u);
  EXPECT_TRUE(stream.SetPos(4));
  EXPECT_EQ(stream.Read(out, 8), 1u);
  EXPECT_EQ(out[0], 'e');
}

TEST(ResourceByteStreamDeathTest, WriteAsserts) {
  ResourceByteStream stream(kBytes, sizeof kBytes);
  EXPECT_DEATH(stream.Write("x", 1), "dbBreak");
}

}  // namespace
