#pragma once

#include <string>
#include <string_view>

// Why a file named on the command line cannot be used, told after an operation on it
// failed; empty when none of these causes applies.

// "no such file", "a folder, not a file", "not a regular file" or "permission denied".
std::string ReadProblem(const std::string& path);
// "the folder F does not exist", "F is not a folder", "a folder is in the way" or
// "permission denied".
std::string WriteProblem(const std::string& path);
// The cause of a failed system call on a file, for errno: "permission denied", "no
// space left on the device", "a folder is in the way", ...; empty for 0.
std::string ErrnoProblem(int error);

// The text, then its cause as a sentence of its own: "x.big: Error loading archive. No
// such file." Without a cause, the text alone.
std::string WithCause(std::string_view text, std::string_view cause);
