#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// Starts a program that this one carries as bytes, from an anonymous file in memory:
// nothing of it is written to disk, and nothing is left for another process to
// replace between writing and starting. The child gets arguments (its name first),
// this program's environment, and descriptors[i] as its descriptor i; a negative
// entry leaves that number closed. Answers the child's process id, or -1 with the
// reason in error when it could not be started.
int StartMemoryProgram(std::string_view name, const unsigned char* data, size_t size,
                       const std::vector<std::string>& arguments, const std::vector<int>& descriptors,
                       std::string& error);

}  // namespace host
