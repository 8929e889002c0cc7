/*
 * Finds an embedded file by linear scan, so the first matching name wins.
 */
#include "host/EmbeddedData.h"

#include "host/HostPath.h"

namespace host {

const EmbeddedFile* FindEmbeddedFile(std::string_view name) {
  for (const EmbeddedFile& file : EmbeddedFiles()) {
    if (EqualsNoCase(file.name, name)) return &file;
  }
  return nullptr;
}

}  // namespace host
