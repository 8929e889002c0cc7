/*
 * Maps each name to one path in a fresh temporary folder, reused by later calls and removed at
 * exit.
 */
#include "FuzzScratchFile.h"

#include <unistd.h>

#include <cstdlib>
#include <map>

namespace {

std::map<std::string, std::string>& Files() {
  static std::map<std::string, std::string> files;
  return files;
}

void RemoveFiles() {
  // The file goes first, since rmdir takes only an empty folder.
  for (const auto& [name, path] : Files()) {
    ::unlink(path.c_str());
    ::rmdir(path.substr(0, path.rfind('/')).c_str());
  }
}

}  // namespace

const std::string& FuzzScratchFile(const char* name) {
  auto found = Files().find(name);
  if (found != Files().end()) return found->second;
  const char* tmp = std::getenv("TMPDIR");
  std::string folder = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/pw-fuzz-XXXXXX";
  if (::mkdtemp(folder.data()) == nullptr) std::abort();
  // Registered once, after the map is constructed, so the handler runs before its destruction.
  if (Files().empty()) std::atexit(RemoveFiles);
  // Map nodes stay put, so returned references survive later insertions.
  return Files().emplace(name, folder + "/" + name).first->second;
}
