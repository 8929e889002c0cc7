/*
 * Exercises reading, changing and saving of ini-style documents. Text goes in through Parse from a
 * memory stream or through Load from a temporary file, and comes out through DumpDocument or Save,
 * which both show names in lower case and sorted order. Malformed lines do not make parsing fail:
 * they are left out and reported as warnings, which the tests collect with a ScopedSink that has
 * to exist before the parse.
 */
#include "config/ConfigFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "configfile/ConfigFileTestSupport.h"
#include "filesystem/RamStream.h"
#include "host/FileSystem.h"
#include "platform/LineCollector.h"
#include "support/TempFolder.h"

using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;

namespace {

// Taken by value because the stream is attached to the string's own buffer, which has to be
// writable and to live until the parse is done.
std::string Parsed(std::string content) {
  RamStream stream;
  stream.AttachBuffer(content.data(), static_cast<uint32_t>(content.size()), false, Mode_Read);
  ConfigFile file;
  EXPECT_TRUE(file.Parse(&stream));
  return DumpDocument(file);
}

TEST(ConfigFile, SplitsLinesOnlyAtCrLf) {
  EXPECT_EQ(Parsed("[Version]\r\nVersion = 1.0.0\r\n[b]\r\nk=v"), "b{k=v} version{version=1.0.0}");
  // Bare line feeds do not end a line: the whole block is one malformed line.
  ScopedSink<0> warnings;
  EXPECT_EQ(Parsed("[s]\nk=1\n"), "");
  EXPECT_THAT(warnings.Texts(), ElementsAre(EndsWith("Failed to read line 0 from")));
}

TEST(ConfigFile, AZeroByteEndsALine) {
  // Before, a key of "\0hidden" listed as an empty name and stopped GetString.
  const std::string content("[s]\r\n\0hidden=1\r\nk=v\0tail\r\n[\0t]\r\nx=1\r\n", 37);
  EXPECT_EQ(Parsed(content), "s{k=v,x=1}");
}

TEST(ConfigFile, ALineLongerThanABlockArrivesAsSeveralLines) {
  const std::string value(1500, 'v');
  ScopedSink<0> warnings;
  // The first block holds "k=" and 1021 characters; the rest of the line is a second, malformed line.
  EXPECT_EQ(Parsed("[s]\r\nk=" + value + "\r\nafter=1\r\n"), "s{after=1,k=" + value.substr(0, 1021) + "}");
  EXPECT_THAT(warnings.Texts(), ElementsAre(EndsWith("Failed to read line 2 from")));

  // A CR LF pair split across two blocks: the CR ends the first block, the LF starts
  // the next; both are white space, so neither line is damaged.
  const std::string filler(1020, 'p');
  EXPECT_EQ(Parsed("[s]\r\nk=" + filler + "\r\nz=2\r\n"), "s{k=" + filler + ",z=2}");
}

TEST(ConfigFile, ReportsAsWarningsWithTheFileName) {
  TempFolder folder;
  const std::string path = folder.Write("p.ini", "k=1\r\n[a]\r\n[A]\r\nbroken\r\n");
  ScopedSink<0> warnings;
  ConfigFile file(path.c_str());
  EXPECT_TRUE(file.Load());
  EXPECT_THAT(warnings.Texts(), ElementsAre(HasSubstr("Key outside section at line 0 from " + path),
                                          HasSubstr("Duplicate section at line 2 from " + path),
                                          HasSubstr("Failed to read line 3 from " + path)));
  EXPECT_THAT(warnings.Texts()[0], HasSubstr("configfile.c"));
}

TEST(ConfigFile, LoadOfAMissingFileGivesFalseAndAnEmptyDocument) {
  TempFolder folder;
  ConfigFile file(folder.Write("a.ini", "[a]\r\nk=v\r\n").c_str());
  ASSERT_TRUE(file.Load());
  EXPECT_FALSE(file.Load((folder / "missing.ini").c_str()));
  // The failed load has replaced the remembered path, so a load without a path does not return to
  // a.ini.
  EXPECT_FALSE(file.Load());
  EXPECT_EQ(file.SectionCount(), 0u);
  EXPECT_FALSE(file.Parse(nullptr));
}

TEST(ConfigFile, SaveCreatesFoldersClearsReadOnlyAndRoundTrips) {
  TempFolder folder;
  const std::string path = folder / "new/sub/out.ini";
  ConfigFile file;
  file.SetSection("Version");
  ASSERT_TRUE(file.SetString("version", "2.1"));
  file.SetSection("files");
  ASSERT_TRUE(file.SetString("file_10", "x"));
  ASSERT_TRUE(file.SetString("file_2", "y"));
  ASSERT_TRUE(file.Save(path.c_str()));
  // Keys are sorted by character and not by number, so file_10 comes before file_2.
  EXPECT_EQ(ReadWholeFile(path), "[files]\r\nfile_10=x\r\nfile_2=y\r\n[version]\r\nversion=2.1\r\n\r\n");

  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  ConfigFile reread(path.c_str());
  reread.SetSection("version");
  ASSERT_TRUE(reread.SetString("version", "3.0"));
  ASSERT_TRUE(reread.Save());
  EXPECT_THAT(ReadWholeFile(path), HasSubstr("version=3.0\r\n"));
  EXPECT_TRUE(host::StatusOf(path) & host::FileStatus_Writable);

  // A regular file stands where Save would need a folder, so creating the path must fail.
  folder.Write("blocker", "a file where a folder would have to be");
  EXPECT_FALSE(file.Save((folder / "blocker/out.ini").c_str()));
}

TEST(ConfigFileDeathTest, MisuseIsAnAssertion) {
  ConfigFile file;
  char value[8];
  EXPECT_DEATH(file.GetString(nullptr, value, sizeof value), "key != 0");
  EXPECT_DEATH(file.GetString("k", value, 0), "size > 0");
  EXPECT_DEATH(file.SetString("a=b", "v"), "IsStorable");
  EXPECT_DEATH(file.SetString("k", "v;w"), "IsStorable");
}

}  // namespace
