/*
 * Answers -1 without calling work, so its checks never run here.
 */
#include "support/Unprivileged.h"

int RunUnprivileged(const std::function<int()>&) { return -1; }
