#pragma once

#include <string>

// A package may take its default destination from a registry value. This host has
// no registry: the value is looked up in the ini file "parcelwright/registry.ini"
// under the user's config folder ($XDG_CONFIG_HOME, else ~/.config). The package's
// key is the section and the value name the key, both compared without case as the
// registry compares them; the root key (HKEY_...) plays no part. For example
//   [Software\Studio\Game]
//   InstallPath=/home/me/games/game
// Values of more than 259 characters count as missing, as does the file.
std::string RegistryFilePath();
// The destination, or an empty text when there is none.
std::u16string ReadRegistryDestination(const std::u16string& key, const std::u16string& valueName);
