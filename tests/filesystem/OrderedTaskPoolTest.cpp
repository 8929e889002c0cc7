#include "filesystem/OrderedTaskPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Callers keep one piece of state per worker number, so two tasks that run at the
// same time must never be told the same number.
TEST(OrderedTaskPoolTest, TasksRunningTogetherNeverShareAWorkerNumber) {
  for (const unsigned workers : {0u, 1u, 2u, 8u}) {
    const unsigned slots = OrderedTaskPool::WorkerSlots(workers);
    const std::unique_ptr<std::atomic<bool>[]> busy(new std::atomic<bool>[slots]());
    std::atomic<int> clashes{0};
    std::atomic<int> outOfRange{0};
    const size_t tasks = 200;
    OrderedTaskPool pool(workers, 0, std::vector<uint64_t>(tasks, 0), [&](size_t, unsigned worker) {
      if (worker >= slots) {
        ++outOfRange;
        return;
      }
      if (busy[worker].exchange(true)) ++clashes;
      std::this_thread::yield();  // gives another task the chance to start meanwhile
      busy[worker] = false;
    });
    for (size_t task = 0; task < tasks; ++task) {
      pool.Wait(task);
      pool.Release(task);
    }
    EXPECT_EQ(outOfRange.load(), 0) << workers << " workers";
    EXPECT_EQ(clashes.load(), 0) << workers << " workers";
  }
}

}  // namespace
