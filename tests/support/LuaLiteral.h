#pragma once

#include <string>
#include <string_view>

// A text as a quoted Lua string: a Windows path holds backslashes, which Lua would read
// as escapes.
inline std::string LuaLiteral(std::string_view text) {
  std::string literal = "'";
  for (const char c : text) {
    if (c == '\\' || c == '\'') literal += '\\';
    literal += c;
  }
  return literal + "'";
}
