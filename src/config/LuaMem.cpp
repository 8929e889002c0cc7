/*
 * Serves the interpreter's memory requests from a pool and enforces the limits. LuaAlloc routes
 * each request to Free or Realloc; the header before each block keeps its size, so m_inUse can be
 * corrected on release. A refusal returns null, and two kinds also leave a flag that its Take
 * method reads and clears.
 */
#include "config/LuaMem.h"

#include <cstring>
#include <new>
#include <utility>

#include "platform/Diag.h"
#include "platform/MemoryPools.h"

namespace {

constexpr uint32_t MAGIC = LuaMem::MAGIC;

struct BlockHeader {
  uint32_t magic;
  uint32_t size;
};
static_assert(sizeof(BlockHeader) == 8);

MMPoolBase* LuaPool() {
  static PoolRef pool("Lua", 0);
  return pool.Pool();
}

BlockHeader* HeaderOf(void* p) {
  BlockHeader* la = static_cast<BlockHeader*>(p) - 1;
  dbAssert(la->magic == MAGIC);
  return la;
}

}  // namespace

void* LuaMem::Alloc(size_t n) {
  if (n >= kTooBig) {
    m_tooBig = true;
    return nullptr;
  }
  if (n > m_blockLimit) {
    m_overBlockLimit = true;
    return nullptr;
  }
  const size_t blockSize = n + sizeof(BlockHeader);
  // Subtracting avoids a sum that could wrap. With a limit of 100 and 90 in use, 8 bytes need 16
  // and are refused, as 90 exceeds 84.
  if (blockSize > m_limit || m_inUse > m_limit - blockSize) return nullptr;
  BlockHeader* la = nullptr;
  try {
    la = static_cast<BlockHeader*>(PoolAlloc(LuaPool(), blockSize));
  } catch (const std::bad_alloc&) {
    // The interpreter is C and unwinds with its own memory error; no exception may cross it.
  }
  if (la == nullptr) return nullptr;
  la->magic = MAGIC;
  la->size = static_cast<uint32_t>(n);
  m_inUse += blockSize;
  return la + 1;
}

void LuaMem::Free(void* p) {
  if (p == nullptr) return;
  BlockHeader* la = HeaderOf(p);
  m_inUse -= la->size + sizeof(BlockHeader);
  PoolFree(LuaPool(), la);
}

void* LuaMem::Realloc(void* p, size_t n) {
  if (p == nullptr) return Alloc(n);
  const BlockHeader* la = HeaderOf(p);
  // Shrinking keeps the block and its recorded size, so it cannot fail, which Lua relies on.
  if (la->size >= n) return p;
  void* grown = Alloc(n);
  // The old block stays valid and still belongs to the interpreter.
  if (grown == nullptr) return nullptr;
  std::memcpy(grown, p, la->size);
  Free(p);
  return grown;
}

bool LuaMem::TakeTooBig() { return std::exchange(m_tooBig, false); }

bool LuaMem::TakeOverBlockLimit() { return std::exchange(m_overBlockLimit, false); }

void* LuaMem::LuaAlloc(void* ud, void* ptr, size_t /*osize*/, size_t nsize) {
  auto* mem = static_cast<LuaMem*>(ud);
  if (nsize == 0) {
    mem->Free(ptr);
    return nullptr;
  }
  return mem->Realloc(ptr, nsize);
}
