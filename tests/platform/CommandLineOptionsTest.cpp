/*
 * Looks up options in a fixed argument list that TempWorkingFolder installs for the length of each
 * test.
 */
#include "platform/CommandLineOptions.h"

#include <gtest/gtest.h>

#include "TempWorkingFolder.h"

namespace {

// The program name starts with '-' to show that index 0 is not searched, and "value-ish" has its
// '-' inside, so it counts as a value.
const std::vector<std::string> kArguments = {"-prog", "-WkDir", "/tmp/x", "-leaks", "plain", "-LogTo", "-next", "value-ish", "-Last"};
// Also the index FindOption returns for an option that is not there.
const int kCount = static_cast<int>(kArguments.size());

}  // namespace

TEST(CommandLineOptions, FindsOptionsIgnoringCase) {
  TempWorkingFolder work(kArguments);
  const std::pair<const char*, int> cases[] = {
      {"wkdir", 1}, {"WKDIR", 1}, {"-wkdir", 1}, {"LEAKS", 3}, {"last", 8}, {"next", 6},
      // Absent, the program name, a plain argument, the whole text after '-' only.
      {"nope", kCount}, {"prog", kCount}, {"plain", kCount}, {"leak", kCount}, {"", kCount}, {"-", kCount},
  };
  for (const auto& [name, index] : cases) {
    EXPECT_EQ(FindOption(name), index) << name;
    EXPECT_EQ(HasOption(name), index < kCount) << name;
  }
}

TEST(CommandLineOptions, ValueIsTheNextArgumentUnlessItIsAnOption) {
  TempWorkingFolder work(kArguments);
  const std::pair<const char*, const char*> cases[] = {
      {"WKDIR", "/tmp/x"}, {"next", "value-ish"}, {"leaks", "plain"},
      // Followed by an option, last, absent.
      {"LogTo", nullptr}, {"last", nullptr}, {"nope", nullptr},
  };
  for (const auto& [name, value] : cases) {
    // Filled beforehand to show that a failed lookup empties the string.
    std::string out = "stale";
    EXPECT_EQ(GetOptionValue(name, out), value != nullptr) << name;
    EXPECT_EQ(out, value != nullptr ? value : "") << name;
  }
}
