#pragma once

#include <cstddef>
#include <mutex>

#include "platform/MMPoolBase.h"
#include "platform/PoolRef.h"

// Named memory pools. "Default" and "Strings" live as long as the program; others are
// created on first use and write their statistics to the debugger output when deleted.
// Every call runs under one re-entrant library lock.

// The two pools that live as long as the program.
MMPoolBase* DefaultPool();
MMPoolBase* StringsPool();

// None when a pool of that name (ignoring case) exists already.
MMPoolBase* CreateNamedPool(const char* name, size_t initialSize);
// Ignores handles that are not pools, "Default", "Strings" and pools not in the list.
void DeletePool(MMPoolBase* pool);
void* PoolAlloc(MMPoolBase* pool, size_t bytes);
void PoolFree(MMPoolBase* pool, void* block);

// Zero bytes give none; freeing none is harmless.
void* DefaultAlloc(size_t bytes);
void DefaultFree(void* block);
void* StringAlloc(size_t count, size_t elementSize);
void StringFree(void* block);

// Names the leak-report file and deletes an existing file of that name.
void SetLeakLogFile(const char* name);

std::recursive_mutex& PoolLibraryLock();

// Makes the pool library exist before the static objects of every file that includes
// this header and outlive them all.
struct MemoryPoolsInit {
  MemoryPoolsInit();
  ~MemoryPoolsInit();
  MemoryPoolsInit(const MemoryPoolsInit&) = delete;
  MemoryPoolsInit& operator=(const MemoryPoolsInit&) = delete;
};
static MemoryPoolsInit s_memoryPoolsInit;
