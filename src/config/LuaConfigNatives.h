#pragma once

struct lua_State;

// The native functions that every configuration chunk can call, and the rule that keeps
// functions in the globals. Each follows the interpreter's calling convention.
class LuaConfigNatives {
 public:
  // "function_set_error" (name, old value, new value): performs the assignment only
  // when the new value is a native function; anything else is refused silently.
  static int FunctionSetError(lua_State* L);
  // "_ALERT" (text): logs it with the configuration's name.
  static int Alert(lua_State* L);
  // "dofilepath" (path): runs a file named through a path alias; 1 on success, else 0.
  static int DoFilePath(lua_State* L);
  // "fileexist" (path): 1 when a path alias reports the file, else 0.
  static int FileExist(lua_State* L);
  // "_ERRORMESSAGE" (message): "error: ", the message and a stack traceback, passed to
  // "_ALERT"; returns the message. Also the message handler of every run.
  static int ErrorMessage(lua_State* L);
  // "print": its output goes nowhere.
  static int Print(lua_State* L);
  // Assignment to a global from a chunk (the __newindex of the chunks' environment).
  static int SetGlobal(lua_State* L);
};
