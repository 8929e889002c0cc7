/*
 * Builds a shell link in memory and writes its bytes below the current folder, returning 0 on
 * success and 1 when either step fails. The working folder is taken from the target's own path.
 */
#include "package/DesktopShortcut.h"

#include "host/HostPath.h"
#include "host/ShellLink.h"
#include "host/WideText.h"
#include "package/FileBelowCurrentFolder.h"
#include "package/PathNames.h"

using namespace PackerInternalInfo;

namespace {

// The shell takes a link's paths with backslashes only.
std::u16string WithBackslashes(std::u16string path) {
  for (char16_t& c : path) {
    if (c == u'/') c = u'\\';
  }
  return path;
}

}  // namespace

int CreateShortcut(const std::u16string& shortcutPath, const std::u16string& target, const std::u16string& arguments) {
  const std::u16string targetPath = WithBackslashes(target);
  // FolderOf works on narrow text, hence the conversion there and back.
  const std::u16string folder = host::ToWide(host::FolderOf(host::ToNarrow(targetPath)));
  std::string link;
  if (!host::MakeShellLink(targetPath, arguments, WithBackslashes(folder), link)) return 1;
  return WriteBelowCurrentFolder(ToHostPath(shortcutPath), link) ? 0 : 1;
}
