#pragma once

#include <string>
#include <string_view>

struct lua_State;

// How a configuration names the entries of a table by text, shared by the accessors and
// the table writer. Indexes are stack indexes of the interpreter.
class LuaConfigEntry {
 public:
  // The LuaConfig::LuaType code of the value at index.
  static int TypeOf(lua_State* L, int index);
  // Pushes the key that name stands for: the number of its leading digits when it starts
  // with one, else the text itself.
  static void PushKey(lua_State* L, const char* name);
  static double KeyNumber(std::string_view name);
  // "%.16g", the interpreter's number-to-text form, whatever the locale.
  static std::string NumberText(double value);
  // The name of the key at index, when PushKey of that name gives the same key back.
  static bool KeyText(lua_State* L, int index, std::string& name);
  // Advances name to the next addressable key of the table at tableIndex (absolute)
  // and reports its value's type; an empty name starts. False at the end, and when name
  // is no key of the table.
  static bool NextKey(lua_State* L, int tableIndex, std::string& name, int* valueType);
};
