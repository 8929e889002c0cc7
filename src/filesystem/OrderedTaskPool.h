#pragma once

#include <condition_variable>
#include <cstdint>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Runs numbered tasks on worker threads for one consumer that takes their results
// in index order. Tasks start in index order, each once its memory cost fits the
// budget beside the costs of tasks started and not yet released, so results that
// wait for their turn never hold more than the budget (a task costing more than the
// whole budget starts when nothing else is held). With no workers, Wait runs the
// task on the calling thread: the same results, one at a time. A task is told which
// worker runs it (0 on the calling thread), so that state a worker reuses from task to
// task can be owned by the caller rather than by the thread.
class OrderedTaskPool {
 public:
  using Task = std::function<void(size_t index, unsigned worker)>;

  OrderedTaskPool(unsigned workers, uint64_t budget, std::vector<uint64_t> costs, Task task);
  // Tasks not yet started are dropped; running ones are waited for.
  ~OrderedTaskPool();
  OrderedTaskPool(const OrderedTaskPool&) = delete;
  OrderedTaskPool& operator=(const OrderedTaskPool&) = delete;

  // Returns once task index has run.
  void Wait(size_t index);
  // The consumer is done with the result of task index; its cost returns to the budget.
  void Release(size_t index);

  // One worker per core.
  static unsigned DefaultWorkers();
  // How many different worker numbers tasks of a pool with this many workers see.
  static unsigned WorkerSlots(unsigned workers) { return workers > 0 ? workers : 1; }

 private:
  void Work(unsigned worker);
  bool CanStart() const;

  const uint64_t m_budget;
  const std::vector<uint64_t> m_costs;
  const Task m_task;
  std::mutex m_lock;
  // Apart, so that a finished task wakes only a consumer waiting for it and released
  // budget only a worker waiting for room.
  std::condition_variable m_workAvailable;
  std::condition_variable m_taskDone;
  size_t m_waitingFor = SIZE_MAX;
  size_t m_next = 0;
  uint64_t m_held = 0;
  std::vector<bool> m_done;
  std::vector<bool> m_released;
  bool m_stopping = false;
  std::vector<std::thread> m_workers;
};
