#pragma once

#include <cstddef>
#include <string>

// A project file of about `bytes` bytes that loads as an empty project, followed by a
// table of string literals that is never run, only parsed. The interpreter hashes
// strings of 32 characters on every second one; with `colliding` the literals differ
// only in the others, so all of them share one hash and parsing them grows with the
// square of their number. Without it they differ where the hash looks: the control,
// of the same size.
std::string CollidingLiteralsProject(size_t bytes, bool colliding);
