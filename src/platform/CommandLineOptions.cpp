/*
 * Searches the program's arguments for options and their values. The lookups build on FindOption,
 * whose result for an absent option is the argument count.
 */
#include "platform/CommandLineOptions.h"

#include <vector>

#include "host/HostPath.h"
#include "host/Process.h"

int FindOption(std::string_view name) {
  const std::vector<std::string>& arguments = host::CommandLineArguments();
  const int count = static_cast<int>(arguments.size());
  // Returning here also keeps name[0] below valid.
  if (name.empty()) return count;
  for (int i = 1; i < count; ++i) {
    std::string_view argument = arguments[static_cast<size_t>(i)];
    if (argument.empty() || argument[0] != '-') continue;
    // "LogTo" thus matches "-logto", and "-LogTo" matches it too through the whole argument.
    if (name[0] != '-') argument.remove_prefix(1);
    if (host::EqualsNoCase(argument, name)) return i;
  }
  return count;
}

bool HasOption(std::string_view name) { return FindOption(name) < static_cast<int>(host::CommandLineArguments().size()); }

bool GetOptionValue(std::string_view name, std::string& out) {
  out.clear();
  const std::vector<std::string>& arguments = host::CommandLineArguments();
  // An absent option gives the count plus one, so the range check below covers it together with an
  // option in last place.
  const size_t index = static_cast<size_t>(FindOption(name)) + 1;
  if (index >= arguments.size() || (!arguments[index].empty() && arguments[index][0] == '-')) return false;
  out = arguments[index];
  return true;
}
