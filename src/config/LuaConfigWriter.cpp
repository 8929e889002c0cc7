/*
 * Walks the globals depth first and writes them as Lua source. WriteGlobals starts WriteEntry with
 * an empty name, which stands for the globals table; WriteEntry writes one value and passes tables
 * to WriteEntries, which orders the keys and calls WriteEntry for each one it writes. The table
 * being listed stays on top of the interpreter stack meanwhile, and m_open holds the chain of
 * tables being written. All text leaves through Put, which remembers the first failure.
 */
#include "config/LuaConfigWriter.h"

#include <lua5.1/lua.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "config/LuaConfig.h"
#include "config/LuaConfigEntry.h"
#include "filesystem/ByteStream.h"
#include "platform/Diag.h"

namespace {

bool StartsWithDigit(const std::string& name) { return name.front() >= '0' && name.front() <= '9'; }

// Globals of the configuration itself and of libraries, never part of the written state.
bool Skipped(const std::string& name, int type) {
  struct Skip {
    const char* name;
    int type;
  };
  static constexpr Skip kSkips[] = {
      {"_LuaConfig", LuaConfig::LT_String}, {"_LuaConfigName", LuaConfig::LT_String},
      {"_tagTable", LuaConfig::LT_Table},   {"_VERSION", LuaConfig::LT_String},
      {"PI", LuaConfig::LT_Number},
  };
  for (const Skip& skip : kSkips) {
    // Name and type must both match: a "PI" that holds a table is still written.
    if (name == skip.name && type == skip.type) return true;
  }
  return name.starts_with("_LIBReg_") && type == LuaConfig::LT_Number;
}

bool IsIdentifier(const std::string& name) {
  static constexpr std::string_view kReserved[] = {"and",   "break", "do",     "else", "elseif", "end",
                                                   "false", "for",   "function", "if", "in",     "local",
                                                   "nil",   "not",   "or",     "repeat", "return", "then",
                                                   "true",  "until", "while"};
  auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
  if (!letter(name.front())) return false;
  for (const char c : name) {
    if (!letter(c) && !(c >= '0' && c <= '9')) return false;
  }
  // A reserved word has the form of a name, but "end = 1" would not parse; as a table field it is
  // written ["end"] instead.
  return std::find(std::begin(kReserved), std::end(kReserved), name) == std::end(kReserved);
}

bool Holds(std::string_view text, std::string_view chars) {
  return text.find_first_of(chars) != std::string_view::npos;
}

std::string Escaped(const std::string& value) {
  std::string literal = "\"";
  for (const char c : value) {
    switch (c) {
      case '\\': literal += "\\\\"; break;
      case '"': literal += "\\\""; break;
      case '\n': literal += "\\n"; break;
      case '\r': literal += "\\r"; break;
      // Three digits, because a shorter escape would absorb a digit that follows: a zero byte
      // before "1" becomes \0001, read back as the zero byte and "1".
      case '\0': literal += "\\000"; break;
      default: literal += c;
    }
  }
  return literal + '"';
}

}  // namespace

LuaConfigWriter::LuaConfigWriter(lua_State* L, ByteStream& stream, bool indent)
    : m_state(L), m_stream(stream), m_indent(indent) {}

bool LuaConfigWriter::WriteGlobals() {
  WriteEntry("", 0, false);
  return !m_failed;
}

std::string LuaConfigWriter::StringLiteral(const std::string& value) {
  using namespace std::literals;
  // Line ends and zero bytes end a quoted text; brackets cannot hold a carriage return
  // or a zero byte, drop a leading line feed and end at the first "]]".
  const bool plain = !Holds(value, "\\\"\n\r\0"sv);
  if (plain) return '"' + value + '"';
  // The first test also proves value is not empty, so front and back are valid. A final "]" would
  // join the closing brackets and end the text one character early; Lua 5.1 refuses a nested "[[".
  // So C:\a is written as [[C:\a]], while a\] falls through to the escapes.
  const bool bracketsKeepIt = Holds(value, "\\\"") && !Holds(value, "\r\0"sv) && value.front() != '\n' &&
                              value.back() != ']' && value.find("]]") == std::string::npos &&
                              value.find("[[") == std::string::npos;
  if (bracketsKeepIt) return "[[" + value + "]]";
  return Escaped(value);
}

void LuaConfigWriter::WriteEntry(const std::string& name, int level, bool explicitIndex) {
  lua_State* L = m_state;
  const int top = lua_gettop(L);
  if (!lua_checkstack(L, 8)) return;
  int type = LuaConfig::LT_Table;
  if (name.empty()) {
    lua_pushvalue(L, LUA_GLOBALSINDEX);
  } else {
    LuaConfigEntry::PushKey(L, name.c_str());
    // Needs the parent table on top of the stack on entry, just below the pushed key. The raw read
    // keeps metamethods out.
    lua_rawget(L, -2);
    type = LuaConfigEntry::TypeOf(L, -1);
  }
  const bool writable = type == LuaConfig::LT_Number || type == LuaConfig::LT_String || type == LuaConfig::LT_Table;
  // Decided before any output, so a function or boolean leaves no dangling "name = " behind.
  if (!writable || (!name.empty() && Skipped(name, type))) {
    lua_settop(L, top);
    return;
  }
  if (type == LuaConfig::LT_Table) {
    const void* table = lua_topointer(L, -1);
    // Only enclosing tables count as open. A table reached from two siblings is written out twice,
    // while one that contains itself is cut off with a warning. The globals table takes one place
    // of kMaxDepth.
    if (std::find(m_open.begin(), m_open.end(), table) != m_open.end() || int(m_open.size()) >= kMaxDepth) {
      dbWarning("LUA -- table '%s' not written: it is inside itself or nested too deeply", name.c_str());
      lua_settop(L, top);
      return;
    }
  }

  const std::string indentation = Indentation(level);
  if (!name.empty()) {
    if (!StartsWithDigit(name)) {
      Put(indentation + (IsIdentifier(name) ? name : '[' + StringLiteral(name) + ']') + " = ");
    } else if (explicitIndex) {
      Put(indentation + '[' + name + "] = ");
    } else {
      Put(indentation);
    }
  }
  if (type == LuaConfig::LT_Number) {
    WriteNumber(lua_tonumber(L, -1));
  } else if (type == LuaConfig::LT_String) {
    size_t length = 0;
    const char* text = lua_tolstring(L, -1, &length);
    Put(StringLiteral(std::string(text, length)));
  } else {
    m_open.push_back(lua_topointer(L, -1));
    if (!name.empty()) Put("{\n");
    WriteEntries(level, name.empty());
    if (!name.empty()) Put(indentation + '}');
    m_open.pop_back();
  }
  // Level 0 holds statements, ended by the line break alone. Deeper entries are constructor fields
  // and need the comma, which Lua also accepts after the last one.
  Put(level > 0 ? ",\n" : "\n");
  lua_settop(L, top);
}

void LuaConfigWriter::WriteEntries(int level, bool globals) {
  lua_State* L = m_state;
  const int table = lua_gettop(L);
  const int entryLevel = globals ? 0 : level + 1;
  // Names are gathered before anything is written, because the layout and the sorting below depend
  // on them.
  std::vector<std::string> keys;
  std::string key;
  while (LuaConfigEntry::NextKey(L, table, key, nullptr)) keys.push_back(key);
  if (keys.empty()) return;
  if (globals) {
    // A chunk assigns globals by name only.
    for (const std::string& name : keys) {
      if (IsIdentifier(name)) {
        WriteEntry(name, entryLevel, false);
      } else {
        dbWarning("LUA -- global '%s' not written: not a name", name.c_str());
      }
    }
    return;
  }
  // The first key the traversal yields decides the layout: a name there keeps the traversal order,
  // a number leads to the sorted list below.
  if (!StartsWithDigit(keys.front())) {
    // A record; a numeric key among its names keeps its index.
    for (const std::string& name : keys) WriteEntry(name, entryLevel, true);
    return;
  }
  std::vector<double> indexes;
  std::vector<std::string> names;
  for (const std::string& name : keys) {
    if (StartsWithDigit(name)) {
      indexes.push_back(LuaConfigEntry::KeyNumber(name));
    } else {
      names.push_back(name);
    }
  }
  std::sort(indexes.begin(), indexes.end());
  bool sequence = true;
  // Indexes 1, 2, 3 form a sequence and are written without their index; 1, 3 or 0, 1 do not, and
  // then every number gets its own, such as "[3] = ".
  for (size_t i = 0; i < indexes.size(); ++i) sequence = sequence && indexes[i] == double(i + 1);
  for (const double index : indexes) WriteEntry(LuaConfigEntry::NumberText(index), entryLevel, !sequence);
  for (const std::string& name : names) WriteEntry(name, entryLevel, true);
}

void LuaConfigWriter::WriteNumber(double value) {
  // Written as expressions that read back to the same value.
  if (std::isnan(value)) return Put("0/0");
  if (std::isinf(value)) return Put(value > 0 ? "1/0" : "-1/0");
  // Room for the largest double, which takes 309 digits and a sign in "%0.0f".
  char text[512];
  std::snprintf(text, sizeof text, std::floor(value) == value ? "%0.0f" : "%0.5f", value);
  Put(text);
}

std::string LuaConfigWriter::Indentation(int level) const {
  // Two spaces a level: level 3 gives 6, and from level 127 on the width stays at 254.
  return m_indent ? std::string(std::min(2 * level, kMaxIndent), ' ') : std::string();
}

void LuaConfigWriter::Put(const std::string& text) {
  // After a failure the walk still runs to its end, but each further Put does nothing and
  // WriteGlobals returns false.
  if (!m_failed && !m_stream.WriteText(text, false)) m_failed = true;
}
