#pragma once

#include <gtest/gtest.h>

#include <string>

// A death test's output holds a match for an extended regular expression, on every
// system: GoogleTest's own patterns take only a simple syntax on Windows.
testing::Matcher<const std::string&> ContainsExtendedRegex(const std::string& pattern);
