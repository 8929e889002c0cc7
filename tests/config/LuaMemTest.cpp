/*
 * Checks the allocator that serves the Lua interpreter: the header in front of a block, the count
 * of bytes in use, the limit, and the refusal of oversized requests. The count includes 8 header
 * bytes per block, so 100 bytes count as 108.
 */
#include "config/LuaMem.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

uint32_t HeaderWord(const void* block, int word) {
  uint32_t value;
  // Word 0 lies 8 bytes before the block and holds the mark, word 1 lies 4 bytes before it and
  // holds the size.
  std::memcpy(&value, static_cast<const char*>(block) - 8 + 4 * word, sizeof value);
  return value;
}

TEST(LuaMem, BlocksCarryTheHeaderAndNeverShrink) {
  LuaMem mem;
  void* block = mem.Alloc(100);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(std::memcmp(static_cast<char*>(block) - 8, "CMAL", 4), 0);
  EXPECT_EQ(HeaderWord(block, 1), 100u);
  EXPECT_EQ(mem.GetBytesInUse(), 108u);
  std::memset(block, 'a', 100);

  EXPECT_EQ(mem.Realloc(block, 40), block);
  EXPECT_EQ(HeaderWord(block, 1), 100u);
  void* grown = mem.Realloc(block, 300);
  ASSERT_NE(grown, nullptr);
  EXPECT_EQ(HeaderWord(grown, 1), 300u);
  EXPECT_EQ(std::string(static_cast<char*>(grown), 100), std::string(100, 'a'));
  EXPECT_EQ(mem.GetBytesInUse(), 308u);
  mem.Free(grown);
  mem.Free(nullptr);
  EXPECT_EQ(mem.GetBytesInUse(), 0u);
}

TEST(LuaMem, InterpreterEntryFreesOnZeroAndAllocatesOnNull) {
  LuaMem mem;
  void* block = LuaMem::LuaAlloc(&mem, nullptr, 0, 16);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(LuaMem::LuaAlloc(&mem, block, 16, 0), nullptr);
  EXPECT_EQ(mem.GetBytesInUse(), 0u);
}

TEST(LuaMem, LimitAndOversizedRequestsGiveNothing) {
  LuaMem mem;
  mem.SetLimit(1000);
  void* block = mem.Alloc(500);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(mem.Alloc(500), nullptr);  // 508 + 508 passes the limit
  // A refused Realloc leaves the old block valid, which the last call relies on.
  EXPECT_EQ(mem.Realloc(block, 1000), nullptr);
  EXPECT_FALSE(mem.TakeTooBig());
  EXPECT_EQ(mem.Alloc(LuaMem::kTooBig), nullptr);
  // Reading the flag clears it. Requests refused by the limit do not set it.
  EXPECT_TRUE(mem.TakeTooBig());
  EXPECT_FALSE(mem.TakeTooBig());
  mem.SetLimit(LuaMem::kNoLimit);
  EXPECT_NE(mem.Realloc(block, 1000), nullptr);
}

TEST(LuaMemDeathTest, ForeignBlockIsAnAssertion) {
  LuaMem mem;
  alignas(8) char fake[16] = {};
  EXPECT_DEATH(mem.Free(fake + 8), "la->magic == MAGIC");
}

}  // namespace
