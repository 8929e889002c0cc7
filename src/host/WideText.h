#pragma once

#include <string>
#include <string_view>

// Package texts are UTF-16; the host's narrow texts (paths, messages) are UTF-8.
namespace host {

// Unpaired surrogates become U+FFFD.
std::string ToNarrow(std::u16string_view text);
// Malformed UTF-8 sequences become U+FFFD.
std::u16string ToWide(std::string_view text);

}  // namespace host
