/*
 * Checks the rules of the in-memory settings document through ExtractorConfigFile: how lines
 * become sections and keys, how names are looked up, and what text it gives back for saving. Tests
 * either load a small file from a temporary folder or build the document with SetSection and
 * SetString, then compare it with the one-line form that DumpDocument makes. Most state hangs on
 * the currently selected section, so a SetSection call, or the selection a load makes, has to come
 * before reading or setting a key.
 */
#include "configfile/ConfigDocument.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "configfile/ConfigFileTestSupport.h"
#include "configfile/ExtractorConfigFile.h"
#include "support/TempFolder.h"

namespace {

struct LineRuleCase {
  const char* content;
  const char* document;
};

class LineRule : public testing::TestWithParam<LineRuleCase> {};

TEST_P(LineRule, GivesTheDocument) {
  TempFolder folder;
  ExtractorConfigFile file;
  testing::internal::CaptureStderr();  // the reports of malformed lines
  const bool loaded = file.Load(folder.Write("test.ini", GetParam().content).c_str());
  testing::internal::GetCapturedStderr();
  ASSERT_TRUE(loaded);
  EXPECT_EQ(DumpDocument(file), GetParam().document);
}

// Section and key names are folded to lower case, so [A] reopens [a]. On loading, the first value
// of a repeated key stays: y=2 wins over the later y=3, while the new key z is added. Only the
// first equals sign splits a line, and a semicolon starts a comment only at the front of a line. A
// blank section name is valid, an unclosed one is not.
INSTANTIATE_TEST_SUITE_P(
    ConfigDocument, LineRule,
    testing::Values(
        LineRuleCase{"[Version]\r\nVersion = 1.0.0\r\n", "version{version=1.0.0}"},
        LineRuleCase{"early=1\r\n[a]\r\nx=1\r\n", "a{x=1}"},
        LineRuleCase{"[a]\nx=1\ny=2\n[b]\n[A]\ny=3\nz=4\n", "a{x=1,y=2,z=4} b{}"},
        LineRuleCase{"[s]\nkey=\n=orphan\nnoequals\n", "s{key=}"},
        LineRuleCase{"[s]\n;x=1\n  ; y=2\nk=value ; note\n", "s{k=value ; note}"},
        LineRuleCase{"[s]\na = b = c\n  \tPadded Key\t=  v  \r\n", "s{a=b = c,padded key=v}"},
        LineRuleCase{"[ ]\nk=1\n[  Spaced Name ]\n[unclosed\n[\n", "{k=1} spaced name{}"},
        LineRuleCase{"[s]\nlast=no line feed", "s{last=no line feed}"},
        LineRuleCase{"", ""},
        LineRuleCase{"just text\n", ""}));

TEST(ConfigDocument, LoadSelectsTheFirstSectionInByteOrder) {
  TempFolder folder;
  ExtractorConfigFile file(folder.Write("t.ini", "[b]\nk=from b\n[a]\nk=from a\n[_]\nk=from underscore\n").c_str());
  // '_' sorts after upper case but before lower case letters.
  EXPECT_STREQ(file.SectionName(0), "_");
  EXPECT_STREQ(file.SectionName(2), "b");
  EXPECT_EQ(file.SectionName(3), nullptr);
  char value[32];
  // No SetSection call comes first, so this reads from the section that loading selected. The
  // upper case K also shows that lookups fold their key.
  ASSERT_TRUE(file.GetString("K", value, sizeof value));
  EXPECT_STREQ(value, "from underscore");
}

TEST(ConfigDocument, GetStringFailsWithAnEmptyBufferWhenNothingFits) {
  ExtractorConfigFile file;
  file.SetSection("S");
  ASSERT_TRUE(file.SetString("Key", "12345"));
  char value[8] = "garbage";
  // The value has five characters and needs a sixth byte for the terminator: size 5 fails and
  // empties the buffer, size 6 succeeds.
  EXPECT_FALSE(file.GetString("key", value, 5));
  EXPECT_STREQ(value, "");
  EXPECT_TRUE(file.GetString("KEY", value, 6));
  EXPECT_STREQ(value, "12345");

  struct {
    const char* section;
    const char* key;
    char* buffer;
    size_t size;
  } const failures[] = {
      {"s", "other", value, sizeof value}, {"missing", "key", value, sizeof value}, {"s", "", value, sizeof value},
      {"s", nullptr, value, sizeof value}, {"s", "key", nullptr, 8},            {"s", "key", value, 0},
  };
  for (const auto& f : failures) {
    file.SetSection(f.section);
    // Refilled on every pass, so an empty string left by the previous case cannot pass for this
    // one's result.
    std::strcpy(value, "garbage");
    EXPECT_FALSE(file.GetString(f.key, f.buffer, f.size)) << f.section << "/" << (f.key ? f.key : "null");
    // With a null buffer or size 0 there is nowhere to write the empty string, so only the return
    // value counts.
    if (f.buffer && f.size) {
      EXPECT_STREQ(value, "");
    }
  }
}

TEST(ConfigDocument, SetStringRefusesWhatWouldNotSurviveASave) {
  ExtractorConfigFile file;
  file.SetSection("new");
  // Equals signs, semicolons and line breaks are refused on either side. The pair "[k" and "v]"
  // would be written as "[k=v]", which reads back as a section line.
  const std::pair<const char*, const char*> refused[] = {
      {"", "v"},   {nullptr, "v"}, {"k", nullptr}, {"a=b", "v"},  {"a;b", "v"},     {"k", "x=y"},
      {"k", "x;y"}, {"k\n", "v"},  {"k", "v\r"},   {"k", "v\n[evil]"}, {"[k", "v]"},
  };
  for (const auto& [key, value] : refused)
    EXPECT_FALSE(file.SetString(key, value)) << (key ? key : "null") << " = " << (value ? value : "null");
  // Selecting a section does not create it. It comes into being with the first key that is
  // accepted, so the refusals leave no trace.
  EXPECT_EQ(file.SectionCount(), 0u);

  EXPECT_TRUE(file.SetString("Path", "C:\\Games\\x y"));
  // Unlike a repeated key in a loaded file, a second SetString replaces the earlier value.
  EXPECT_TRUE(file.SetString("path", "replaced"));
  EXPECT_EQ(DumpDocument(file), "new{path=replaced}");
}

TEST(ConfigDocument, NamesAreCutOrRefusedBeyondTheirLimit) {
  ExtractorConfigFile file;
  const std::string longKey(300, 'k');
  file.SetSection("s");
  ASSERT_TRUE(file.SetString(longKey.c_str(), "v"));
  EXPECT_EQ(std::string(file.KeyName(0)), longKey.substr(0, ConfigDocument::kMaxName));
  char value[4];
  // Lookup cuts its key at the same length as storing does, so two long keys that share their
  // first 255 characters are the same key.
  EXPECT_TRUE(file.GetString((longKey.substr(0, 255) + "different tail").c_str(), value, sizeof value));

  const std::string name255(255, 'n'), name256(256, 'n');
  file.SetSection(name255.c_str());
  char previous[4];
  // The old section name is cut to the caller's buffer: four bytes hold three letters and the
  // terminator.
  file.SetSection(name256.c_str(), previous, sizeof previous);
  EXPECT_STREQ(previous, "nnn");
  char whole[300];
  // After the call with 256 characters, the selected section still reads back as the 255-character
  // name.
  file.SetSection("s", whole, sizeof whole);
  EXPECT_EQ(std::string(whole), name255);
}

TEST(ConfigDocument, SaveTextIsSortedWithCrLfAndAClosingEmptyLine) {
  ExtractorConfigFile file;
  file.SetSection("version");
  file.SetString("version", "1.0.0");
  file.SetSection("files");
  file.SetString("file_2", "b.txt");
  file.SetString("file_10", "a.txt");
  // Keys sort by bytes and not by number, so file_10 comes before file_2.
  EXPECT_EQ(file.SaveText(), "[files]\r\nfile_10=a.txt\r\nfile_2=b.txt\r\n[version]\r\nversion=1.0.0\r\n\r\n");
  EXPECT_EQ(ExtractorConfigFile().SaveText(), "\r\n");
}

}  // namespace
