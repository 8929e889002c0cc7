/*
 * Counts live streams to check that a holder deletes its stream exactly once and that using an
 * empty holder stops the program.
 */
#include "filesystem/ByteStreamPtr.h"

#include <gtest/gtest.h>

#include <utility>

#include "filesystem/RamStream.h"

namespace {

// Keeps the count in the caller's variable, which must outlive the stream.
class CountedStream : public RamStream {
 public:
  explicit CountedStream(int& alive) : m_alive(alive) { ++m_alive; }
  ~CountedStream() override { --m_alive; }

 private:
  int& m_alive;
};

TEST(ByteStreamPtr, OwnsExactlyOneStreamAtATime) {
  int alive = 0;
  {
    ByteStreamPtr first(new CountedStream(alive));
    ByteStreamPtr second(std::move(first));
    EXPECT_FALSE(first);
    EXPECT_TRUE(second);
    EXPECT_EQ(alive, 1);
    // Assigning deletes the stream held before, so the count stays 1.
    second = ByteStreamPtr(new CountedStream(alive));
    EXPECT_EQ(alive, 1);
    // The stream lives on without an owner until reset takes it back.
    ByteStream* released = second.release();
    EXPECT_EQ(alive, 1);
    second.reset(released);
    second.reset(released);  // the same stream again is not deleted
    EXPECT_EQ(alive, 1);
  }
  EXPECT_EQ(alive, 0);
}

TEST(ByteStreamPtrDeathTest, DereferencingEmptyHolderAsserts) {
  ByteStreamPtr empty;
  EXPECT_DEATH(empty->GetPos(), "m_ptr");
  EXPECT_DEATH((*empty).GetPos(), "m_ptr");
}

}  // namespace
