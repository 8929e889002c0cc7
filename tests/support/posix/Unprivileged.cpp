/*
 * Drops root's rights inside the child before work runs, so the caller keeps its own.
 */
#include "support/Unprivileged.h"

#include <grp.h>
#include <unistd.h>

#include "host/Process.h"

int RunUnprivileged(const std::function<int()>& work) {
  return host::RunInChildProcess([&work] {
    constexpr uid_t kNobody = 65534;
    // The user goes last: without root, the groups could no longer be changed.
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
      return -1;
    return work();
  });
}
