/*
 * Checks what configuration scripts may do and how they are stopped when they do too much. Scripts
 * run through RunText or DoFile and reach files as Tool: paths, which ToolPath makes for files in
 * the fixture's folder. A refused script yields false and a log line, whereas a refused dofilepath
 * gives the script 0 and lets it go on. After failed runs ExpectUsable confirms that the same
 * LuaConfig can still be used, so a failure must also restore the Lua stack.
 */
#include <gtest/gtest.h>

#include <lua5.1/lua.hpp>

#include <filesystem>
#include <string>
#include <utility>

#include "config/LuaConfig.h"
#include "host/Process.h"
#include "LuaConfigTestSupport.h"
#include "support/CollidingLiterals.h"
#include "support/LuaLiteral.h"
#include "support/SystemSkips.h"

namespace {

using LuaConfigSandboxTest = LuaConfigFixture;

// The configuration still works after a run, and the current table is the globals table.
void ExpectUsable(LuaConfig& config) {
  // The one stack entry is the globals table. Anything more would be a leftover of the failed run
  // and would make the calls below work on the wrong value.
  EXPECT_EQ(lua_gettop(config.GetState()), 1);
  config.SetNumber("after", 42);
  double after = 0;
  EXPECT_TRUE(config.GetNumber("after", after));
  EXPECT_EQ(after, 42);
}

TEST_F(LuaConfigSandboxTest, LibrariesOutsideTheConfigurationAreUnreachable) {
  const std::string marker = m_folder / "marker";
  // The first attempts would create the marker file if they got through, so the check after the
  // loop catches a side effect even where the script was reported as failed.
  const std::string attempts[] = {
      "os.execute('touch " + marker + "')",
      "io.open(" + LuaLiteral(marker) + ", 'w')",
      "require('io')",
      "loadstring('x = 1')()",
      "load(function() return nil end)",
      "dofile(" + LuaLiteral(marker) + ")",
      "loadfile(" + LuaLiteral(marker) + ")",
      "getfenv(0).x = 1",
      "setfenv(1, {})",
      "setmetatable({}, {})",
      "getmetatable('').__index.rep('x', 9)",
      "rawset(_G, 'print', 5)",
      "_G.x = 1",
      "string.rep('x', 9)",
      "x = ('x'):rep(9)",
      "collectgarbage('stop')",
      "module('m')",
      "package.loaded.x = 1",
      "coroutine.create(tostring)",
      "newproxy()",
      "debug.sethook()",
      "pairs({})",
      "next({})",
      "error('x')",
      "pcall(tostring)",
      "math.floor(1)",
      "table.concat({})",
  };
  for (const std::string& script : attempts) {
    // A fresh configuration for each attempt, so that one script cannot influence the result of
    // the next.
    LuaConfig config("");
    EXPECT_FALSE(RunText(config, script)) << script;
    ExpectUsable(config);
  }
  EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST_F(LuaConfigSandboxTest, PrecompiledChunksAreRefused) {
  // A bare Lua state compiles the chunk, since the configuration under test only takes source
  // text.
  lua_State* plain = luaL_newstate();
  ASSERT_EQ(luaL_loadstring(plain, "compiled = 1"), 0);
  std::string chunk;
  // lua_dump hands over the chunk in pieces. The writer appends them to the string and returns 0,
  // which tells Lua to continue.
  lua_dump(
      plain,
      [](lua_State*, const void* p, size_t size, void* out) {
        static_cast<std::string*>(out)->append(static_cast<const char*>(p), size);
        return 0;
      },
      &chunk);
  lua_close(plain);
  // Compiled Lua chunks begin with the escape character, so this confirms that a binary chunk is
  // being tested and not text.
  ASSERT_EQ(chunk[0], '\x1b');

  EXPECT_FALSE(RunText(m_config, chunk));
  EXPECT_TRUE(Logged(m_log, "error: precompiled chunks are not accepted"));
  m_folder.Write("compiled.luac", chunk);
  EXPECT_FALSE(m_config.DoFile(ToolPath("compiled.luac").c_str()));
  // The script itself succeeds, because the refused file is only reported through the return
  // value. Starting r at -1 tells a stored 0 from a value that was never read.
  ASSERT_TRUE(RunText(m_config, "r = dofilepath(" + LuaLiteral(ToolPath("compiled.luac")) + ")"));
  double r = -1;
  EXPECT_TRUE(m_config.GetNumber("r", r));
  EXPECT_EQ(r, 0);
  EXPECT_EQ(m_config.GetType("compiled"), LuaConfig::LT_Nil);
}

TEST_F(LuaConfigSandboxTest, RunawayScriptsFailWithTheLoadError) {
  const struct {
    const char* script;
    // Each script must hit its own limit. Doubling 'x' reaches 16 MiB after 24 steps, and the next
    // step would make 32 MiB.
    const char* logged;
  } cases[] = {
      {"local function f() return 1 + f() end f()", "stack overflow"},
      {"while true do end", "script runs too long"},
      {"local s = 'x' while true do s = s .. s end", "script makes a string or table larger than 16 MiB"},
      {"local t = {} for i = 1, 1e9 do t[i] = i end", "script makes a string or table larger than 16 MiB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    // A sink for each case, so that a message from an earlier script cannot satisfy the search
    // below.
    ScopedSink<42> log;
    LuaConfig config("");
    EXPECT_FALSE(RunText(config, c.script));
    bool found = false;
    for (const std::string& line : log.Texts()) found = found || line.find(c.logged) != std::string::npos;
    EXPECT_TRUE(found);
    ExpectUsable(config);
  }
}

// Instructions on large strings are few but slow: a loop over copies of an 8 MiB string
// would pass the instruction limit only after days.
TEST_F(LuaConfigSandboxTest, SlowInstructionsStopAtTheTimeLimit) {
  // 23 doublings give 2 to the power of 23 characters, which is 8 MiB and below the size limit.
  // After that each concatenation copies the whole string and each tonumber has to read all of its
  // digits.
  const char* scripts[] = {
      "local s = 'x' for i = 1, 23 do s = s .. s end while true do local t = s .. 'y' end",
      "local s = '1' for i = 1, 23 do s = s .. s end while true do tonumber(s) end",
  };
  for (const char* script : scripts) {
    SCOPED_TRACE(script);
    ScopedSink<42> log;
    LuaConfig config("");
    const double start = host::ProcessorSeconds();
    EXPECT_FALSE(RunText(config, script));
    const double seconds = host::ProcessorSeconds() - start;
    // The lower bound shows that no other limit ended the script early, the upper one that a
    // single slow instruction delays the stop by less than a second. Processor time is measured,
    // so waiting for other programs does not count.
    EXPECT_GE(seconds, LuaConfig::kTimeLimit);
    EXPECT_LT(seconds, LuaConfig::kTimeLimit + 1);
    bool found = false;
    for (const std::string& line : log.Texts())
      found = found || line.find("script runs longer than 5 seconds") != std::string::npos;
    EXPECT_TRUE(found);
    ExpectUsable(config);
  }
}

// Processor seconds that DoFile of path takes, and whether it loaded.
std::pair<bool, double> TimedDoFile(LuaConfig& config, const std::string& path) {
  const double start = host::ProcessorSeconds();
  const bool loaded = config.DoFile(path.c_str());
  return {loaded, host::ProcessorSeconds() - start};
}

// The budget covers parsing, where a few hundred kilobytes of literals that collide in
// the interpreter's string hash cost seconds, while never running an instruction.
TEST_F(LuaConfigSandboxTest, ParsingStopsAtTheTimeLimit) {
  constexpr size_t kBytes = 560 << 10;
  constexpr double kBudget = 0.1;
  m_folder.Write("control.arciv", CollidingLiteralsProject(kBytes, false));
  m_folder.Write("colliding.arciv", CollidingLiteralsProject(kBytes, true));
  // The file is parsed while another script is already running, which checks that the budget also
  // holds for a nested parse.
  m_folder.Write("nested.arciv", "dofilepath(" + LuaLiteral(ToolPath("colliding.arciv")) + ") after = 1");

  // The fixture shows the fault: with the programs' budget the colliding file parses to
  // the end, many times slower than the control.
  LuaConfig control("");
  const auto [controlLoaded, controlSeconds] = TimedDoFile(control, ToolPath("control.arciv"));
  LuaConfig colliding("");
  const auto [collidingLoaded, collidingSeconds] = TimedDoFile(colliding, ToolPath("colliding.arciv"));
  ASSERT_TRUE(controlLoaded);
  ASSERT_TRUE(collidingLoaded);
  // Conditions for the cases below: the control has to fit into 0.1 seconds, and the colliding
  // file has to need more than 0.3. Otherwise the budget would not separate the two.
  ASSERT_LT(controlSeconds, kBudget);
  ASSERT_GT(collidingSeconds, kBudget * 3);

  const struct {
    const char* file;
    bool loads;
  } cases[] = {{"control.arciv", true}, {"colliding.arciv", false}, {"nested.arciv", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    ScopedSink<42> log;
    LuaConfig config("");
    config.SetTimeLimit(kBudget);
    const auto [loaded, seconds] = TimedDoFile(config, ToolPath(c.file));
    EXPECT_EQ(loaded, c.loads);
    // Stopping may overshoot the budget, but 0.2 seconds is still less than the 0.3 that a
    // complete parse was shown to exceed.
    EXPECT_LT(seconds, kBudget * 2);
    EXPECT_EQ(Logged(log, "script runs longer than 0.1 seconds"), !c.loads);
    // A refused parse runs nothing of the file.
    EXPECT_EQ(config.GetType("Archive") == LuaConfig::LT_Table, c.loads);
    ExpectUsable(config);
  }
}

TEST_F(LuaConfigSandboxTest, ScriptsReachFilesOnlyThroughAliases) {
  m_folder.Write("data.lua", "data = 1");
  // Read without blocking, and refused: it is no regular file. (Missing where there are no FIFOs.)
  if (!kOnWindows) m_folder.MakeFifo("fifo.lua");
  const std::string raw = m_folder / "data.lua";
  // The path to the same file is refused raw and accepted as a Tool: path. The long name comes to
  // 405 characters, and the doubled backslash leaves \0 for Lua to read, which puts a zero byte
  // inside the path. These cases give 0 and do not stop the script.
  const std::string script = "raw = dofilepath(" + LuaLiteral(raw) + ") rawExists = fileexist(" + LuaLiteral(raw) +
                             ") tool = fileexist(" + LuaLiteral(ToolPath("data.lua")) +
                             ") long = 'Tool:' for i = 1, 400 do long = long .. 'a' end " +
                             "longRun = dofilepath(long) longExists = fileexist(long) zero = fileexist('Tool:x\\0y') " +
                             "fifo = dofilepath(" + LuaLiteral(ToolPath("fifo.lua")) + ")";
  ASSERT_TRUE(RunText(m_config, script));
  const struct {
    const char* name;
    double value;
  } cases[] = {{"raw", 0},        {"rawExists", 0}, {"tool", 1}, {"longRun", 0},
               {"longExists", 0}, {"zero", 0},      {"fifo", 0}};
  for (const auto& c : cases) {
    double value = -1;
    EXPECT_TRUE(m_config.GetNumber(c.name, value)) << c.name;
    EXPECT_EQ(value, c.value) << c.name;
  }
  // The raw path gave 0, and this shows that the file was not run either.
  EXPECT_EQ(m_config.GetType("data"), LuaConfig::LT_Nil);
}

TEST_F(LuaConfigSandboxTest, FilesRunningThemselvesStopAtALimit) {
  const std::string self = ToolPath("self.lua");
  // The counter is a global that the nested runs share, and it is raised before the call, so it
  // ends as the number of runs that started. The outermost DoFile counts as one of them.
  m_folder.Write("self.lua", "depth = (depth or 0) + 1 dofilepath(" + LuaLiteral(self) + ")");
  EXPECT_TRUE(m_config.DoFile(self.c_str()));
  double depth = 0;
  EXPECT_TRUE(m_config.GetNumber("depth", depth));
  EXPECT_EQ(depth, LuaConfig::kMaxNestedRuns);
  EXPECT_TRUE(Logged(m_log, "error: files nested too deeply"));
}

TEST_F(LuaConfigSandboxTest, ForgedSelfIsRefused) {
  // Overwriting the global makes the script fail as a whole, unlike a refused path, which only
  // returns 0.
  EXPECT_FALSE(RunText(m_config, "_LuaConfig = 5 dofilepath('Tool:x')"));
  EXPECT_TRUE(Logged(m_log, "dofilepath missing self"));
}

}  // namespace
