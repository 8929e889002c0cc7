#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Folder and file operations on host paths, as the Windows kernel offered them.
namespace host {

// Status bits of a disk entry: 0 when missing; 1 folder or 2 anything else,
// plus 0x100 when readable and 0x200 when also writable (owner's write bit).
enum FileStatusBits : unsigned {
  FileStatus_Folder = 0x1,
  FileStatus_File = 0x2,
  FileStatus_Readable = 0x100,
  FileStatus_Writable = 0x200,
};
unsigned StatusOf(const std::string& path);

// Status, size and modification time from one look at the disk.
struct FileFacts {
  unsigned status = 0;            // FileStatusBits; 0 when missing
  int64_t size = -1;              // of a file; -1 for a folder or a missing entry
  int64_t modificationTime = -1;  // seconds since 1970
  bool regular = false;           // a file, and no FIFO, socket or device
};
FileFacts FactsOf(const std::string& path);

bool PathExists(const std::string& path);
bool IsFolder(const std::string& path);
// Whether the path leads to an existing file that is neither a folder nor special (a
// FIFO, socket or device), which no input may be: reading one can block forever.
bool IsRegularFile(const std::string& path);
// Size in bytes of a file, or -1 when it cannot be read.
int64_t FileSizeOf(const std::string& path);
// Seconds since 1970 of the last modification, or -1.
int64_t ModificationTimeOf(const std::string& path);
// Permission bits (07777), or -1 when the path cannot be read.
int PermissionsOf(const std::string& path);
// Whether both paths lead to one existing file (one device and inode), however they
// are spelled: through links, ".." parts or other hard links.
bool SameFile(const std::string& a, const std::string& b);

bool SetCurrentFolder(const std::string& path);
// Current folder, ending in a separator.
std::string CurrentFolder();
// Makes path absolute against the current folder and cleans it (without resolving links).
std::string AbsolutePath(const std::string& path);
// A path taken as if folder (absolute) were the current folder, not cleaned: a relative
// one goes after folder. On Windows "\x" starts at the root of folder's drive or share,
// and "D:x" on another drive depends on that drive's current folder.
std::string PathFrom(const std::string& folder, const std::string& path);
// The path with every link and dot part resolved, as the file system names it; empty
// when it does not exist. Two paths to one folder give the same text.
std::string RealPath(const std::string& path);
// A path the user typed, made absolute: a leading "~", alone or before a separator,
// stands for the home folder, as in a shell.
std::string TypedPath(const std::string& path);
// The user's home folder: $HOME, or %USERPROFILE% on Windows; empty when unknown.
std::string HomeFolder();
// Where programs keep a user's state: $XDG_STATE_HOME, else ~/.local/state, on
// POSIX; %LOCALAPPDATA%, else the system's local application data folder, on
// Windows. Empty when unknown.
std::string UserStateRoot();

bool CreateFolder(const std::string& path);
// Creates a folder and every missing folder above it; false when something that is
// not a folder stands in the way.
bool CreateFolders(const std::string& path);
bool RemoveFile(const std::string& path);
bool RemoveEmptyFolder(const std::string& path);
// Atomic replacement of `to` by `from` on the same file system.
bool RenameReplacing(const std::string& from, const std::string& to);
// Sets or clears the owner's write bit (the "read-only attribute").
bool SetWritable(const std::string& path, bool writable);

struct FolderEntry {
  std::string name;  // as the file system spells it
  bool isFolder = false;
};
// Entries of a folder without "." and "..", sorted by name; none when it cannot be read.
std::optional<std::vector<FolderEntry>> ReadFolder(const std::string& path);
// ReadFolder's entries, and an empty list for a folder that cannot be read.
std::vector<FolderEntry> ListFolder(const std::string& path);

}  // namespace host
