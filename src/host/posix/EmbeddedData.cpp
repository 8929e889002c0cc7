/*
 * Gathers the files that registrations add, in the order they run, into one list for the whole
 * program.
 */
#include "host/EmbeddedData.h"

namespace host {

namespace {
std::vector<EmbeddedFile>& Registry() {
  // Made at first use, so a registration running during static initialisation finds it ready.
  static std::vector<EmbeddedFile> files;
  return files;
}
}  // namespace

EmbeddedFileRegistration::EmbeddedFileRegistration(const EmbeddedFile* files, size_t count) {
  Registry().insert(Registry().end(), files, files + count);
}

const std::vector<EmbeddedFile>& EmbeddedFiles() { return Registry(); }

}  // namespace host
