#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// "1 file", "2 files": a count with its noun, for summaries.
std::string CountText(uint64_t count, std::string_view noun);
