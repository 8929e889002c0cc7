#pragma once

#include <string>

// A file in a fresh folder of its own, rewritten for every input and removed at exit.
// TMPDIR=/dev/shm keeps it off the disk.
const std::string& FuzzScratchFile(const char* name);
