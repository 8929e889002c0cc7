#pragma once

#include "platform/PrintfFormat.h"
#include <string>

// printf-style formatting into a string of whatever length it needs.
std::string FormatText(const char* format, ...) PARCELWRIGHT_PRINTF(1, 2);
