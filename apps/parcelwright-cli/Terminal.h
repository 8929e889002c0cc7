#pragma once

#include <cstdio>

// True when the stream writes to a terminal rather than a file or a pipe.
bool IsTerminal(std::FILE* stream);
