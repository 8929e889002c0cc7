#include "host/EmbeddedData.h"

#include "host/HostPath.h"

namespace host {

namespace {
std::vector<EmbeddedFile>& Registry() {
  static std::vector<EmbeddedFile> files;
  return files;
}
}  // namespace

EmbeddedFileRegistration::EmbeddedFileRegistration(const EmbeddedFile* files, size_t count) {
  Registry().insert(Registry().end(), files, files + count);
}

const EmbeddedFile* FindEmbeddedFile(std::string_view name) {
  for (const EmbeddedFile& file : Registry()) {
    if (EqualsNoCase(file.name, name)) return &file;
  }
  return nullptr;
}

const std::vector<EmbeddedFile>& EmbeddedFiles() { return Registry(); }

}  // namespace host
