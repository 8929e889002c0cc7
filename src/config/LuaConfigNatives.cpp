/*
 * Implements the functions that chunks call and the error report of a run. SetGlobal and
 * FunctionSetError share AssignFunctionGlobal, which stores nothing but native functions.
 * DoFilePath finds its configuration through the "_LuaConfig" global and runs the nested file on
 * it; both file functions filter their argument through ScriptPath. ErrorMessage builds a
 * traceback and hands it to the function "_ALERT" holds at that moment.
 */
#include "config/LuaConfigNatives.h"

#include <lua5.1/lua.hpp>

#include <cstring>
#include <string>

#include "config/LuaConfig.h"
#include "filesystem/FilePath.h"
#include "platform/Diag.h"

// No C++ object may be alive across a call that can raise an interpreter error: the
// interpreter unwinds with longjmp.

namespace {

// Traceback lines kept at the top and at the bottom of a deep stack.
constexpr int kFirstLevels = 12;
constexpr int kLastLevels = 10;

// Assigns the value at valueIndex to the global named at nameIndex when it is a native function.
void AssignFunctionGlobal(lua_State* L, int nameIndex, int valueIndex) {
  if (lua_type(L, nameIndex) != LUA_TSTRING || !lua_iscfunction(L, valueIndex)) return;
  lua_pushvalue(L, nameIndex);
  lua_pushvalue(L, valueIndex);
  lua_rawset(L, LUA_GLOBALSINDEX);
}

// The path text of argument 1 when a script may reach it: named through an alias and
// short enough for the path aliases. Null otherwise.
const char* ScriptPath(lua_State* L) {
  // Argument 1 must be a string or a number, which both callers check first: for other types
  // lua_tolstring gives null and strchr would read through it.
  size_t length = 0;
  const char* path = lua_tolstring(L, 1, &length);
  const char* colon = std::strchr(path, ':');
  // Two characters at least before the colon: "data:a.lua" passes, "c:a.lua" with its drive letter
  // does not.
  const bool hasAlias = colon != nullptr && colon - path >= 2;
  if (length > FilePath::MAXPATH || std::strlen(path) != length || !hasAlias) return nullptr;
  return path;
}

// Number of stack levels above the running function.
int StackDepth(lua_State* L) {
  lua_Debug ar;
  int known = 0;
  int beyond = 1;
  // Doubles the probed level until one is missing, then halves the gap. With 5 levels, 1, 2 and 4
  // exist and 8 does not; then 6 is missing, 5 exists and is returned.
  while (lua_getstack(L, beyond, &ar)) {
    known = beyond;
    beyond *= 2;
  }
  while (beyond - known > 1) {
    const int middle = known + (beyond - known) / 2;
    if (lua_getstack(L, middle, &ar)) {
      known = middle;
    } else {
      beyond = middle;
    }
  }
  return known;
}

void AddLevel(lua_State* L, luaL_Buffer& text, int level) {
  lua_Debug ar;
  if (!lua_getstack(L, level, &ar) || !lua_getinfo(L, "Snl", &ar)) return;
  if (ar.currentline > 0) {
    lua_pushfstring(L, "\n\t%s:%d: in ", ar.short_src, ar.currentline);
  } else {
    lua_pushfstring(L, "\n\t%s: in ", ar.short_src);
  }
  luaL_addvalue(&text);
  if (ar.name != nullptr) {
    lua_pushfstring(L, "function '%s'", ar.name);
  } else if (*ar.what == 'm') {
    lua_pushliteral(L, "main chunk");
  } else if (*ar.what == 'C') {
    lua_pushliteral(L, "?");
  } else {
    lua_pushfstring(L, "function <%s:%d>", ar.short_src, ar.linedefined);
  }
  luaL_addvalue(&text);
}

}  // namespace

int LuaConfigNatives::FunctionSetError(lua_State* L) {
  AssignFunctionGlobal(L, 1, 3);
  return 0;
}

int LuaConfigNatives::Alert(lua_State* L) {
  const char* message = luaL_checkstring(L, 1);
  lua_getfield(L, LUA_GLOBALSINDEX, "_LuaConfigName");
  const char* name = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
  DiagPrint("LUA '%s' -- %s", name, message);
  return 0;
}

int LuaConfigNatives::DoFilePath(lua_State* L) {
  if (!lua_isstring(L, 1)) luaL_error(L, "dofilepath missing argument");
  lua_getfield(L, LUA_GLOBALSINDEX, "_LuaConfig");
  auto* self = static_cast<LuaConfig*>(lua_touserdata(L, -1));
  // lua_touserdata also answers for full userdata, hence the second test; luaL_error does not
  // return, so self is set below.
  if (self == nullptr || !lua_islightuserdata(L, -1)) luaL_error(L, "dofilepath missing self");
  const char* path = ScriptPath(L);
  bool done = false;
  if (path != nullptr) {
    done = self->DoFile(path);
  } else {
    dbWarning("lua_error: couldn't read file '%s'", lua_tostring(L, 1));
  }
  // Chunks have to compare the result with 1, since 0 counts as true in Lua.
  lua_pushnumber(L, done ? 1 : 0);
  return 1;
}

int LuaConfigNatives::FileExist(lua_State* L) {
  if (!lua_isstring(L, 1)) luaL_error(L, "fileexist missing argument");
  const char* path = ScriptPath(L);
  const bool exists = path != nullptr && FilePath::GetPathKind(path) == FilePath::PK_File;
  lua_pushnumber(L, exists ? 1 : 0);
  return 1;
}

int LuaConfigNatives::ErrorMessage(lua_State* L) {
  // Fixes the message at index 1, as nil if there was none, so that the finished text lands at
  // index 2 for the "_ALERT" call.
  lua_settop(L, 1);
  luaL_Buffer text;
  luaL_buffinit(L, &text);
  luaL_addstring(&text, "error: ");
  luaL_addstring(&text, lua_isstring(L, 1) ? lua_tostring(L, 1) : "(no message)");
  luaL_addstring(&text, "\nstack traceback:");
  const int depth = StackDepth(L);
  for (int level = 1; level <= depth; ++level) {
    // With 30 levels, 1 to 12 are written, then the dots, then 21 to 30. Up to 22 levels nothing
    // is left out.
    if (level == kFirstLevels + 1 && depth > kFirstLevels + kLastLevels) {
      luaL_addstring(&text, "\n\t...");
      level = depth - kLastLevels + 1;
    }
    AddLevel(L, text, level);
  }
  luaL_pushresult(&text);
  lua_getfield(L, LUA_GLOBALSINDEX, "_ALERT");
  if (lua_isfunction(L, -1)) {
    lua_pushvalue(L, 2);
    lua_call(L, 1, 0);
  }
  lua_settop(L, 1);
  return 1;
}

int LuaConfigNatives::Print(lua_State*) { return 0; }

int LuaConfigNatives::SetGlobal(lua_State* L) {
  lua_settop(L, 3);
  lua_pushvalue(L, 2);
  // The arguments are table, name and new value, so the present global lands at index 4. If it is
  // a function, assigning nil or a Lua function changes nothing.
  lua_rawget(L, LUA_GLOBALSINDEX);
  if (lua_isfunction(L, 4)) {
    AssignFunctionGlobal(L, 2, 3);
  } else {
    lua_pushvalue(L, 2);
    lua_pushvalue(L, 3);
    // Stores into the globals, not into the table at index 1. The name stays absent there, and
    // __newindex, which fires only for absent keys, also catches the next assignment.
    lua_rawset(L, LUA_GLOBALSINDEX);
  }
  return 0;
}
