/*
 * Wraps a std::regex with POSIX extended syntax in a GoogleTest matcher, which accepts a text if
 * the pattern matches any part of it.
 */
#include "support/ExtendedRegex.h"

#include <ostream>
#include <regex>

namespace {

class ExtendedRegexMatcher : public testing::MatcherInterface<const std::string&> {
 public:
  explicit ExtendedRegexMatcher(const std::string& pattern)
      : m_pattern(pattern), m_regex(pattern, std::regex::extended) {}

  bool MatchAndExplain(const std::string& text, testing::MatchResultListener*) const override {
    return std::regex_search(text, m_regex);
  }
  void DescribeTo(std::ostream* out) const override { *out << "contains a match for " << m_pattern; }
  void DescribeNegationTo(std::ostream* out) const override { *out << "contains no match for " << m_pattern; }

 private:
  // Kept for the descriptions, as a std::regex does not give back the text it was made from.
  std::string m_pattern;
  std::regex m_regex;
};

}  // namespace

testing::Matcher<const std::string&> ContainsExtendedRegex(const std::string& pattern) {
  // The returned Matcher takes ownership of the new object.
  return testing::MakeMatcher(new ExtendedRegexMatcher(pattern));
}
