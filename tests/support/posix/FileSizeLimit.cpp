/*
 * Lowers the soft file size limit while the object lives, then restores it. SIGXFSZ is ignored
 * first, so an oversized write fails instead of killing the process.
 */
#include "support/FileSizeLimit.h"

#include <sys/resource.h>

#include <csignal>

FileSizeLimit::FileSizeLimit(uint64_t bytes) {
  m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  m_savedSoft = limit.rlim_cur;
  m_savedHard = limit.rlim_max;
  limit.rlim_cur = bytes;
  setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
  const rlimit saved{m_savedSoft, m_savedHard};
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, m_previousHandler);
}
