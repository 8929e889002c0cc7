#pragma once

#include <compare>
#include <optional>
#include <string_view>

// A package version: major.minor.build. Each number is 1 to 127 ASCII digits (the
// build may be empty or missing and then counts as 0); text after the build and its
// dot is ignored. A number that reaches 2147483647 counts as 0.
struct VersionNumber {
  long majorNumber = 0;
  long minorNumber = 0;
  long buildNumber = 0;

  auto operator<=>(const VersionNumber&) const = default;
};

// Nothing when the text is not a version.
std::optional<VersionNumber> ParseVersion(std::string_view text);
