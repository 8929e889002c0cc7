/*
 * Adds an "s" unless the count is 1, so zero gives "0 files".
 */
#include "platform/CountText.h"

std::string CountText(uint64_t count, std::string_view noun) {
  return std::to_string(count) + " " + std::string(noun) + (count == 1 ? "" : "s");
}
