#pragma once

#include <string>

// This host has no registry: registry values are looked up in the ini file
// "parcelwright/registry.ini" under the user's config folder ($XDG_CONFIG_HOME, else
// ~/.config). The package's key is the section and the value name the key, both
// compared without case as the registry compares them; the root key plays no part.
// For example
//   [Software\Studio\Game]
//   InstallPath=/home/me/games/game
// A missing file counts as a missing value. Empty when there is no config folder.
std::string RegistryFilePath();
