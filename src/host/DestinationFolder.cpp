/*
 * Makes folders and starts new files below one open folder, walking down handle by handle.
 * CreateFolders and CreateFile split the relative path and pass the parts to OpenFolder, which
 * keeps the handles of the last walk in m_chain for the next call.
 */
#include "host/DestinationFolder.h"

#include "host/NewFile.h"
#include "host/RelativeParts.h"

#include <utility>

namespace host {

bool DestinationFolder::Open(const std::string& path) {
  Close();
  if (!m_folder.Open(path)) return false;
  NewFile::RemoveLeftovers(m_folder.Handle());
  return true;
}

void DestinationFolder::Close() {
  DropChain(0);
  m_folder.Close();
}

void DestinationFolder::DropChain(size_t kept) const {
  while (m_chain.size() > kept) m_chain.pop_back();
}

NativeHandle DestinationFolder::OpenFolder(const std::vector<std::string>& parts, bool create) const {
  if (!m_folder.IsOpen()) return kInvalidHandle;
  size_t kept = 0;
  while (kept < m_chain.size() && kept < parts.size() && m_chain[kept].first == parts[kept]) ++kept;
  // With a, b, c held and a, b, d wanted, two are kept, c is closed and d is opened from b's
  // handle.
  DropChain(kept);
  for (size_t i = kept; i < parts.size(); ++i) {
    Folder next;
    next.Adopt(OpenSubfolder(i == 0 ? m_folder.Handle() : m_chain[i - 1].second.Handle(), parts[i], create));
    // Folders opened before the failure stay in the chain, where they still form a valid path for
    // the next call.
    if (!next.IsOpen()) return kInvalidHandle;
    if (create) NewFile::RemoveLeftovers(next.Handle());
    m_chain.emplace_back(parts[i], std::move(next));
  }
  return parts.empty() ? m_folder.Handle() : m_chain.back().second.Handle();
}

bool DestinationFolder::CreateFolders(const std::string& relative) {
  std::vector<std::string> parts;
  return SplitBelow(relative, parts) && OpenFolder(parts, true) != kInvalidHandle;
}

bool DestinationFolder::CreateFile(const std::string& relative, NewFile& file) const {
  std::vector<std::string> parts;
  if (!SplitBelow(relative, parts) || parts.empty()) return false;
  const std::string name = parts.back();
  parts.pop_back();
  const NativeHandle folder = OpenFolder(parts, true);
  return folder != kInvalidHandle && file.CreateIn(folder, name);
}

}  // namespace host
