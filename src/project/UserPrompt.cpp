/*
 * Default versions of the multi-file and save questions, both built on ChooseFile, so a prompt
 * that overrides just the pure virtual questions answers these too.
 */
#include "project/UserPrompt.h"

#include "host/HostPath.h"

bool UserPrompt::ChooseFiles(const std::string& caption, const std::string& filter, const std::string& folder,
                             std::vector<std::string>& paths) {
  std::string path = folder.empty() ? folder : host::WithTrailingSeparator(folder);
  if (!ChooseFile(caption, filter, false, path) || path.empty()) return false;
  paths = {path};
  return true;
}

bool UserPrompt::ChooseSaveFile(const std::string& caption, const std::string& filter, std::string& path,
                                const Refusal& refusal) {
  for (;;) {
    // The dialog gets a copy, so path keeps the caller's proposal on a cancel and in each new
    // round.
    std::string chosen = path;
    if (!ChooseFile(caption, filter, true, chosen)) return false;
    const std::string text = refusal(chosen);
    if (text.empty()) {
      path = chosen;
      return true;
    }
    MessageBox(text, {}, Buttons_Ok);
  }
}
