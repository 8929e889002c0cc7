#pragma once

#include <string>
#include <string_view>

// Options of the program's command line, written with a leading '-'; names ignore case.
// Options in use: "wkdir" (folder), "LogTo" (file name), "leaks" (flag).

// Index of the option among the arguments (program name first), or the argument count
// when it is absent. A name that begins with '-' is compared with the whole argument.
int FindOption(std::string_view name);
bool HasOption(std::string_view name);
// The argument after the option; false (and out empty) when the option is absent, last,
// or followed by another option.
bool GetOptionValue(std::string_view name, std::string& out);
