/*
 * Fills a buffer from the system's preferred random generator; false means the bytes must not be
 * used.
 */
#include "host/HiddenName.h"

#include <windows.h>

#include <bcrypt.h>

namespace host {

bool FillRandom(void* bytes, size_t count) {
  return BCRYPT_SUCCESS(::BCryptGenRandom(nullptr, static_cast<PUCHAR>(bytes), static_cast<ULONG>(count),
                                          BCRYPT_USE_SYSTEM_PREFERRED_RNG));
}

}  // namespace host
