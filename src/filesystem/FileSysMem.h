#pragma once

#include <cstddef>

#include "platform/MMPoolBase.h"

// The pool "FileSysMem", created on first use: zlib's working memory and the
// archive reader's data headers come from it.
MMPoolBase* FileSysMemPool();

// A block from the pool, or null when there is no memory for it.
void* FileSysMemAlloc(size_t bytes);
void FileSysMemFree(void* block);
