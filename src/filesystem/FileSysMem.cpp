/*
 * Routes allocation and release through one shared pool, so blocks from FileSysMemAlloc must
 * return through FileSysMemFree; std::bad_alloc becomes null on the way out.
 */
#include "filesystem/FileSysMem.h"

#include <new>

#include "platform/Diag.h"
#include "platform/MemoryPools.h"

MMPoolBase* FileSysMemPool() {
  static PoolRef s_pool("FileSysMem", 64 * 1024);
  dbAssert(s_pool.Pool());
  return s_pool.Pool();
}

void* FileSysMemAlloc(size_t bytes) {
  try {
    return PoolAlloc(FileSysMemPool(), bytes);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void FileSysMemFree(void* block) { PoolFree(FileSysMemPool(), block); }
