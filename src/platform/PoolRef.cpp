/*
 * Tracks who shares a pool by a doubly linked chain instead of a counter. A copy links itself in
 * after its source, and a reference destroyed without neighbours is the last, so it deletes the
 * pool.
 */
#include "platform/PoolRef.h"

#include "platform/MemoryPools.h"

PoolRef::PoolRef(const char* name, size_t initialSize) : m_pool(CreateNamedPool(name, initialSize)) {}

PoolRef::PoolRef(const PoolRef& other) : m_pool(other.m_pool) {
  std::lock_guard<std::recursive_mutex> guard(PoolLibraryLock());
  m_prev = &other;
  m_next = other.m_next;
  if (m_next != nullptr) m_next->m_prev = this;
  other.m_next = this;
}

PoolRef::~PoolRef() {
  std::lock_guard<std::recursive_mutex> guard(PoolLibraryLock());
  if (m_prev == nullptr && m_next == nullptr) {
    DeletePool(m_pool);
    return;
  }
  if (m_prev != nullptr) m_prev->m_next = m_next;
  if (m_next != nullptr) m_next->m_prev = m_prev;
}
