#pragma once

#include <string>
#include <string_view>

namespace host {

// Text that came from a file, made safe to print, as ls shows names: control characters
// (C0 but line feed and tab, DEL, C1) and bytes that are no UTF-8 become backslash
// escapes ("\r", "\033", "\302\233"), so no text can move the cursor, retitle the
// terminal or hide what came before it. A carriage return that ends a line goes: the
// line ends anyway.
std::string ShowControls(std::string_view text);

}  // namespace host
