#include "project/ProjectTOC.h"

#include "filesystem/ArchiveFormat.h"

namespace {

bool IsStorageType(int32_t storage) { return storage >= 0 && storage < kCompressionTypeCount; }

}  // namespace

int32_t ProjectTOC::GetStorage(const ProjectFile& file) const {
  if (IsStorageType(file.m_storage)) return file.m_storage;
  // Rules read from a project file may name a type that does not exist; they never apply.
  for (const StorageRule& rule : m_storageRules)
    if (IsStorageType(rule.m_storage) && rule.Applies(file)) return rule.m_storage;
  return FCT_StreamCompress;
}
