#pragma once

#include <string>

// Why a file named on the command line cannot be used, told after an operation on it
// failed; empty when none of these causes applies.

// "no such file", "a folder, not a file", "not a regular file" or "permission denied".
std::string ReadProblem(const std::string& path);
// "the folder F does not exist", "F is not a folder", "a folder is in the way" or
// "permission denied".
std::string WriteProblem(const std::string& path);
