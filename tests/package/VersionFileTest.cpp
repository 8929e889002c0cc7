/*
 * Tests the version file at three levels: parsing a version text, comparing a package's version
 * with the installed file, and writing a new file. Parsing decides the comparison, since a text
 * that does not parse on either side means there is no version to compare. File and folder are
 * given relative to the current folder, so each file test first enters a temporary one. The last
 * tests check that neither writing nor reading leaves that folder, be it by dots or by symbolic
 * links.
 */
#include "host/FileSystem.h"
#include "package/CurrentFolderScope.h"
#include "package/VersionFile.h"
#include "package/VersionNumber.h"

#include "PackageFixture.h"
#include "support/SystemSkips.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace PackerInternalInfo;

TEST(ParseVersion, ReadsThreeNumbers) {
  struct Case {
    std::string text;
    std::optional<VersionNumber> expected;
  };
  // Two numbers are required and the third defaults to 0; whatever follows a third dot is ignored,
  // but a letter inside a number spoils the text. A number of 2147483647 or more becomes 0 without
  // failing the parse, so 2147483647.0.1 reads as 0.0.1. Leading zeros count towards the length: a
  // third part of 127 digits is read and one of 128 is not.
  const Case cases[] = {
      {"1.2.3", VersionNumber{1, 2, 3}},
      {"1.2", VersionNumber{1, 2, 0}},
      {"1.2.", VersionNumber{1, 2, 0}},
      {"1.2.3.4", VersionNumber{1, 2, 3}},
      {"1.2.3.beta", VersionNumber{1, 2, 3}},
      {"01.002.0003", VersionNumber{1, 2, 3}},
      {"2147483646.0.1", VersionNumber{2147483646, 0, 1}},
      {"2147483647.0.1", VersionNumber{0, 0, 1}},
      {"1.99999999999999999999.1", VersionNumber{1, 0, 1}},
      {"1.2." + std::string(126, '0') + "7", VersionNumber{1, 2, 7}},
      {"1.2." + std::string(127, '0') + "7", std::nullopt},
      {"1.2.3a", std::nullopt},
      {".1.2", std::nullopt},
      {"1..2", std::nullopt},
      {"1", std::nullopt},
      {"1.", std::nullopt},
      {"", std::nullopt},
      {" 1.2.3", std::nullopt},
      {"1.-2.3", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseVersion(c.text), c.expected) << c.text;
  EXPECT_GT(*ParseVersion("1.2.10"), *ParseVersion("1.2.9")) << "numbers, not texts";
  EXPECT_LT(*ParseVersion("1.9.9"), *ParseVersion("2.0.0"));
}

TEST(VersionFile, CompareWithTheInstalledVersion) {
  struct Case {
    const char* installedFile;  // content of meta/mod.ver, or null for none
    const char* packageVersion;
    VersionCheck expected;
  };
  // 6 characters and 121 x make 127, which with a terminating zero just fills the 128 bytes. The x
  // part follows a third dot, so the value reads as 1.2.3.
  const std::string longValue = "1.2.3." + std::string(121, 'x');
  const Case cases[] = {
      {"[version]\nversion=1.2.9\n", "1.2.9", VersionCheck_Identical},
      {"[Version]\nVERSION = 1.2\n", "1.2.0", VersionCheck_Identical},
      {"[version]\nversion=1.2.10\n", "1.2.9", VersionCheck_NewerInstalled},
      {"[version]\nversion=1.0.0\n", "1.2.9", VersionCheck_OlderInstalled},
      {"[version]\nversion=1.2.3a\n", "1.2.3", VersionCheck_NoVersion},
      {"[files]\nfile_0=a\n", "1.2.3", VersionCheck_NoVersion},
      {"[version]\nversion=1.2.3\n", "x", VersionCheck_NoVersion},
      {nullptr, "1.2.3", VersionCheck_NoVersion},
  };
  for (const Case& c : cases) {
    TempFolder temp;
    if (c.installedFile != nullptr) temp.Write("meta/mod.ver", c.installedFile);
    // Declared after the temporary folder and so destroyed before it; in this loop each row enters
    // a folder of its own.
    CurrentFolderScope currentFolder;
    ASSERT_TRUE(currentFolder.Enter(temp.Path()));
    EXPECT_EQ(CompareVersionFile(u"mod.ver", u"meta", W(c.packageVersion)), c.expected)
        << (c.installedFile ? c.installedFile : "no file");
    // An empty file name has its own answer, whether or not the row wrote a file.
    EXPECT_EQ(CompareVersionFile(u"", u"meta", W(c.packageVersion)), VersionCheck_NoFileName);
  }

  // The installed value is read into 128 bytes.
  TempFolder temp;
  CurrentFolderScope currentFolder;
  ASSERT_TRUE(currentFolder.Enter(temp.Path()));
  temp.Write("fits.ver", "[version]\nversion=" + longValue + "\n");
  temp.Write("long.ver", "[version]\nversion=" + longValue + "x\n");
  EXPECT_EQ(CompareVersionFile(u"fits.ver", u"", u"1.2.3"), VersionCheck_Identical);
  // One more x makes 128 characters. The value then counts as no version, although its first part
  // alone would still read as 1.2.3.
  EXPECT_EQ(CompareVersionFile(u"long.ver", u"", u"1.2.3"), VersionCheck_NoVersion);
}

TEST(VersionFile, WritesFilesBeforeVersionAndSkipsUnstorableEntries) {
  TempFolder temp;
  CurrentFolderScope currentFolder;
  ASSERT_TRUE(currentFolder.Enter(temp.Path()));
  EXPECT_TRUE(WriteVersionFile(u"mod.ver", u"", u"1.2.0", {u"a", u"b", u"data\\c", u"mod.ver"}));
  EXPECT_EQ(
      temp.Read("mod.ver"),
      "[files]\r\nfile_0=a\r\nfile_1=b\r\nfile_2=data\\c\r\nfile_3=mod.ver\r\n[version]\r\nversion=1.2.0\r\n\r\n");

  // Entries with '=' or ';' are left out, but the others keep the number of their place in the
  // list: a is 0 and f stays 3. The missing folders meta and sub are created on the way.
  EXPECT_TRUE(WriteVersionFile(u"mod.ver", u"meta\\sub", u"2.0.0", {u"a", u"b=c", u"d;e", u"f"}));
  EXPECT_EQ(temp.Read("meta/sub/mod.ver"), "[files]\r\nfile_0=a\r\nfile_3=f\r\n[version]\r\nversion=2.0.0\r\n\r\n");

  EXPECT_TRUE(WriteVersionFile(u"none.ver", u"", u"1.0.0", {}));
  // With no files the [files] section is absent altogether, not written empty.
  EXPECT_EQ(temp.Read("none.ver"), "[version]\r\nversion=1.0.0\r\n\r\n");
}

TEST(VersionFile, RefusesWhatCannotBeWrittenInside) {
  TempFolder temp;
  const std::string inside = temp.MakeFolder("dest");
  CurrentFolderScope currentFolder;
  ASSERT_TRUE(currentFolder.Enter(inside));
  // Each call has one thing wrong: no name, a version that does not parse, a folder leading out, a
  // name that is no plain file name, and a forbidden character.
  EXPECT_FALSE(WriteVersionFile(u"", u"", u"1.0.0", {u"a"}));
  EXPECT_FALSE(WriteVersionFile(u"mod.ver", u"", u"one", {u"a"}));
  EXPECT_FALSE(WriteVersionFile(u"mod.ver", u"..\\", u"1.0.0", {u"a"}));
  EXPECT_FALSE(WriteVersionFile(u"..", u"", u"1.0.0", {u"a"}));
  EXPECT_FALSE(WriteVersionFile(u"mod.ver", u"a|b", u"1.0.0", {u"a"}));
  EXPECT_FALSE(host::PathExists(temp / "mod.ver"));
  EXPECT_FALSE(host::PathExists(inside + "/one"));
}

TEST(VersionFile, NeverReadsOutsideTheCurrentFolder) {
  TempFolder temp;
  // 9.9.9 is newer than the 1.0.0 asked about, so if this file were read the answer would be
  // NewerInstalled. NoVersion below therefore shows that it was not used.
  temp.Write("outside.ini", "[version]\r\nversion=9.9.9\r\n");
  const std::string inside = temp.MakeFolder("dest");
  CurrentFolderScope currentFolder;
  ASSERT_TRUE(currentFolder.Enter(inside));
  EXPECT_EQ(CompareVersionFile(u"..\\outside.ini", u"", u"1.0.0"), VersionCheck_NoVersion);
  EXPECT_EQ(CompareVersionFile(u"outside.ini", u"..", u"1.0.0"), VersionCheck_NoVersion);
  EXPECT_EQ(CompareVersionFile(u"outside.ini", u"dest\\..\\..", u"1.0.0"), VersionCheck_NoVersion);
  temp.Write("dest/real.ini", "[version]\r\nversion=9.9.9\r\n");
  // Dots are not refused as such: sub\.. goes down one and back up, stays in dest and finds
  // real.ini. By contrast dest\..\.. above ends one level too high.
  EXPECT_EQ(CompareVersionFile(u"real.ini", u"sub\\..", u"1.0.0"), VersionCheck_NewerInstalled);
}

TEST(VersionFile, NeverReadsThroughALink) {
  SKIP_ON_WINDOWS(kNoSymbolicLinks);
  TempFolder temp;
  const std::string outside = temp.Write("outside.ini", "[version]\r\nversion=9.9.9\r\n");
  const std::string inside = temp.MakeFolder("dest");
  std::filesystem::create_symlink(outside, inside + "/link.ini");
  // Both kinds of link are tried, since a check of the file alone would miss a link in its folder:
  // up\outside.ini is an ordinary file reached through a linked folder.
  std::filesystem::create_directory_symlink(temp.Path(), inside + "/up");
  CurrentFolderScope currentFolder;
  ASSERT_TRUE(currentFolder.Enter(inside));
  EXPECT_EQ(CompareVersionFile(u"link.ini", u"", u"1.0.0"), VersionCheck_NoVersion);
  EXPECT_EQ(CompareVersionFile(u"outside.ini", u"up", u"1.0.0"), VersionCheck_NoVersion);
}
