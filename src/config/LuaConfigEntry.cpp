/*
 * Translates between the text names of table entries and the interpreter's own keys, and steps
 * through a table by name. PushKey turns a name into a key; KeyText goes the other way and accepts
 * a key only when its name leads back to it. NextKey joins the two: it pushes the key of the
 * previous name, advances until KeyText accepts a key, and restores the stack height.
 */
#include "config/LuaConfigEntry.h"

#include <lua5.1/lua.hpp>

#include <charconv>
#include <cstring>

#include "config/LuaConfig.h"
#include "platform/Diag.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Runs inside a protected call: a key that is not in the table is an interpreter error.
int NextStep(lua_State* L) {
  lua_settop(L, 2);
  return lua_next(L, 1) != 0 ? 2 : 0;
}

// Replaces the key on top by the next key and its value; pops it at the end.
bool ProtectedNext(lua_State* L, int tableIndex) {
  lua_pushcfunction(L, NextStep);
  lua_insert(L, -2);
  // tableIndex has to be absolute: the function is already on the stack here, so a relative index
  // would hit another slot. The two inserts give the order function, table, key that lua_pcall
  // expects.
  lua_pushvalue(L, tableIndex);
  lua_insert(L, -2);
  if (lua_pcall(L, 2, 2, 0) != 0) {
    lua_pop(L, 1);
    return false;
  }
  // At the end NextStep returns nothing and lua_pcall fills both results with nil; a real key is
  // never nil.
  if (lua_isnil(L, -2)) {
    lua_pop(L, 2);
    return false;
  }
  return true;
}

}  // namespace

int LuaConfigEntry::TypeOf(lua_State* L, int index) {
  switch (lua_type(L, index)) {
    case LUA_TNONE:
    case LUA_TNIL: return LuaConfig::LT_Nil;
    case LUA_TNUMBER: return LuaConfig::LT_Number;
    case LUA_TSTRING: return LuaConfig::LT_String;
    case LUA_TTABLE: return LuaConfig::LT_Table;
    case LUA_TFUNCTION: return LuaConfig::LT_Function;
    default: return LuaConfig::LT_Userdata;
  }
}

void LuaConfigEntry::PushKey(lua_State* L, const char* name) {
  dbAssert(name && *name);
  if (IsDigit(name[0])) {
    lua_pushnumber(L, KeyNumber(name));
  } else {
    lua_pushstring(L, name);
  }
}

double LuaConfigEntry::KeyNumber(std::string_view name) {
  double number = 0;
  for (size_t i = 0; i < name.size() && IsDigit(name[i]); ++i) number = number * 10 + (name[i] - '0');
  return number;
}

std::string LuaConfigEntry::NumberText(double value) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 16);
  return std::string(text, result.ptr);
}

bool LuaConfigEntry::KeyText(lua_State* L, int index, std::string& name) {
  if (lua_type(L, index) == LUA_TSTRING) {
    size_t length = 0;
    const char* text = lua_tolstring(L, index, &length);
    // Names are C texts and a leading digit would address a number instead.
    if (length == 0 || IsDigit(text[0]) || std::memchr(text, '\0', length) != nullptr) return false;
    name.assign(text, length);
    return true;
  }
  if (lua_type(L, index) == LUA_TNUMBER) {
    const double number = lua_tonumber(L, index);
    std::string text = NumberText(number);
    // A key of 1.5 gives "1.5", which KeyNumber reads as 1, so it is refused; -1 fails on its sign
    // and 1e16 on its form "1e+16".
    if (!IsDigit(text.front()) || KeyNumber(text) != number) return false;
    name = std::move(text);
    return true;
  }
  return false;
}

bool LuaConfigEntry::NextKey(lua_State* L, int tableIndex, std::string& name, int* valueType) {
  const int top = lua_gettop(L);
  if (!lua_checkstack(L, 6)) return false;
  if (name.empty()) {
    lua_pushnil(L);
  } else {
    PushKey(L, name.c_str());
  }
  while (ProtectedNext(L, tableIndex)) {
    if (KeyText(L, -2, name)) {
      if (valueType != nullptr) *valueType = TypeOf(L, -1);
      lua_settop(L, top);
      return true;
    }
    // Drops the value only: the refused key stays as the starting point of the next step.
    lua_pop(L, 1);
  }
  lua_settop(L, top);
  return false;
}
