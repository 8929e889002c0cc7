#pragma once

#include <string_view>
#include <string>
#include <vector>

namespace host {

// The names of a relative path with "." and ".." resolved by name; false when it has a
// root, climbs out, or holds a part that is no plain name.
bool SplitBelow(std::string_view relative, std::vector<std::string>& parts);

}  // namespace host
