/*
 * Allocates each block with malloc behind a header that links it into a doubly linked list with
 * the newest block first. Alloc and Free keep the list and the block count in step, Validate
 * checks one against the other, and the destructor reports the counts before it frees whatever is
 * still linked. The pool takes no lock itself.
 */
#include "platform/MMPool.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "host/Process.h"

MMPool::MMPool(const char* poolName) {
  tag = kPoolTag;
  std::strncpy(name, poolName, kNameChars);
  // strncpy adds no terminator when the name has 31 characters or more.
  name[kNameChars] = '\0';
}

MMPool::~MMPool() {
  char line[128];
  if (m_allocCount != 0) {
    std::snprintf(line, sizeof line, "VaraziVud: (INFO) : Pool %s, Leaks detected (%d)\n", name, m_allocCount);
    host::DebugOutput(line);
  }
  std::snprintf(line, sizeof line, "VaraziVud: (INFO) : Pool %s, max alloc %d, max memory %d\n", name, m_peakAllocCount,
                GetPeakTrackedBytes());
  host::DebugOutput(line);
  while (m_blocks != nullptr) {
    BlockHeader* block = m_blocks;
    m_blocks = block->next;
    std::free(block);
  }
  tag = 0;
}

void* MMPool::Alloc(size_t bytes) {
  auto* block = static_cast<BlockHeader*>(std::malloc(sizeof(BlockHeader) + bytes));
  if (block == nullptr) throw std::bad_alloc();
  block->prev = nullptr;
  block->next = m_blocks;
  if (m_blocks != nullptr) m_blocks->prev = block;
  m_blocks = block;
  ++m_allocCount;
  m_peakAllocCount = std::max(m_peakAllocCount, m_allocCount);
  // The caller gets the address just past the header, and Free steps back by one header to find it
  // again. The header's alignment keeps that address fit for ordinary types.
  return block + 1;
}

void MMPool::Free(void* block) {
  if (block == nullptr) return;
  BlockHeader* header = static_cast<BlockHeader*>(block) - 1;
  if (header->prev != nullptr) header->prev->next = header->next;
  else m_blocks = header->next;
  if (header->next != nullptr) header->next->prev = header->prev;
  std::free(header);
  --m_allocCount;
}

// Blocks are never handed between pools here, so no pool claims another's block.
bool MMPool::Contains(const void*) const { return false; }

bool MMPool::Validate() const {
  int count = 0;
  const BlockHeader* previous = nullptr;
  for (const BlockHeader* block = m_blocks; block != nullptr; block = block->next) {
    // The count test also ends the walk if the links form a loop: with 3 blocks recorded, a fourth
    // step fails.
    if (block->prev != previous || ++count > m_allocCount) return false;
    previous = block;
  }
  return count == m_allocCount;
}

void MMPool::Release() { delete this; }
