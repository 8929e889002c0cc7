#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

// Files compiled into the program (see cmake/EmbedFiles.cmake): on Windows its
// resources of type FILEDATA, elsewhere byte tables standing in for them.
namespace host {

struct EmbeddedFile {
  std::string_view name;
  const unsigned char* data;
  size_t size;
};

// Looks a table up by name, ignoring ASCII case; null when the program has none.
const EmbeddedFile* FindEmbeddedFile(std::string_view name);
const std::vector<EmbeddedFile>& EmbeddedFiles();

// Generated sources register their tables at static initialisation; on Windows the
// resources need no registration.
struct EmbeddedFileRegistration {
  EmbeddedFileRegistration(const EmbeddedFile* files, size_t count);
};

}  // namespace host
