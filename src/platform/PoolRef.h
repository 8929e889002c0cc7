#pragma once

#include <cstddef>

#include "platform/MMPoolBase.h"

// A shared reference to one named pool; the last reference to go deletes the pool.
// Subsystems keep one as a static created on first use ("FileSysMem", "Lua").
class PoolRef {
 public:
  // Creates the named pool; Pool() is null when the name is already taken.
  PoolRef(const char* name, size_t initialSize);
  PoolRef(const PoolRef& other);
  PoolRef& operator=(const PoolRef&) = delete;
  ~PoolRef();

  MMPoolBase* Pool() const { return m_pool; }

 private:
  MMPoolBase* m_pool = nullptr;
  // Copying links the copy into the source's chain, so the links change on const objects.
  mutable const PoolRef* m_prev = nullptr;
  mutable const PoolRef* m_next = nullptr;
};
