#include "project/UserPrompt.h"

#include "host/HostPath.h"

bool UserPrompt::ChooseFiles(const std::string& caption, const std::string& filter, const std::string& folder,
                             std::vector<std::string>& paths) {
  std::string path = folder.empty() ? folder : host::WithTrailingSeparator(folder);
  if (!ChooseFile(caption, filter, false, path) || path.empty()) return false;
  paths = {path};
  return true;
}
