#pragma once

#include <string>

// The address the package's link opens: only a web, mail or file-transfer address,
// never a file or program on this machine. An address that starts with "www." is a
// web address. Empty when the link is none of these.
std::u16string SafeLinkAddress(const std::u16string& link);
