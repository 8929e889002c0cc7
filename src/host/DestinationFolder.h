#pragma once

#include <string>
#include <utility>
#include <vector>

#include "host/HostFile.h"
#include "host/NativeHandle.h"

namespace host {

class NewFile;

// A folder that extraction writes below without following any link it did not make.
// Every step down goes by name from an open folder without following a link (openat
// with O_NOFOLLOW; on Windows a relative open that refuses reparse points, so junctions
// too), missing folders are made there, and files are written as NewFiles in their
// own folder, so a link, a file or a FIFO standing where a folder should be fails the
// name instead of leading elsewhere. On Windows the open folders share no deletion, so
// no part of the way can be renamed or replaced while they are held. The folder itself may be reached through links:
// the user chose it.
//
// Paths below it are host paths; "." and ".." parts are resolved by name first, and a
// path that would climb out of the folder, or is absolute, is refused.
class DestinationFolder {
 public:
  DestinationFolder() = default;
  ~DestinationFolder() { Close(); }
  DestinationFolder(const DestinationFolder&) = delete;
  DestinationFolder& operator=(const DestinationFolder&) = delete;

  // An existing folder, "." for the current one.
  bool Open(const std::string& path);
  void Close();
  bool IsOpen() const { return m_folder.IsOpen(); }

  bool CreateFolders(const std::string& relative);
  // Starts a new file at relative, making its missing folders; nothing appears at the
  // name before the file is committed.
  bool CreateFile(const std::string& relative, NewFile& file) const;
  // An existing regular file for reading; links, FIFOs and devices are refused
  // (NotFound only when nothing is there), and opening never blocks on them.
  OpenResult OpenFile(const std::string& relative, File& file) const;

 private:
  // Handle of the folder that `parts` name below this one, made when missing if
  // create is set; kInvalidHandle on failure. It stays open for the next call and
  // belongs to this object.
  NativeHandle OpenFolder(const std::vector<std::string>& parts, bool create) const;
  // A folder below `at`, never through a link (nor a junction); made first when missing
  // and create is set.
  static NativeHandle OpenSubfolder(NativeHandle at, const std::string& name, bool create);
  // Closes the folders of the chain after its first `kept`.
  void DropChain(size_t kept) const;

  Folder m_folder;
  // The folders on the way to the one opened last, by name. The files of one folder
  // come together in archives and packages, so each folder is opened or made once.
  mutable std::vector<std::pair<std::string, Folder>> m_chain;
};

}  // namespace host
