/*
 * Opens the current folder, creates the file below it, writes the bytes and commits, each step
 * only if the one before succeeded.
 */
#include "package/FileBelowCurrentFolder.h"

#include "host/DestinationFolder.h"
#include "host/NewFile.h"
#include "package/PIPackage.h"

namespace PackerInternalInfo {

bool WriteBelowCurrentFolder(const std::string& path, std::string_view bytes) {
  host::DestinationFolder current;
  host::NewFile file;
  return current.Open(".") && current.CreateFile(path, file) &&
         PIPackage::WriteBlock(file.Contents(), bytes.data(), static_cast<uint32_t>(bytes.size())) && file.Commit();
}

}  // namespace PackerInternalInfo
