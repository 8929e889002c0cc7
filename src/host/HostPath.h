#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Host paths keep the host's native form. On POSIX the separator is '/' and a path
// from the root is absolute. On Windows the separator is the backslash, and a path is
// absolute from a drive (C:\x), a share (\\server\share\x) or a \\?\ prefix, while
// C:x and \x depend on the current folder.
namespace host {

#ifdef _WIN32
inline constexpr char kSeparator = '\\';
#else
inline constexpr char kSeparator = '/';
#endif
// Longest path the formats and dialogs accept, terminator included.
inline constexpr size_t kMaxPath = 260;

// Slashes and backslashes typed in a host path are separators: both become kSeparator.
std::string ToHostSeparators(std::string_view path);
bool IsSeparator(char c);
bool IsAbsolutePath(std::string_view path);
// Joins folder and name with exactly one separator between them.
std::string JoinPath(std::string_view folder, std::string_view name);
// Folder part of a path, ending in a separator; empty when the path has no folder.
std::string FolderOf(std::string_view path);
// Name after the last separator (the whole path when there is none).
std::string_view NameOf(std::string_view path);
std::string WithTrailingSeparator(std::string_view path);
// The one lexical form of a host path: kSeparator between parts, runs of separators
// made one, "." parts dropped and ".." taking away the part before it (at the root,
// a drive's or a share's, it stays there). A trailing separator is kept; "" and "."
// clean to ".".
std::string CleanPath(std::string_view path);
// Whether a part of the path is "." or "..".
bool HasDotComponent(std::string_view path);
// Whether `path` lies below `folder` (not the folder itself), after cleaning both;
// names compare as the host's file systems compare them (without case on Windows).
bool IsInsideFolder(std::string_view path, std::string_view folder);
// Whether a text holds a control character (C0: below 0x20; DEL; C1: U+0080 to U+009F,
// in UTF-8 for narrow texts), which no name of the formats may hold: they cannot be
// file names where the formats come from, and a terminal obeys them.
bool HasControlCharacter(std::string_view text);
bool HasControlCharacter(std::u16string_view text);
// Whether Windows takes a file name for a device (CON, NUL, COM1...), whatever its
// extension: in a path of the W calls the name opens the device, not a file.
bool IsDeviceName(std::string_view name);
// ASCII case-insensitive comparison, as the formats compare names.
bool EqualsNoCase(std::string_view a, std::string_view b);
int CompareNoCase(std::string_view a, std::string_view b);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);
std::string ToLowerAscii(std::string_view text);
std::string ToUpperAscii(std::string_view text);

}  // namespace host
