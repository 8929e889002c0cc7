#pragma once

#include <cstddef>
#include <cstdint>

// A named pool of memory blocks; the pool library keeps the named ones in a list.
class MMPoolBase {
 public:
  // "POOL" as a four-character code: marks a handle that really is a pool.
  static constexpr uint32_t kPoolTag = 0x504F4F4C;
  static constexpr size_t kNameChars = 31;

  MMPoolBase(const MMPoolBase&) = delete;
  MMPoolBase& operator=(const MMPoolBase&) = delete;

  virtual ~MMPoolBase() = default;
  virtual void* Alloc(size_t bytes) = 0;
  virtual void Free(void* block) = 0;
  virtual bool Contains(const void* block) const = 0;
  // Checks the pool's own bookkeeping of its blocks.
  virtual bool Validate() const = 0;
  virtual void IncrementCounter() = 0;
  virtual void DecrementCounter() = 0;
  virtual int GetTrackedBytes() const = 0;
  virtual int GetPeakTrackedBytes() const = 0;
  // Blocks allocated now, and the most there ever were at one time.
  virtual int GetAllocCount() const = 0;
  virtual int GetPeakAllocCount() const = 0;
  // Destroys the pool and frees the pool object itself.
  virtual void Release() = 0;

  MMPoolBase* next = nullptr;
  uint32_t tag = 0;
  char name[kNameChars + 1] = {};

 protected:
  MMPoolBase() = default;
};
