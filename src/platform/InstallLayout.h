#pragma once

#include <string>
#include <string_view>

// Where an installed copy of the programs keeps its data, and where a user's logs go
// when the working folder cannot take them.

// The data folder beside the program's folder in an installation (<prefix>/bin and
// <prefix>/share/parcelwright), ending in a separator; empty when there is none, as
// in a build tree.
std::string InstalledDataFolder(std::string_view programPath);

// The program's folder (parcelwright; Parcelwright on Windows) in the user's state
// folder (host::UserStateRoot), ending in a separator; empty when the system names none.
std::string UserStateFolder();
