/*
 * Checks that misuse of LuaConfig ends the process with a recognisable message instead of
 * returning an error. EXPECT_DEATH runs its statement in a child process and matches the message
 * against what that child writes to standard error, so the parent's configuration stays usable for
 * the next check.
 */
#include <gtest/gtest.h>

#include <lua5.1/lua.hpp>

#include <functional>

#include "config/LuaConfig.h"
#include "LuaConfigTestSupport.h"

namespace {

// No log sink here: reports of a dying program go to standard error.

TEST(LuaConfigDeathTest, OperationsOffATableStopTheProgram) {
  const struct {
    std::function<void(LuaConfig&)> operation;
    const char* message;
  } cases[] = {
      {[](LuaConfig& c) { c.PushTable("n"); }, "LUA -- incorrect use of PushTable/PopTable"},
      {[](LuaConfig& c) { c.PopTable(); }, "LUA -- incorrect use of PushTable/PopTable"},
      {[](LuaConfig& c) { c.AddTable("n"); }, "LUA -- addtable"},
      {[](LuaConfig& c) { c.GetType("n"); }, "LUA -- luaconfig"},
      {[](LuaConfig& c) {
         char out[8];
         c.GetString("n", out, sizeof out);
       },
       "LUA -- luaconfig"},
      {[](LuaConfig& c) {
         double out;
         c.GetNumber("n", out);
       },
       "LUA -- GetNumber"},
      {[](LuaConfig& c) { c.SetString("n", "x"); }, "LUA -- setstring"},
      {[](LuaConfig& c) { c.SetNumber("n", 1); }, "LUA -- setnumber"},
  };
  for (const auto& c : cases) {
    LuaConfig config("");
    config.SetNumber("n", 1);
    // PushTable accepts a name whose value is no table; it is the next operation that stops the
    // program.
    config.PushTable("n");  // the current value is now a number
    EXPECT_DEATH(c.operation(config), c.message);
  }
  // Popping the globals table is no better.
  LuaConfig config("");
  EXPECT_DEATH(config.PopTable(), "LUA -- incorrect use of PushTable/PopTable");
}

// lua_error with no protected call around it makes Lua call the state's panic function, which is
// where this message must come from.
TEST(LuaConfigDeathTest, ErrorOutsideAProtectedCallIsCritical) {
  LuaConfig config("");
  lua_State* L = config.GetState();
  EXPECT_DEATH(
      {
        lua_pushliteral(L, "unprotected");
        lua_error(L);
      },
      "Lua -- Critical error");
}

TEST(LuaConfigDeathTest, SetStringChecksItsValue) {
  LuaConfig config("");
  // One character above the limit, so the length check is what fires. The line break below trips a
  // separate check.
  const std::string tooLong(LuaConfig::kMaxSetString + 1, 'x');
  EXPECT_DEATH(config.SetString("s", tooLong.c_str()), "dbBreak");
  EXPECT_DEATH(config.SetString("s", "a\r\nb"), "strchr");
}

}  // namespace
