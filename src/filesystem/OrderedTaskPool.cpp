/*
 * Workers claim the next index under one lock, charge its cost to m_held, run the task unlocked
 * and mark it done. The consumer calls Wait and then Release for each index; costs it does not
 * release stay charged and can hold back later tasks.
 */
#include "filesystem/OrderedTaskPool.h"

#include "platform/Diag.h"

OrderedTaskPool::OrderedTaskPool(unsigned workers, uint64_t budget, std::vector<uint64_t> costs, Task task)
    : m_budget(budget), m_costs(std::move(costs)), m_task(std::move(task)), m_done(m_costs.size(), false),
      m_released(m_costs.size(), false) {
  // Threads start in the body, after every member they use is initialised, and never outnumber the
  // tasks.
  for (unsigned i = 0; i < workers && i < m_costs.size(); ++i) m_workers.emplace_back([this, i] { Work(i); });
}

OrderedTaskPool::~OrderedTaskPool() {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_stopping = true;
  }
  m_workAvailable.notify_all();
  for (std::thread& worker : m_workers) worker.join();
}

unsigned OrderedTaskPool::DefaultWorkers() {
  const unsigned cores = std::thread::hardware_concurrency();
  return cores > 0 ? cores : 1;
}

bool OrderedTaskPool::CanStart() const {
  // With a budget of 100 and 70 held, a cost of 40 waits; a cost of 500 starts once nothing is
  // held.
  return m_next < m_costs.size() && (m_held == 0 || m_held + m_costs[m_next] <= m_budget);
}

void OrderedTaskPool::Work(unsigned worker) {
  std::unique_lock<std::mutex> lock(m_lock);
  for (;;) {
    m_workAvailable.wait(lock, [this] { return m_stopping || m_next == m_costs.size() || CanStart(); });
    if (m_stopping || m_next == m_costs.size()) return;
    const size_t index = m_next++;
    m_held += m_costs[index];
    lock.unlock();
    m_task(index, worker);
    lock.lock();
    m_done[index] = true;
    if (m_waitingFor == index) m_taskDone.notify_one();
  }
}

void OrderedTaskPool::Wait(size_t index) {
  dbAssert(index < m_costs.size());
  std::unique_lock<std::mutex> lock(m_lock);
  if (m_workers.empty()) {
    // Run here, in order, every task up to the one wanted.
    while (m_next <= index) {
      const size_t next = m_next++;
      // The cost is charged without asking CanStart, so that Release can subtract it as usual.
      m_held += m_costs[next];
      lock.unlock();
      m_task(next, 0);
      lock.lock();
      m_done[next] = true;
    }
    return;
  }
  m_waitingFor = index;
  m_taskDone.wait(lock, [this, index] { return bool(m_done[index]); });
  m_waitingFor = SIZE_MAX;
}

void OrderedTaskPool::Release(size_t index) {
  bool room = false;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    dbAssert(m_done[index] && !m_released[index]);
    m_released[index] = true;
    m_held -= m_costs[index];
    // Releasing a zero cost makes no room. Otherwise all workers are woken, as one release may
    // admit several small tasks.
    room = m_costs[index] > 0 && CanStart();
  }
  if (room) m_workAvailable.notify_all();
}
