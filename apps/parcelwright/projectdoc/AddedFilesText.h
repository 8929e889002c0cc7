#pragma once

#include <string>
#include <vector>

// The message that names the files a command added and the reasons for those it left
// out, each list cut after a screenful; "No new files ..." when there
// is neither.
std::string AddedFilesText(const std::vector<std::string>& added, const std::vector<std::string>& leftOut);
