#include "host/Process.h"
#include "host/StackWalk.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

TEST(Process, KnowsItsOwnProgramAndMachine) {
  EXPECT_NE(host::ProgramPath().find("host_tests"), std::string::npos);
  const auto system = host::DescribeSystem();
  EXPECT_EQ(system.osName, "Linux");
  EXPECT_GT(system.physicalMemoryBytes, 0u);
  EXPECT_FALSE(host::CommandLineArguments().empty());
}

TEST(StackWalk, CapturesAndDescribesTheCaller) {
  void* addresses[8] = {};
  const int count = host::CaptureReturnAddresses(addresses, 8);
  ASSERT_GT(count, 1);
  host::SymbolDescription description;
  ASSERT_TRUE(host::DescribeAddress(addresses[0], description));
  EXPECT_NE(description.module.find("host_tests"), std::string::npos);
}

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
