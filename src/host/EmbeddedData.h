#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

// Data compiled into the program (see cmake/EmbedFiles.cmake): the host's stand-in
// for module resources.
namespace host {

struct EmbeddedFile {
  std::string_view name;
  const unsigned char* data;
  size_t size;
};

// Looks a table up by name, ignoring ASCII case; null when the program has none.
const EmbeddedFile* FindEmbeddedFile(std::string_view name);
const std::vector<EmbeddedFile>& EmbeddedFiles();

// Generated sources register their tables at static initialisation.
struct EmbeddedFileRegistration {
  EmbeddedFileRegistration(const EmbeddedFile* files, size_t count);
};

}  // namespace host
