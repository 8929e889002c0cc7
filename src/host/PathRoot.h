#pragma once

#include <string_view>

// Where a host path starts, and how the host's file systems compare names: the
// per-system rules under the portable path functions.
namespace host {

// Length of the root that starts the path, separators included: "/" on POSIX; on
// Windows "C:\", "C:" (drive-relative), "\\server\share\", "\\?\C:\",
// "\\?\UNC\server\share\" or "\" (the current drive's root). 0 for a relative path.
size_t RootLength(std::string_view path);
// Whether a root leads to one place whatever the current folder is.
bool IsFullRoot(std::string_view root);
// Whether two paths, or parts of them, name the same place: byte for byte on POSIX,
// without case on Windows as its file systems compare names.
bool SamePathText(std::string_view a, std::string_view b);
// Whether a text is one name in a folder: neither empty nor "." or "..", without a
// separator, and on Windows without the ':' that would name a stream of a file.
bool IsPlainName(std::string_view name);

}  // namespace host
