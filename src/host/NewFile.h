#pragma once

#include <string>

#include "host/HostFile.h"
#include "host/NativeHandle.h"

namespace host {

// A file that appears at its name only once it is complete. It is written as an
// unnamed file in the target's folder and linked into place by Commit, replacing
// whatever stood at the name (a file, a link or a FIFO, never written through; a
// folder stays and fails the commit): linked to a hidden name beside it, then renamed
// over it. Where the file system has no unnamed files it is written under the hidden
// name from the start, created exclusively without following links, and removed
// whenever the file is not committed. A process killed before Commit leaves nothing
// else. Windows has no unnamed files: there the hidden file is marked for deletion when
// its handle closes, which a killed process's handles also do, until Commit clears the
// mark and renames it over the name.
//
// Hidden names have one form, ".NAME.pw-new-" and 16 random hexadecimal digits, which
// nobody can predict. What a killed process left under one (during a commit, or
// written under it) is removed by the next write into that folder in a process that
// started after the kill (Create, and DestinationFolder for every folder it writes
// into): such a file predates the process, and no live NewFile holds its lock. With
// PARCELWRIGHT_KILL_BEFORE_RENAME set in the environment, a commit kills its own
// process right before the rename, for the test of that.
class NewFile {
 public:
  NewFile() = default;
  ~NewFile() { Abandon(); }
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;

  // For a path the user named: its folder is reached as the path says.
  bool Create(const std::string& path);
  // For name (no separators) in an open folder; no link at the name is followed.
  bool CreateIn(NativeHandle folder, const std::string& name);
  // What CreateIn falls back to where the file system has no unnamed files.
  bool CreateHiddenIn(NativeHandle folder, const std::string& name);
  // Removes the hidden files that killed runs left in the open folder.
  static void RemoveLeftovers(NativeHandle folder);

  bool IsOpen() const { return m_file.IsOpen(); }
  // The contents, open for reading and writing.
  File& Contents() { return m_file; }

  // Links the file into place and closes it; false (and nothing changed at the
  // name) when that fails. Callers that promise durability Sync first.
  bool Commit();
  // Closes and forgets the file without touching the name.
  void Abandon();

 private:
  bool LinkUnnamed();

  File m_file;
  Folder m_folder;
  std::string m_name;
  std::string m_hiddenName;  // empty for an unnamed file
};

}  // namespace host
