#pragma once

#include <string>

// Windows shell links (.lnk files); only Windows implements this.
namespace host {

// The bytes of a shell link that starts target with the command line arguments in
// workingFolder, made by the system's shell link object; false when it cannot be
// made. The caller writes them where the link belongs.
bool MakeShellLink(const std::u16string& target, const std::u16string& arguments, const std::u16string& workingFolder,
                   std::string& bytes);

}  // namespace host
