/*
 * Builds configurations, writes them out with WriteAll and compares the resulting Lua text byte
 * for byte, line ends included. The main test pairs functions that fill a configuration with the
 * text expected for it. Others check the choice of text literal directly, a table that contains
 * itself, and a round trip in which the stock Lua 5.1 interpreter loads both the original data and
 * the written file and compares them.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "config/LuaConfig.h"
#include "config/LuaConfigWriter.h"
#include "support/SystemSkips.h"
#include "support/TempFolder.h"
#include "LuaConfigTestSupport.h"

namespace {

std::string WithCrLf(std::string text) {
  // The insert moves the line feed to at + 1, so the search goes on at at + 2. Starting earlier
  // would find the same line feed again and never end. In "a\nb" it is found at 1, the text
  // becomes "a\r\nb", and the search resumes at 3.
  for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2)) text.insert(at, "\r");
  return text;
}

// What a command prints on its standard output.
std::string CommandOutput(const std::string& command) {
  std::string output;
  // If the command cannot be started the output stays empty, which the caller's comparison then
  // reports as a difference.
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[256];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    ::pclose(pipe);
  }
  return output;
}

using LuaConfigWriterTest = LuaConfigFixture;

// One row of the table below: build fills a fresh configuration, indent is passed on to WriteAll,
// and what labels a failure.
struct WriterCase {
  const char* what;
  bool indent;
  std::function<void(LuaConfig&)> build;
  const char* expected;  // with line feeds only; the file has CR LF
};

// a = { b = { c = 1 } }: two levels below the globals.
void NestedTables(LuaConfig& config) {
  // Each AddTable makes the new table current, so b lands inside a. Two PopTable calls lead back
  // to the globals.
  config.AddTable("a");
  config.AddTable("b");
  config.SetNumber("c", 1);
  config.PopTable();
  config.PopTable();
}

void List(LuaConfig& config, std::initializer_list<const char*> keys) {
  config.AddTable("t");
  // Key and value are the same text, so the output shows which entry landed where. Keys 1, 2, 3
  // without a gap are written as bare values. With a 0 or a gap each entry gets its key, sorted by
  // number, so 2 comes before 10.
  for (const char* key : keys) config.SetString(key, key);
  config.PopTable();
}

TEST_F(LuaConfigWriterTest, WritesEachKindOfEntry) {
  // Whole numbers are written without decimals and fractions with five. An empty line ends the
  // output, even when there is no entry to write.
  const WriterCase cases[] = {
      {"nothing but the configuration's own globals", true, [](LuaConfig&) {}, "\n"},
      {"whole number", true, [](LuaConfig& c) { c.SetNumber("n", 3); }, "n = 3\n\n"},
      {"fraction", true, [](LuaConfig& c) { c.SetNumber("n", 2.5); }, "n = 2.50000\n\n"},
      {"negative", true, [](LuaConfig& c) { c.SetNumber("n", -1); }, "n = -1\n\n"},
      {"missing-file size", true, [](LuaConfig& c) { c.SetNumber("n", 4294967295.0); }, "n = 4294967295\n\n"},
      {"plain text", true, [](LuaConfig& c) { c.SetString("s", "readme.txt"); }, "s = \"readme.txt\"\n\n"},
      {"double quote", true, [](LuaConfig& c) { c.SetString("s", "say \"hi\""); }, "s = [[say \"hi\"]]\n\n"},
      {"backslashes", true, [](LuaConfig& c) { c.SetString("s", "C:\\Work\\Data\\"); }, "s = [[C:\\Work\\Data\\]]\n\n"},
      {"line feed", true, [](LuaConfig& c) { c.SetString("s", "a\nb"); }, "s = \"a\\nb\"\n\n"},
      {"closing brackets", true, [](LuaConfig& c) { c.SetString("s", "a]]\"b"); }, "s = \"a]]\\\"b\"\n\n"},
      {"key that is no name", true,
       [](LuaConfig& c) {
         c.AddTable("t");
         // A key with a space cannot stand bare in a table constructor and is written as ["my
         // key"]. The reserved word in the next case needs the same form.
         c.SetNumber("my key", 1);
         c.PopTable();
       },
       "t = {\n  [\"my key\"] = 1,\n}\n\n"},
      {"reserved word key", true,
       [](LuaConfig& c) {
         c.AddTable("t");
         c.SetNumber("end", 1);
         c.PopTable();
       },
       "t = {\n  [\"end\"] = 1,\n}\n\n"},
      {"global that no chunk can assign", true,
       [](LuaConfig& c) {
         // The bracket form exists only inside a table. As a global, a line such as "my key = 1"
         // would not compile and would spoil the whole file, so these entries are left out.
         c.SetNumber("my key", 1);
         c.SetNumber("end", 1);
         c.SetNumber("1", 1);
       },
       "\n"},
      {"list 1 2 3", true, [](LuaConfig& c) { List(c, {"1", "2", "3"}); },
       "t = {\n  \"1\",\n  \"2\",\n  \"3\",\n}\n\n"},
      {"list 0 1 2", true, [](LuaConfig& c) { List(c, {"2", "0", "1"}); },
       "t = {\n  [0] = \"0\",\n  [1] = \"1\",\n  [2] = \"2\",\n}\n\n"},
      {"list 2 10 1", true, [](LuaConfig& c) { List(c, {"2", "10", "1"}); },
       "t = {\n  [1] = \"1\",\n  [2] = \"2\",\n  [10] = \"10\",\n}\n\n"},
      {"empty table", true, [](LuaConfig& c) { c.AddTable("t"); c.PopTable(); }, "t = {\n}\n\n"},
      {"level 2 indentation", true,
       NestedTables,
       "a = {\n  b = {\n    c = 1,\n  },\n}\n\n"},
      {"no indentation", false,
       NestedTables,
       "a = {\nb = {\nc = 1,\n},\n}\n\n"},
      {"skipped globals", true,
       [](LuaConfig& c) {
         // These names are left out of the file. For PI and the prefix _LIBReg_ that depends on
         // the value: numbers are skipped, while the two cases with a text at the end of the list
         // are written.
         c.SetNumber("PI", 3.14159);
         c.SetNumber("_LIBReg_math", 1);
         c.SetString("_VERSION", "x");
         c.AddTable("_tagTable");
         c.PopTable();
       },
       "\n"},
      {"skipped at every level", true,
       [](LuaConfig& c) {
         c.AddTable("t");
         // PI is skipped inside tables too, so t is written as an empty table.
         c.SetNumber("PI", 3);
         c.PopTable();
       },
       "t = {\n}\n\n"},
      {"PI as text is written", true, [](LuaConfig& c) { c.SetString("PI", "pie"); }, "PI = \"pie\"\n\n"},
      {"_LIBReg_ as text is written", true, [](LuaConfig& c) { c.SetString("_LIBReg_x", "y"); },
       "_LIBReg_x = \"y\"\n\n"},
  };
  for (const WriterCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh configuration for each case keeps entries of one from showing up in the next.
    LuaConfig config("");
    c.build(config);
    EXPECT_EQ(WriteAllText(config, c.indent), WithCrLf(c.expected));
  }
}

TEST(LuaConfigWriter, ChoosesTheTextForm) {
  // Double quotes are the usual form. A quote or backslash in the text calls for long brackets,
  // which need no escapes, unless brackets would change the text or end too early. A zero byte is
  // written as \000, using all three digits a Lua escape can take, so no following digit can join
  // it.
  const struct {
    std::string value;
    std::string literal;
  } cases[] = {
      {"", "\"\""},
      {"tab\there", "\"tab\there\""},
      {"a\\b", "[[a\\b]]"},
      {"\"", "[[\"]]"},
      {"x\\\ny", "[[x\\\ny]]"},                        // a line feed inside brackets survives
      {"\nx\\", "\"\\nx\\\\\""},                       // brackets would drop a leading line feed
      {"a\\]", "\"a\\\\]\""},                          // "]" before the closing brackets
      {"[[\\", "\"[[\\\\\""},                          // brackets inside brackets
      {"a\r\"", "\"a\\r\\\"\""},
      {std::string("z\0\\1", 4), "\"z\\000\\\\1\""},  // a zero byte before a digit
  };
  for (const auto& c : cases) EXPECT_EQ(LuaConfigWriter::StringLiteral(c.value), c.literal) << c.value;
}

TEST_F(LuaConfigWriterTest, TableInsideItselfIsWrittenOnce) {
  ASSERT_TRUE(RunText(m_config, "t = { n = 1 } t.self = t"));
  // Following self would never end, so the table is left out where it appears inside itself, and
  // the log names the key.
  EXPECT_EQ(WriteAllText(m_config, true), WithCrLf("t = {\n  n = 1,\n}\n\n"));
  EXPECT_TRUE(Logged(m_log, "LUA -- table 'self' not written"));
}

TEST_F(LuaConfigWriterTest, StockInterpreterReadsBackWhatWasWritten) {
  SKIP_ON_WINDOWS(kNoStockLua);
  // Every value below must come back unchanged when the written file runs.
  const std::string data = R"(
    Archive = {
      ArchiveHeader = { ArchiveName = "Sample" },
      TOCList = { [0] = { Name = "Data", RootPath = [[C:\Work\Data\]], Size = 4294967295, Store = -1 } },
    }
    texts = { "plain", 'say "hi"', "multi\nline\\", "a]]\"b", "tab\tand\rreturn", "\nlead\\", ("x"):rep(3000) }
    numbers = { [2] = 2.5, [10] = -7, [1] = 1e15, [0] = 0.125 }
    keys = { ["my key"] = 1, ["end"] = 2, [5] = "five", name = "n" }
    nested = { a = { b = { c = { d = { e = "deep" } } } } }
  )";
  // The first loop of same finds values that differ or are gone, the second finds keys that only
  // the written file has. setfenv gives each file its own empty table of globals, so the two sets
  // of assignments cannot mix.
  const std::string check = R"(
    local function same(a, b, path)
      if type(a) ~= type(b) then error(path .. ": " .. type(a) .. " against " .. type(b)) end
      if type(a) ~= "table" then
        if a ~= b then error(path .. ": " .. tostring(a) .. " against " .. tostring(b)) end
        return
      end
      for k, v in pairs(a) do same(v, b[k], path .. "." .. tostring(k)) end
      for k in pairs(b) do if a[k] == nil then error(path .. "." .. tostring(k) .. " added") end end
    end
    local expected, written = {}, {}
    setfenv(assert(loadfile(arg[1])), expected)()
    setfenv(assert(loadfile(arg[2])), written)()
    same(expected, written, "_G")
    print("same")
  )";
  // The data uses string methods, which a configuration does not have: build it from
  // the same text with the long string spelled out.
  std::string configData = data;
  // The 16 characters replaced are the 15 of the call and the space after it, so the closing brace
  // follows the long string directly.
  configData.replace(configData.find("(\"x\"):rep(3000)"), 16, '"' + std::string(3000, 'x') + '"');
  ASSERT_TRUE(RunText(m_config, configData));
  WriteAllText(m_config, true);
  m_folder.Write("expected.lua", data);
  m_folder.Write("check.lua", check);
  // The check script takes the expected data as its first argument and the written file as its
  // second. Errors are joined to the output, so a mismatch shows its path in the failure message.
  const std::string command = "/usr/bin/lua5.1 '" + (m_folder / "check.lua") + "' '" + (m_folder / "expected.lua") +
                              "' '" + (m_folder / "out.lua") + "' 2>&1";
  EXPECT_EQ(CommandOutput(command), "same\n");
}

}  // namespace
