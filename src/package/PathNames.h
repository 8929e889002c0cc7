#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// Rules for the folders, destinations and names a package uses. Record folders keep
// '\' as their separator; destinations are host paths, where '/' separates as well
// (on every system: Windows takes both), so both count as a backslash below.
namespace PackerInternalInfo {

// The package's path rule for folders and destinations; an empty path is valid.
bool IsValidPathName(std::u16string_view path);
// A file name of a record: not empty, no separator, no control character, neither "."
// nor "..".
bool IsPlainFileName(std::u16string_view name);
// Whether any of the texts holds a control character: the names and folders that
// become files on disk and lines of a desktop entry must not.
bool AnyControlCharacter(std::initializer_list<std::u16string_view> texts);
// True when a relative path resolved against a folder stays inside that folder:
// no root, no drive and no ".." that climbs above where it started.
bool StaysInside(std::u16string_view relativePath);
bool IsPathSeparator(char16_t c);
// The one spelling of a record's place: folder parts joined by '\\' with "." and ".."
// resolved by name, then the name; records with equal places would overwrite each other.
std::u16string RecordPath(std::u16string_view folder, std::u16string_view name);
// folder + name, with a backslash between them when the folder does not end in one.
std::u16string JoinPathName(std::u16string_view folder, std::u16string_view name);
// The form the host opens: UTF-8 with the host's separators.
std::string ToHostPath(std::u16string_view path);

}  // namespace PackerInternalInfo
