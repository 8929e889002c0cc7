/*
 * Owns the program's memory pools: two lasting ones and a linked list of named ones, all in one
 * library object built in static storage. Each MemoryPoolsInit object counts itself in and out;
 * the first constructs the library and the last destroys it, so no pool function may run outside
 * that span. The functions that allocate, free, create or delete take the library lock and then
 * hand the work to the pool, which has no lock of its own.
 */
#include "platform/MemoryPools.h"

#include <cstdint>
#include <cstring>
#include <new>

#include "host/FileSystem.h"
#include "host/HostPath.h"
#include "platform/MMPool.h"

namespace {

struct PoolLibrary {
  PoolLibrary() : defaultPool(new MMPool("Default")), stringsPool(new MMPool("Strings")) {}
  // DeletePool still works here because the lock and the pool pointers are destroyed only after
  // this body ends. Each call unlinks the head, which moves the loop on.
  ~PoolLibrary() {
    while (head != nullptr) DeletePool(head);
    // The lasting pools are released directly, since DeletePool refuses them.
    defaultPool->Release();
    stringsPool->Release();
  }

  std::recursive_mutex lock;
  MMPoolBase* head = nullptr;  // named pools in creation order
  MMPoolBase* defaultPool;
  MMPoolBase* stringsPool;
  char leakLogFile[host::kMaxPath] = {};
};

// Constructed by the first MemoryPoolsInit, before any dynamic initialisation that needs it.
alignas(PoolLibrary) unsigned char s_libraryStorage[sizeof(PoolLibrary)];
// Constant initialisation gives the count its zero before any constructor of a static object runs,
// so the first MemoryPoolsInit can rely on it whichever source file it belongs to.
constinit int s_initCount = 0;

PoolLibrary& Library() { return *std::launder(reinterpret_cast<PoolLibrary*>(s_libraryStorage)); }

bool IsPool(const MMPoolBase* pool) { return pool != nullptr && pool->tag == MMPoolBase::kPoolTag; }

}  // namespace

MemoryPoolsInit::MemoryPoolsInit() {
  if (s_initCount++ == 0) new (s_libraryStorage) PoolLibrary();
}

MemoryPoolsInit::~MemoryPoolsInit() {
  if (--s_initCount == 0) Library().~PoolLibrary();
}

std::recursive_mutex& PoolLibraryLock() { return Library().lock; }

MMPoolBase* DefaultPool() { return Library().defaultPool; }

MMPoolBase* StringsPool() { return Library().stringsPool; }

MMPoolBase* CreateNamedPool(const char* name, size_t /*initialSize: blocks are allocated on demand*/) {
  PoolLibrary& library = Library();
  std::lock_guard<std::recursive_mutex> guard(library.lock);
  // The two lasting pools keep their names to themselves as well.
  if (host::EqualsNoCase(name, library.defaultPool->name) || host::EqualsNoCase(name, library.stringsPool->name)) {
    return nullptr;
  }
  // link points at the pointer to change, either head or some pool's next, so adding to an empty
  // list needs no separate case.
  MMPoolBase** link = &library.head;
  for (; *link != nullptr; link = &(*link)->next) {
    if (host::EqualsNoCase((*link)->name, name)) return nullptr;
  }
  *link = new MMPool(name);
  return *link;
}

void DeletePool(MMPoolBase* pool) {
  PoolLibrary& library = Library();
  std::lock_guard<std::recursive_mutex> guard(library.lock);
  if (!IsPool(pool) || pool == library.defaultPool || pool == library.stringsPool) return;
  for (MMPoolBase** link = &library.head; *link != nullptr; link = &(*link)->next) {
    if (*link != pool) continue;
    *link = pool->next;
    // Release destroys the pool object, so its next pointer has to be read and the pool unlinked
    // before this call.
    pool->Release();
    return;
  }
}

void* PoolAlloc(MMPoolBase* pool, size_t bytes) {
  // The lock is re-entrant because a holder may call back into the library, as ~PoolRef does when
  // it calls DeletePool.
  std::lock_guard<std::recursive_mutex> guard(Library().lock);
  // A handle that is not a pool gives null, while exhausted memory throws from MMPool::Alloc, so
  // callers can meet both.
  return IsPool(pool) ? pool->Alloc(bytes) : nullptr;
}

void PoolFree(MMPoolBase* pool, void* block) {
  std::lock_guard<std::recursive_mutex> guard(Library().lock);
  if (IsPool(pool)) pool->Free(block);
}

void* DefaultAlloc(size_t bytes) {
  if (bytes == 0) return nullptr;
  PoolLibrary& library = Library();
  std::lock_guard<std::recursive_mutex> guard(library.lock);
  return library.defaultPool->Alloc(bytes);
}

void DefaultFree(void* block) {
  if (block == nullptr) return;
  PoolLibrary& library = Library();
  std::lock_guard<std::recursive_mutex> guard(library.lock);
  library.defaultPool->Free(block);
}

void* StringAlloc(size_t count, size_t elementSize) {
  if (count == 0) return nullptr;
  // Dividing tests the product without computing it. With a 64-bit size_t, 2^61 elements of 8
  // bytes would wrap to 0 and yield a block far too small.
  if (elementSize != 0 && count > SIZE_MAX / elementSize) throw std::bad_alloc();
  PoolLibrary& library = Library();
  std::lock_guard<std::recursive_mutex> guard(library.lock);
  return library.stringsPool->Alloc(count * elementSize);
}

void StringFree(void* block) {
  if (block == nullptr) return;
  PoolLibrary& library = Library();
  std::lock_guard<std::recursive_mutex> guard(library.lock);
  library.stringsPool->Free(block);
}

void SetLeakLogFile(const char* name) {
  // Names of kMaxPath characters or more are ignored, which leaves room for the terminator in the
  // strcpy below.
  if (name == nullptr || name[0] == '\0' || std::strlen(name) >= host::kMaxPath) return;
  PoolLibrary& library = Library();
  std::lock_guard<std::recursive_mutex> guard(library.lock);
  std::strcpy(library.leakLogFile, name);
  if (host::PathExists(name)) host::RemoveFile(name);
}
