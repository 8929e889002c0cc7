#include "project/StorageRule.h"

#include <algorithm>

#include "filesystem/ArchiveFormat.h"
#include "filesystem/FilePath.h"
#include "filesystem/Wildcard.h"
#include "host/HostPath.h"

namespace {

// Files at or below this size are not worth compressing.
constexpr int32_t kSmallFileSize = 100;

}  // namespace

bool StorageRule::Applies(const ProjectFile& file) const {
  if (m_minSize >= 0 && file.m_size < static_cast<uint32_t>(m_minSize)) return false;
  if (m_maxSize >= 0 && file.m_size > static_cast<uint32_t>(m_maxSize)) return false;
  const bool wholePath = std::any_of(m_wildcard.begin(), m_wildcard.end(), host::IsSeparator);
  const std::string subject = wholePath ? file.m_path : std::string(host::NameOf(file.m_path));
  // Patterns from project files and paths from the disk may exceed what the matcher takes.
  if (m_wildcard.size() >= FilePath::MAXPATH || subject.size() >= FilePath::MAXPATH) return false;
  return Wildcard(m_wildcard).Match(subject);
}

std::vector<StorageRule> StorageRule::DefaultRules() {
  return {
      {"*.*", -1, kSmallFileSize, FCT_Store},
      {"*.mp3", -1, -1, FCT_Store},
      {"*.wav", -1, -1, FCT_Store},
      {"*.jpg", -1, -1, FCT_Store},
      {"*.lua", -1, -1, FCT_BufferCompress},
  };
}
