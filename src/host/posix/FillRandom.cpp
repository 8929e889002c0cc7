/*
 * Fills a buffer with kernel random bytes; a short answer is failure.
 */
#include "host/HiddenName.h"

#include <sys/random.h>

namespace host {

bool FillRandom(void* bytes, size_t count) {
  return ::getrandom(bytes, count, 0) == static_cast<ssize_t>(count);
}

}  // namespace host
