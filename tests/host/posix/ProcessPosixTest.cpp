#include "host/Process.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

TEST(ProcessDeathTest, TerminationSignalsBecomeReadableInsteadOfEndingTheProgram) {
  // In a child, so the suite keeps its own signal handling.
  EXPECT_EXIT(
      {
        const int descriptor = host::RedirectTerminationSignals();
        if (descriptor < 0) std::_Exit(2);
        std::raise(SIGTERM);
        std::raise(SIGINT);
        char bytes[4];
        std::_Exit(::read(descriptor, bytes, sizeof bytes) == 2 ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}
