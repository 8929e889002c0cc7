/*
 * Asks the running test program about itself: its path, its arguments, the system it runs on and
 * its own call stack.
 */
#include "host/Process.h"
#include "host/StackWalk.h"

#include <gtest/gtest.h>

#ifdef _WIN32
constexpr const char* kSystemName = "Windows";
#else
constexpr const char* kSystemName = "Linux";
#endif

TEST(Process, KnowsItsOwnProgramAndMachine) {
  EXPECT_NE(host::ProgramPath().find("host_tests"), std::string::npos);
  const auto system = host::DescribeSystem();
  EXPECT_EQ(system.osName, kSystemName);
  EXPECT_GT(system.majorVersion, 0);
  EXPECT_GT(system.physicalMemoryBytes, 0u);
  // Stops the test on an empty list, since the next line reads the first element.
  ASSERT_FALSE(host::CommandLineArguments().empty());
  EXPECT_NE(host::CommandLineArguments()[0].find("host_tests"), std::string::npos);
}

TEST(StackWalk, CapturesAndDescribesTheCaller) {
  void* addresses[8] = {};
  const int count = host::CaptureReturnAddresses(addresses, 8);
  ASSERT_GT(count, 1);
  host::SymbolDescription description;
  // The first captured address lies in the calling test, so its module must be the test program.
  ASSERT_TRUE(host::DescribeAddress(addresses[0], description));
  EXPECT_NE(description.module.find("host_tests"), std::string::npos);
}
