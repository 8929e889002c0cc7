#pragma once

#include "platform/MMPoolBase.h"

// A pool whose blocks are chained behind a small header, so the pool counts them and
// frees whatever is left when it is destroyed. The pool library's lock serialises all use.
class MMPool final : public MMPoolBase {
 public:
  explicit MMPool(const char* poolName);
  // Writes the pool's statistics to the debugger output and frees every remaining block.
  ~MMPool() override;

  // Throws std::bad_alloc when the system has no memory left.
  void* Alloc(size_t bytes) override;
  void Free(void* block) override;
  bool Contains(const void* block) const override;
  bool Validate() const override;
  void IncrementCounter() override { ++m_counter; }
  void DecrementCounter() override { --m_counter; }
  int GetTrackedBytes() const override { return 0; }
  int GetPeakTrackedBytes() const override { return 0; }
  int GetAllocCount() const override { return m_allocCount; }
  int GetPeakAllocCount() const override { return m_peakAllocCount; }
  void Release() override;

 private:
  struct alignas(std::max_align_t) BlockHeader {
    BlockHeader* prev;
    BlockHeader* next;
  };

  BlockHeader* m_blocks = nullptr;
  int m_counter = 0;
  int32_t m_allocCount = 0;
  int32_t m_peakAllocCount = 0;
};
