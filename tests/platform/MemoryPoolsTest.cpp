/*
 * Exercises the named memory pools through their public functions, from creating a pool under a
 * unique name to the lines written when it goes away. Pools, their names and their counters are
 * shared by the whole process, so the tests delete the pools they create and compare the built-in
 * pools with counts taken beforehand. Deleting a created pool writes its statistics to stderr,
 * which is why deletions sit between gtest's capture calls. PoolRef adds shared ownership on top,
 * and the death test checks the same lines at process exit.
 */
#include "platform/MemoryPools.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <new>
#include <thread>
#include <vector>

#include "support/ExtendedRegex.h"

namespace {

// Tests a name by trying to create a pool with it: null means the name is held, otherwise the
// probe is deleted at once and the name is free again. The capture swallows the probe's
// statistics. gtest allows one stderr capture at a time, so don't call this between a caller's own
// capture calls.
bool NameTaken(const char* name) {
  MMPoolBase* probe = CreateNamedPool(name, 0);
  if (probe == nullptr) return true;
  testing::internal::CaptureStderr();
  DeletePool(probe);
  testing::internal::GetCapturedStderr();
  return false;
}

}  // namespace

TEST(MemoryPools, NamesAreUniqueIgnoringCase) {
  MMPoolBase* pool = CreateNamedPool("FileSysMem", 65536);
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(pool->tag, MMPoolBase::kPoolTag);
  EXPECT_STREQ(pool->name, "FileSysMem");
  // The first two names differ from the live pool only in case; the last two clash with the
  // built-in pools Default and Strings.
  for (const char* name : {"filesysmem", "FILESYSMEM", "default", "Strings"}) {
    EXPECT_EQ(CreateNamedPool(name, 0), nullptr) << name;
  }
  testing::internal::CaptureStderr();
  DeletePool(pool);
  testing::internal::GetCapturedStderr();
  EXPECT_FALSE(NameTaken("filesysmem"));

  // The name has 39 characters and the pool keeps the first 31, so "-exactly" is lost.
  MMPoolBase* longName = CreateNamedPool("A-pool-name-of-forty-characters-exactly", 0);
  ASSERT_NE(longName, nullptr);
  EXPECT_STREQ(longName->name, "A-pool-name-of-forty-characters");
  testing::internal::CaptureStderr();
  DeletePool(longName);
  testing::internal::GetCapturedStderr();
}

TEST(MemoryPools, PoolCountsBlocksAndReportsLeaksWhenDeleted) {
  MMPoolBase* pool = CreateNamedPool("Counted", 0);
  ASSERT_NE(pool, nullptr);
  // A zero-byte request to a named pool still yields a block that counts, whereas DefaultAlloc(0)
  // gives null.
  void* empty = PoolAlloc(pool, 0);
  auto* a = static_cast<char*>(PoolAlloc(pool, 100));
  auto* b = static_cast<char*>(PoolAlloc(pool, 33));
  ASSERT_TRUE(empty != nullptr && a != nullptr && b != nullptr);
  std::memset(a, 1, 100);
  std::memset(b, 2, 33);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % alignof(std::max_align_t), 0u);
  PoolFree(pool, empty);
  PoolFree(pool, a);
  PoolFree(pool, nullptr);
  // Three blocks were taken and two returned, and freeing null changes nothing: one is live while
  // the peak stays at 3.
  EXPECT_EQ(pool->GetAllocCount(), 1);
  EXPECT_EQ(pool->GetPeakAllocCount(), 3);
  EXPECT_TRUE(pool->Validate());
  EXPECT_EQ(b[32], 2);
  // The block still held is freed with the pool.
  testing::internal::CaptureStderr();
  DeletePool(pool);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "VaraziVud: (INFO) : Pool Counted, Leaks detected (1)\n"
            "VaraziVud: (INFO) : Pool Counted, max alloc 3, max memory 0\n");

  MMPoolBase* clean = CreateNamedPool("Clean", 0);
  // With its one block returned, the pool writes no leak line, just a peak of 1.
  PoolFree(clean, PoolAlloc(clean, 8));
  testing::internal::CaptureStderr();
  DeletePool(clean);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "VaraziVud: (INFO) : Pool Clean, max alloc 1, max memory 0\n");
}

TEST(MemoryPools, DefaultAndStringPoolsServeAndStay) {
  EXPECT_EQ(DefaultAlloc(0), nullptr);
  EXPECT_EQ(StringAlloc(0, 2), nullptr);
  DefaultFree(nullptr);
  StringFree(nullptr);
  // The product of count and size exceeds size_t here, and that has to surface as an exception
  // rather than as null.
  EXPECT_THROW(StringAlloc(SIZE_MAX / 2, 4), std::bad_alloc);

  const int defaults = DefaultPool()->GetAllocCount();
  const int strings = StringsPool()->GetAllocCount();
  void* block = DefaultAlloc(24);
  auto* text = static_cast<char16_t*>(StringAlloc(5, sizeof(char16_t)));
  ASSERT_TRUE(block != nullptr && text != nullptr);
  std::memset(text, 0, 5 * sizeof(char16_t));
  EXPECT_EQ(DefaultPool()->GetAllocCount(), defaults + 1);
  EXPECT_EQ(StringsPool()->GetAllocCount(), strings + 1);

  testing::internal::CaptureStderr();
  // The built-in pools ignore deletion and write nothing, so blocks taken before the call can
  // still be freed after it.
  DeletePool(DefaultPool());
  DeletePool(StringsPool());
  DeletePool(nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_STREQ(DefaultPool()->name, "Default");
  EXPECT_STREQ(StringsPool()->name, "Strings");

  DefaultFree(block);
  StringFree(text);
  EXPECT_EQ(DefaultPool()->GetAllocCount(), defaults);
  EXPECT_EQ(StringsPool()->GetAllocCount(), strings);
  EXPECT_EQ(PoolAlloc(nullptr, 8), nullptr);
}

TEST(MemoryPools, LibraryLockSerialisesThreads) {
  const int before = DefaultPool()->GetAllocCount();
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([] {
      // A lost update in the 8000 pairs of calls would leave the count different from where it
      // started.
      for (int i = 0; i < 2000; ++i) DefaultFree(DefaultAlloc(16));
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(DefaultPool()->GetAllocCount(), before);
  EXPECT_TRUE(DefaultPool()->Validate());
}

TEST(PoolRef, LastReferenceDeletesThePool) {
  auto first = std::make_unique<PoolRef>("Shared", 0);
  ASSERT_NE(first->Pool(), nullptr);
  auto second = std::make_unique<PoolRef>(*first);
  auto third = std::make_unique<PoolRef>(*first);
  EXPECT_EQ(third->Pool(), first->Pool());
  // The name is taken, ignoring case, so this temporary holds no pool, and its end leaves the
  // shared one alone.
  EXPECT_EQ(PoolRef("shared", 0).Pool(), nullptr);

  // The creator goes first to show that the pool belongs to whichever reference is last.
  first.reset();
  EXPECT_TRUE(NameTaken("Shared"));
  void* block = PoolAlloc(second->Pool(), 10);
  third.reset();
  EXPECT_TRUE(NameTaken("Shared"));
  testing::internal::CaptureStderr();
  second.reset();
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "VaraziVud: (INFO) : Pool Shared, Leaks detected (1)\n"
            "VaraziVud: (INFO) : Pool Shared, max alloc 1, max memory 0\n");
  EXPECT_FALSE(NameTaken("Shared"));
  (void)block;
}

namespace {

// The static reference is built on the first call and destroyed during process exit, where its
// pool's statistics appear.
MMPoolBase* FileSysPool() {
  static PoolRef pool("FileSysMem", 65536);
  return pool.Pool();
}

}  // namespace

TEST(MemoryPoolsDeathTest, ExitWritesEveryPoolsStatisticsInOrder) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child process leaves through std::exit so that static destructors run. Default has served
  // at least one block, hence a peak that can't be 0, while Strings may never have been used. The
  // closing $ allows no output after the Strings line.
  EXPECT_EXIT(
      {
        PoolFree(FileSysPool(), PoolAlloc(FileSysPool(), 100));
        DefaultFree(DefaultAlloc(10));
        std::exit(0);
      },
      testing::ExitedWithCode(0),
      ContainsExtendedRegex("VaraziVud: \\(INFO\\) : Pool FileSysMem, max alloc 1, max memory 0\n"
                            "VaraziVud: \\(INFO\\) : Pool Default, max alloc [1-9][0-9]*, max memory 0\n"
                            "VaraziVud: \\(INFO\\) : Pool Strings, max alloc [0-9]+, max memory 0\n$"));
}
