/*
 * Feeds Lua text and files to a LuaConfig and checks what its getters, setters, key walk, file
 * runs and writer give back. The fixture supplies a configuration with an empty name, a temporary
 * folder reached through the alias Tool, and a log sink whose lines the tests search. A typical
 * test runs a chunk with RunText, then reads globals by name, or enters a table with PushTable and
 * leaves it with PopTable. Pushes and pops must pair up, so several tests end by checking that the
 * Lua stack is back to one slot.
 */
#include "config/LuaConfig.h"

#include <gtest/gtest.h>

#include <lua5.1/lua.hpp>

#include <algorithm>
#include <clocale>
#include <cstring>
#include <set>
#include <string>

#include "LuaConfigTestSupport.h"
#include "support/LuaLiteral.h"

namespace {

using LuaConfigTest = LuaConfigFixture;

TEST_F(LuaConfigTest, GetTypeReportsTheConfigurationCodes) {
  ASSERT_TRUE(RunText(m_config, "n = 5 s = 'x' t = {} f = tostring g = function() end b = true"));
  // A boolean has no code of its own and comes back as LT_Userdata, while a name that was never
  // assigned gives LT_Nil. The chunk does not set _LuaConfig, so that global comes from the
  // configuration itself.
  const struct {
    const char* name;
    int type;
  } cases[] = {{"n", LuaConfig::LT_Number},   {"s", LuaConfig::LT_String},     {"t", LuaConfig::LT_Table},
               {"f", LuaConfig::LT_Function}, {"g", LuaConfig::LT_Function},   {"missing", LuaConfig::LT_Nil},
               {"b", LuaConfig::LT_Userdata}, {"_LuaConfig", LuaConfig::LT_Userdata}};
  for (const auto& c : cases) EXPECT_EQ(m_config.GetType(c.name), c.type) << c.name;
  // The stack holds one slot when no table is pushed. A lookup that left its value behind would
  // raise this count and shift the calls after it.
  EXPECT_EQ(lua_gettop(m_config.GetState()), 1);
}

TEST_F(LuaConfigTest, ReadsTextsAndNumbers) {
  ASSERT_TRUE(RunText(m_config, "five = 5 third = 1/3 big = 1e20 neg = -2.5 twelve = '12' word = 'abc' t = {}"));
  // The text of 1/3 carries 16 significant digits, more than the 14 that stock Lua 5.1 prints with
  // its own number format.
  const struct {
    const char* name;
    const char* text;
  } texts[] = {{"five", "5"}, {"third", "0.3333333333333333"}, {"big", "1e+20"}, {"neg", "-2.5"}, {"word", "abc"}};
  for (const auto& c : texts) {
    char out[64];
    ASSERT_TRUE(m_config.GetString(c.name, out, sizeof out)) << c.name;
    EXPECT_STREQ(out, c.text);
  }
  // A refused read must leave the buffer alone, so it starts with a text that neither lookup could
  // produce.
  char out[64] = "untouched";
  EXPECT_FALSE(m_config.GetString("t", out, sizeof out));
  EXPECT_FALSE(m_config.GetString("missing", out, sizeof out));
  EXPECT_STREQ(out, "untouched");

  double number = 0;
  // A text made of digits converts to a number, so '12' reads as 12, while 'abc' and a table are
  // refused.
  EXPECT_TRUE(m_config.GetNumber("twelve", number));
  EXPECT_EQ(number, 12);
  EXPECT_TRUE(m_config.GetNumber("neg", number));
  EXPECT_EQ(number, -2.5);
  EXPECT_FALSE(m_config.GetNumber("word", number));
  EXPECT_FALSE(m_config.GetNumber("t", number));
}

TEST_F(LuaConfigTest, TextThatDoesNotFitIsRefusedWithoutOverrun) {
  ASSERT_TRUE(RunText(m_config, "fits = '123456789012345' full = '1234567890123456'"));
  // The buffer has 20 bytes but the calls are told 16, which leaves four bytes behind the limit
  // where an overrun would show.
  char out[20];
  std::memset(out, '#', sizeof out);
  // Fifteen characters and the terminating zero fill the 16 bytes exactly.
  EXPECT_TRUE(m_config.GetString("fits", out, 16));
  EXPECT_STREQ(out, "123456789012345");
  std::memset(out, '#', sizeof out);
  // Sixteen characters would need 17 bytes. The text is refused whole, not cut, and the comparison
  // over all 20 bytes shows that not even a part of it was copied.
  EXPECT_FALSE(m_config.GetString("full", out, 16));
  EXPECT_EQ(std::string(out, sizeof out), std::string(sizeof out, '#'));
  EXPECT_TRUE(Logged(m_log, "Error - result string too long to store in out variable"));
}

TEST_F(LuaConfigTest, NamesStartingWithADigitAddressNumbers) {
  ASSERT_TRUE(RunText(m_config,
                      "t = { [0] = { v = 'number 0' }, x0 = { v = 'text x0' }, [12] = 'twelve', ['12'] = 'text' }"));
  m_config.PushTable("t");
  char out[32];
  // The name "12" starts with a digit, so it reaches the number key 12 and not the text key '12'
  // that stands beside it in the table.
  EXPECT_TRUE(m_config.GetString("12", out, sizeof out));
  EXPECT_STREQ(out, "twelve");
  // Only the leading digits count: "12abc" is taken as 12 and finds the same entry.
  EXPECT_TRUE(m_config.GetString("12abc", out, sizeof out));
  EXPECT_STREQ(out, "twelve");
  // PushTable reads names by the same rule, so "0" enters t[0]. Below, "x0" starts with a letter
  // and stays a text key.
  m_config.PushTable("0");
  EXPECT_TRUE(m_config.GetString("v", out, sizeof out));
  EXPECT_STREQ(out, "number 0");
  m_config.PopTable();
  m_config.PushTable("x0");
  EXPECT_TRUE(m_config.GetString("v", out, sizeof out));
  EXPECT_STREQ(out, "text x0");
  m_config.PopTable();
  m_config.PopTable();
  EXPECT_EQ(lua_gettop(m_config.GetState()), 1);
}

TEST_F(LuaConfigTest, SettersAssignAndAddTableReplaces) {
  m_config.SetString("x", "text");
  // AddTable throws away the text already held by x and makes the new table the current one, so
  // the two setters that follow write inside it until PopTable.
  m_config.AddTable("x");
  m_config.SetNumber("0", 7);
  m_config.SetString("name", "inner");
  m_config.PopTable();
  EXPECT_EQ(m_config.GetType("x"), LuaConfig::LT_Table);
  // Reading through a script shows the real key types: x[0] finds the 7 only if SetNumber stored
  // it under the number 0 and not under the text '0'.
  ASSERT_TRUE(RunText(m_config, "seven = x[0] name = x.name"));
  double seven = 0;
  EXPECT_TRUE(m_config.GetNumber("seven", seven));
  EXPECT_EQ(seven, 7);
  char out[16];
  EXPECT_TRUE(m_config.GetString("name", out, sizeof out));
  EXPECT_STREQ(out, "inner");
}

// Keys as GetNextKey hands them out, with their value types.
std::set<std::pair<std::string, int>> AllKeys(LuaConfig& config, size_t keySize) {
  std::set<std::pair<std::string, int>> keys;
  std::string key(keySize, '\0');
  int type = -1;
  // The buffer is input and output at once. An empty text starts the walk, and the key left there
  // by one call is the place from which the next call goes on, so the buffer must not be changed
  // in between.
  while (config.GetNextKey(key.data(), keySize, &type)) {
    if (!keys.insert({key.c_str(), type}).second) break;  // a key twice would loop forever
  }
  return keys;
}

TEST_F(LuaConfigTest, GetNextKeyHandsOutEveryAddressableKeyOnce) {
  ASSERT_TRUE(RunText(m_config, "t = { [0] = {}, [1] = 'one', [2] = 2, [4294967295] = 0, x = 'ex' }"));
  m_config.PushTable("t");
  // The expected keys form a set because Lua promises no order when a table is walked. The largest
  // number key, 4294967295, must come out in plain digits so that it can be used as a name again.
  const std::set<std::pair<std::string, int>> expected = {{"0", LuaConfig::LT_Table},
                                                          {"1", LuaConfig::LT_String},
                                                          {"2", LuaConfig::LT_Number},
                                                          {"4294967295", LuaConfig::LT_Number},
                                                          {"x", LuaConfig::LT_String}};
  EXPECT_EQ(AllKeys(m_config, 256), expected);
  m_config.PopTable();

  char key[8] = "";
  m_config.AddTable("empty");
  // An empty table ends the walk at the first call, and the type pointer may be null when the
  // caller does not want the type.
  EXPECT_FALSE(m_config.GetNextKey(key, sizeof key, nullptr));
  m_config.PopTable();
}

TEST_F(LuaConfigTest, GetNextKeyPassesOverKeysNoNameReaches) {
  // "1x" would address 1 and 2.5 would address 2: handing them out could loop forever.
  ASSERT_TRUE(RunText(m_config,
                      "long = 'k' for i = 1, 300 do long = long .. 'k' end "
                      "t = { 'one', 'two', ['1x'] = 1, [2.5] = 2, [-1] = 3, [true] = 4, [''] = 5, [{}] = 6, "
                      "[1e300] = 7, [long] = 8, name = 9 }"));
  // The key held in long has 301 characters, one plus the 300 added by the loop. It cannot fit in
  // the 256 bytes given below, so it is passed over with a logged error and the walk still reaches
  // the other keys.
  m_config.PushTable("t");
  const std::set<std::pair<std::string, int>> expected = {
      {"1", LuaConfig::LT_String}, {"2", LuaConfig::LT_String}, {"name", LuaConfig::LT_Number}};
  EXPECT_EQ(AllKeys(m_config, 256), expected);
  EXPECT_TRUE(Logged(m_log, "Error - result string too long to store in out variable"));
  char stranger[8] = "99";
  // A starting key that the table does not hold ends the walk instead of beginning it anew.
  EXPECT_FALSE(m_config.GetNextKey(stranger, sizeof stranger, nullptr));
  m_config.PopTable();
  EXPECT_EQ(lua_gettop(m_config.GetState()), 1);
}

TEST_F(LuaConfigTest, DoFileRunsFilesOfEverySize) {
  // The value 9000 is set only by the last line, which starts after 9008 bytes, so reading it back
  // later proves that the file ran to its end and not just its first part.
  const std::string big = "big = 0\n" + std::string(9000, '\n') + "big = 9000\n";
  const struct {
    const char* file;
    std::string text;
    const char* global;
  } cases[] = {{"small.lua", "small = 1", "small"},
               {"big.lua", big, "big"},
               {"exactly 8192 bytes.lua", std::string(8189, ' ') + "x=1", "x"}};
  // In the file of 8192 bytes, 8189 spaces and the three characters of "x=1", the last byte is the
  // digit. Losing it would leave "x=", which does not compile.
  for (const auto& c : cases) {
    m_folder.Write(c.file, c.text);
    EXPECT_TRUE(m_config.DoFile(ToolPath(c.file).c_str())) << c.file;
    EXPECT_EQ(m_config.GetType(c.global), LuaConfig::LT_Number) << c.file;
  }
  double value = 0;
  EXPECT_TRUE(m_config.GetNumber("big", value));
  EXPECT_EQ(value, 9000);
  m_folder.Write("empty.lua", "");
  EXPECT_TRUE(m_config.DoFile(ToolPath("empty.lua").c_str()));
  // No run above may log anything, and that includes the empty file, which counts as a success.
  EXPECT_TRUE(m_log.Texts().empty());
}

TEST_F(LuaConfigTest, DoFileNamesTheConfigurationAfterItsFirstFile) {
  m_folder.Write("a.lua", "a = 1");
  m_folder.Write("b.lua", "b = 1");
  // The fixture makes the configuration with an empty name. The first file run fills it in and the
  // second leaves it alone.
  EXPECT_EQ(m_config.GetName(), "");
  ASSERT_TRUE(m_config.DoFile(ToolPath("a.lua").c_str()));
  ASSERT_TRUE(m_config.DoFile(ToolPath("b.lua").c_str()));
  EXPECT_EQ(m_config.GetName(), ToolPath("a.lua"));

  // A name given to the constructor is kept when a file runs.
  LuaConfig named("settings");
  ASSERT_TRUE(named.DoFile(ToolPath("a.lua").c_str()));
  EXPECT_EQ(named.GetName(), "settings");
}

TEST_F(LuaConfigTest, DoFileFailsWithAWarning) {
  const std::string missing = ToolPath("missing.lua");
  EXPECT_FALSE(m_config.DoFile(missing.c_str()));
  EXPECT_TRUE(Logged(m_log, "lua_error: couldn't read file '" + missing + "'"));
  // A name of 400 letters must fail as well. Only the result is checked here, not the log.
  const std::string tooLong = "Tool:" + std::string(400, 'a');
  EXPECT_FALSE(m_config.DoFile(tooLong.c_str()));
}

TEST_F(LuaConfigTest, ErrorsAreLoggedWithATraceback) {
  m_folder.Write("bad.lua", "a = 1\nlocal function f(x) return x.y end\nf(nil)\nb = 2\n");
  EXPECT_FALSE(m_config.DoFile(ToolPath("bad.lua").c_str()));
  // The chunk has an empty name, hence [string ""] in the messages of Lua. Only this prefix tells
  // the reader which file failed, and it uses the configuration's name, which DoFile took from
  // bad.lua.
  const std::string prefix = "LUA '" + ToolPath("bad.lua") + "' -- error: ";
  EXPECT_TRUE(Logged(m_log, prefix + "[string \"\"]:2: attempt to index local 'x' (a nil value)"));
  EXPECT_TRUE(Logged(m_log, "stack traceback:\n\t[string \"\"]:2: in function 'f'"));
  EXPECT_TRUE(Logged(m_log, "[string \"\"]:3: in main chunk"));
  // What ran before the error stays.
  EXPECT_EQ(m_config.GetType("a"), LuaConfig::LT_Number);
  EXPECT_EQ(m_config.GetType("b"), LuaConfig::LT_Nil);

  // A text that does not compile fails before any of it runs, and is logged in the same form.
  EXPECT_FALSE(RunText(m_config, "x = = 1"));
  EXPECT_TRUE(Logged(m_log, "-- error: [string \"\"]:1: unexpected symbol near '='"));
}

TEST_F(LuaConfigTest, ResultsOfAChunkLeaveTheCurrentTable) {
  ASSERT_TRUE(RunText(m_config, "t = { v = 1 } return 1, 2, 3"));
  // The three returned values must be dropped. Left on the stack, they would lie above the current
  // table, and the PushTable below would look for t in the wrong place.
  EXPECT_EQ(lua_gettop(m_config.GetState()), 1);
  m_config.PushTable("t");
  EXPECT_EQ(m_config.GetType("v"), LuaConfig::LT_Number);
  m_config.PopTable();
}

TEST_F(LuaConfigTest, RegisteredFunctionsWork) {
  m_folder.Write("inner.lua", "inner = 'ran'");
  m_folder.Write("file.txt", "x");
  m_folder.MakeFolder("folder");
  const std::string script =
      "ran = dofilepath(" + LuaLiteral(ToolPath("inner.lua")) + ") missing = dofilepath(" +
      LuaLiteral(ToolPath("none.lua")) + ") file = fileexist(" + LuaLiteral(ToolPath("file.txt")) +
      ") folder = fileexist(" + LuaLiteral(ToolPath("folder")) + ") none = fileexist(" +
      LuaLiteral(ToolPath("none.txt")) + ") _ALERT('hello') num = tonumber('2.5') text = tostring(5)";
  ASSERT_TRUE(RunText(m_config, script));
  // Both functions answer with 1 or 0, read here as text. A file that cannot be run gives 0
  // without stopping the script, so the assignments after it still happen. For fileexist a folder
  // does not count as a file.
  const struct {
    const char* name;
    const char* value;
  } cases[] = {{"ran", "1"},    {"missing", "0"}, {"inner", "ran"}, {"file", "1"},
               {"folder", "0"}, {"none", "0"},    {"num", "2.5"},   {"text", "5"}};
  for (const auto& c : cases) {
    char out[16] = "";
    EXPECT_TRUE(m_config.GetString(c.name, out, sizeof out)) << c.name;
    EXPECT_STREQ(out, c.value) << c.name;
  }
  // The first dofilepath named the configuration.
  EXPECT_TRUE(Logged(m_log, "LUA '" + ToolPath("inner.lua") + "' -- hello"));

  // A call without a usable argument raises an error that ends the chunk, unlike a missing file,
  // which only gives 0.
  for (const char* call : {"dofilepath()", "dofilepath({})", "fileexist()", "_ALERT()"}) {
    EXPECT_FALSE(RunText(m_config, call)) << call;
  }
  EXPECT_TRUE(Logged(m_log, "dofilepath missing argument"));
  EXPECT_TRUE(Logged(m_log, "fileexist missing argument"));
}

TEST_F(LuaConfigTest, PrintWritesNothing) {
  // The stock print writes to standard output, so both streams are captured in addition to
  // checking the log.
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_TRUE(RunText(m_config, "print('hello', 1, {})"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_TRUE(m_log.Texts().empty());
}

int Twice(lua_State* L) {
  // luaL_checknumber raises a Lua error when the argument is not a number. The returned 1 tells
  // Lua how many of the pushed values are results.
  lua_pushnumber(L, 2 * luaL_checknumber(L, 1));
  return 1;
}

TEST_F(LuaConfigTest, RegisterFunctionMakesANativeGlobal) {
  m_config.RegisterFunction("twice", Twice);
  m_config.RegisterFunction("print", Twice);  // a native function may replace a function
  ASSERT_TRUE(RunText(m_config, "a = twice(4) b = print(5)"));
  double a = 0;
  double b = 0;
  EXPECT_TRUE(m_config.GetNumber("a", a));
  EXPECT_TRUE(m_config.GetNumber("b", b));
  EXPECT_EQ(a, 8);
  EXPECT_EQ(b, 10);
}

TEST_F(LuaConfigTest, GlobalsHoldingFunctionsKeepThem) {
  // This file is run at the end of the test and tries to overwrite a built-in function from within
  // dofilepath.
  m_folder.Write("inner.lua", "tonumber = 1");
  // A global that holds a function keeps it when a script assigns a plain value or a Lua function,
  // and the chunk still succeeds. A native function may take its place, as print = tostring shows,
  // and globals with other values change freely, even after being set to nil.
  const struct {
    const char* script;
    const char* check;  // a script whose global "r" must be the text "ok"
  } cases[] = {
      {"print = 5", "r = type == nil and 'ok'"},  // no type(); only that the run goes on
      {"print = 5", "r = print('x') == nil and 'ok'"},
      {"function tostring() return 'replaced' end", "r = tostring(1) == '1' and 'ok'"},
      {"f = function() return 'ok' end f = 3", "r = f()"},
      {"print = tostring", "r = print(1) == '1' and 'ok'"},
      {"fresh = 'ok'", "r = fresh"},
      {"_LuaConfigName = 'ok'", "r = _LuaConfigName"},
      {"x = 1 x = nil x = 'ok'", "r = x"},
  };
  for (const auto& c : cases) {
    // Each case gets its own configuration, since the globals changed by one script would
    // otherwise reach the next case.
    LuaConfig config("");
    EXPECT_TRUE(RunText(config, c.script)) << c.script;
    ASSERT_TRUE(RunText(config, c.check)) << c.check;
    char out[8] = "";
    // When the condition in a check fails, "and" gives false instead of 'ok', so r does not hold
    // the expected text.
    EXPECT_TRUE(config.GetString("r", out, sizeof out)) << c.script;
    EXPECT_STREQ(out, "ok") << c.script;
  }
  // Chunks run by dofilepath obey the same rule.
  ASSERT_TRUE(RunText(m_config, "dofilepath(" + LuaLiteral(ToolPath("inner.lua")) + ")"));
  EXPECT_EQ(m_config.GetType("tonumber"), LuaConfig::LT_Function);
  EXPECT_TRUE(m_log.Texts().empty());
}

// Switches to an installed locale with a decimal comma; false when there is none.
bool UseCommaLocale() {
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"}) {
    // A null result means that the locale is not installed and the current one stays in force, so
    // the next name can be tried.
    if (std::setlocale(LC_ALL, name) != nullptr) return true;
  }
  return false;
}

TEST_F(LuaConfigTest, NumbersIgnoreTheUserLocale) {
  if (!UseCommaLocale()) GTEST_SKIP() << "no locale with a decimal comma installed";
  // Each assignment takes another way between text and number: the source text, tonumber,
  // arithmetic on a text, and joining a number to a text. With a decimal comma in force, C library
  // conversions would stop at the point or print a comma.
  const bool run = RunText(m_config, "x = 2.5 y = tonumber('0.5') z = '1.5' + 1 w = 0.25 .. ''");
  m_config.SetString("s", "3.5");
  double s = 0;
  const bool readS = m_config.GetNumber("s", s);
  const std::string written = WriteAllText(m_config, false);
  // The locale belongs to the whole process. It is put back before the first assertion, because a
  // failed ASSERT leaves the test at once and later tests would run with the comma.
  std::setlocale(LC_ALL, "C");
  ASSERT_TRUE(run);
  EXPECT_TRUE(readS);
  EXPECT_EQ(s, 3.5);
  EXPECT_NE(written.find("x = 2.50000"), std::string::npos);
  EXPECT_NE(written.find("y = 0.50000"), std::string::npos);
  EXPECT_NE(written.find("z = 2.50000"), std::string::npos);
  EXPECT_NE(written.find("w = \"0.25\""), std::string::npos);
}

TEST_F(LuaConfigTest, OpenWriteFailsWithAWarning) {
  m_folder.Write("blocker", "a file where a folder should be");
  // The path goes through "blocker", which is a file, so no folder can be made there and the open
  // must fail.
  const std::string path = ToolPath("blocker/out.lua");
  EXPECT_FALSE(m_config.OpenWrite(path.c_str()));
  EXPECT_TRUE(Logged(m_log, "Lua file (" + path + ") could not be opened!"));
  // Nothing stays open: a second write can start.
  EXPECT_TRUE(m_config.OpenWrite(ToolPath("out.lua").c_str()));
  EXPECT_TRUE(m_config.WriteAll(true));
  m_config.CloseWrite();
}

// A device that takes the first few bytes and then is full.
class FullDevice : public FilePath::Source {
  class Stream : public ByteStream {
   public:
    Stream() { SetStreamMode(Mode_Write); }
    uint32_t Read(void*, uint32_t) override { return 0; }
    uint32_t Write(const void*, uint32_t count) override {
      // A count smaller than the one asked for is how the stream reports that it is full. With 10
      // bytes of room, a write of 27 takes 10 and the next one takes 0.
      const uint32_t taken = std::min(count, m_room);
      m_room -= taken;
      return taken;
    }
    void Flush() override {}
    bool SetPos(uint32_t) override { return false; }
    uint32_t GetPos() override { return 0; }
    uint32_t GetSize() override { return 0; }

   private:
    uint32_t m_room = 10;
  };

 public:
  ByteStreamPtr Open(const std::string&, int) override { return ByteStreamPtr(new Stream); }
  FilePath::PathKind Kind(const std::string&) override { return FilePath::PK_Missing; }
};

TEST_F(LuaConfigTest, WriteAllReportsAFullDisk) {
  FilePath::AddAlias("Full", "full device", 100, std::make_unique<FullDevice>());
  m_config.SetString("s", "a text longer than the room");
  // Opening succeeds, so the lack of room can show only in the result of WriteAll. The write is
  // still ended with CloseWrite.
  ASSERT_TRUE(m_config.OpenWrite("Full:out.lua"));
  EXPECT_FALSE(m_config.WriteAll(true));
  m_config.CloseWrite();
}

}  // namespace
