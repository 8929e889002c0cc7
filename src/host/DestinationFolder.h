#pragma once

#include <string>
#include <utility>
#include <vector>

#include "host/HostFile.h"

namespace host {

class NewFile;

// A folder that extraction writes below without following any link it did not make.
// Every step down goes from an open folder with openat and O_NOFOLLOW, missing
// folders are made with mkdirat, and files are written as NewFiles in their own
// folder, so a link, a file or a FIFO standing where a folder should be fails the
// name instead of leading elsewhere. The folder itself may be reached through links:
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
  bool IsOpen() const { return m_fd >= 0; }

  bool CreateFolders(const std::string& relative);
  // Starts a new file at relative, making its missing folders; nothing appears at the
  // name before the file is committed.
  bool CreateFile(const std::string& relative, NewFile& file) const;
  // An existing regular file for reading; links, FIFOs and devices are refused
  // (NotFound only when nothing is there), and opening never blocks on them.
  OpenResult OpenFile(const std::string& relative, File& file) const;

 private:
  // Descriptor of the folder that `parts` name below this one, made when missing if
  // create is set; -1 on failure. It stays open for the next call and belongs to
  // this object.
  int OpenFolder(const std::vector<std::string>& parts, bool create) const;
  // Closes the folders of the chain after its first `kept`.
  void DropChain(size_t kept) const;

  int m_fd = -1;
  // The folders on the way to the one opened last, by name. The files of one folder
  // come together in archives and packages, so each folder is opened or made once.
  mutable std::vector<std::pair<std::string, int>> m_chain;
};

}  // namespace host
