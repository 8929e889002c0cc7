/*
 * Gathers scanned names as full paths; the constructor settles the separator once, so Add can
 * simply join base and name.
 */
#include "filesystem/FileListRaw.h"

#include "host/HostPath.h"
#include "platform/Diag.h"

FileListRaw::FileListRaw(const std::string& baseFolder)
    : m_baseFolder(baseFolder.empty() ? std::string() : host::WithTrailingSeparator(baseFolder)) {}

void FileListRaw::Add(const std::string& filename) {
  dbAssert(!filename.empty());
  m_names.push_back(m_baseFolder + filename);
}

const std::string& FileListRaw::Get(size_t ndx) const {
  dbAssert(ndx < GetCount());
  return m_names[ndx];
}
