#pragma once

#include <string>
#include <string_view>

namespace PackerInternalInfo {

// Writes bytes as the file at a host path below the current folder, making missing
// folders. The file is written beside its name and put in place when complete, and
// no link is followed on the way.
bool WriteBelowCurrentFolder(const std::string& path, std::string_view bytes);

}  // namespace PackerInternalInfo
