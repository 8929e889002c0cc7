#include "host/Process.h"
#include "host/StackWalk.h"

#include <gtest/gtest.h>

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
