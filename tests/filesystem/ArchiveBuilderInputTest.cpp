/*
 * Checks what ArchiveBuilder takes in and what it refuses. AddTOC returns the new index or -1, and
 * AddFile returns whether the file was added; DiagCapture collects the messages that go with a
 * refusal. Several tests then build from the accepted files and read the archive back, to show
 * that refused input left no trace in it. Calls that break the rules of the class, such as a file
 * for a TOC that does not exist, end the process on an assertion and are run in child processes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "filesystem/Archive.h"
#include "filesystem/ArchiveBuilder.h"
#include "filesystem/ArchiveBuilderTestSupport.h"
#include "filesystem/DiagCapture.h"
#include "support/PathText.h"
#include "support/SystemSkips.h"
#include "support/TempFolder.h"

namespace {

using namespace builder_test;

TEST(ArchiveBuilderInputTest, AddTOCRefusesMissingRootsAndTextsTooLongForTheFormat) {
  TempFolder tmp;
  const std::string root = tmp.MakeFolder("Data");
  // The longest name and alias that are accepted; one character more is refused.
  const std::string max(63, 'n');
  const std::string over(64, 'n');
  struct Case {
    std::string name, alias, root;
    int expected;
    const char* message;  // "ARCE" message, or null for none
  };
  // Empty arguments are refused without a message, the other refusals with one. A refusal uses up
  // no index, so the two accepted rows get 0 and 1. The last root is written with backslashes and
  // one at its end, and is still found.
  const Case cases[] = {
      {"", "a", root, -1, nullptr},
      {"n", "", root, -1, nullptr},
      {"n", "a", "", -1, nullptr},
      {"n", "a", tmp / "Missing", -1, "Error: Root path for file locations '"},
      {over, "a", root, -1, "Error: TOC name '"},
      {"n", over, root, -1, "Error: TOC name '"},
      {max, max, root, 0, nullptr},
      {"Second", "Two", tmp.Path() + "\\Data\\", 1, nullptr},
  };
  // One builder serves all rows, since the expected indexes count across them.
  ArchiveBuilder builder(tmp / "out.big", u"");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + "|" + c.alias + "|" + c.root);
    DiagCapture capture;
    EXPECT_EQ(builder.AddTOC(c.name, c.alias, c.root), c.expected);
    const std::vector<std::string> messages = capture.Messages(kARCE);
    if (c.message == nullptr) {
      EXPECT_TRUE(messages.empty());
    } else {
      ASSERT_EQ(messages.size(), 1u);
      // The table holds just the start of each message; the full text of one of them is compared
      // after the loop.
      EXPECT_EQ(messages[0].rfind(c.message, 0), 0u) << messages[0];
    }
  }
  DiagCapture capture;
  ASSERT_EQ(builder.AddTOC("n", "a", tmp / "Missing"), -1);
  EXPECT_EQ(capture.Messages(kARCE),
            std::vector<std::string>{"Error: Root path for file locations '" + (tmp / "Missing") + "' not found."});
}

TEST(ArchiveBuilderInputTest, AddTOCRefusesTheTOCBeyond65535) {
  TempFolder tmp;
  const std::string root = tmp.MakeFolder("Data");
  ArchiveBuilder builder(tmp / "out.big", u"");
  // Indexes 0 to 65534 are handed out, which makes 65535 TOCs. They share one name, alias and
  // root, so repeating these is allowed.
  for (int i = 0; i < 65535; ++i) ASSERT_EQ(builder.AddTOC("n", "a", root), i);
  DiagCapture capture;
  EXPECT_EQ(builder.AddTOC("n", "a", root), -1);
  EXPECT_EQ(capture.Messages(kARCE), std::vector<std::string>{"Error: An archive holds at most 65535 TOCs."});
}

TEST(ArchiveBuilderInputTest, AddFileAcceptsFilesBelowTheRootOnlyAndEachNameOnce) {
  TempFolder tmp;
  const std::string root = tmp.MakeFolder("Data");
  tmp.Write("Data/sub/File.txt", "mixed case spelling");
  tmp.Write("Data/top.txt", "top");
  tmp.Write("outside.txt", "outside");
  tmp.MakeFolder("Data/folder");
  // The tests fill in %s themselves, because the path shown differs from row to row.
  const std::string clashMessage = "Warning: File '%s' and a folder would share one name.";
  const std::string controlMessage = "Warning: File '%s' has a control character in its name.";
  const std::string outsideMessage = "Error, file (%s) listed in script is outside of the data folder (" + root +
                                     ").  Files must reside under this folder";
  struct Case {
    std::string path;
    bool accepted;
    std::string message;  // "ARCW" message, with %s for the path as the message shows it
    std::string shown;    // with '/', shown in the host's form
  };
  std::vector<Case> cases = {
      {"sub/File.txt", true, "", ""},
      // The same record given in full, with other separators: a duplicate.
      {tmp.Path() + "\\Data//sub\\File.txt", false, "Warning: File '%s' already added to TOC.", root + "/sub/File.txt"},
      // The same lower-case archive name: on Windows the same disk file, elsewhere a second one.
      {"sub/FILE.txt", false, "Warning: File '%s' already added to TOC.", root + "/sub/FILE.txt"},
      {root + "/top.txt", true, "", ""},
      {tmp / "outside.txt", false, outsideMessage, tmp / "outside.txt"},
      {"../outside.txt", false, outsideMessage, "../outside.txt"},
      {root + "/../outside.txt", false, outsideMessage, root + "/../outside.txt"},
      {"sub/./File.txt", false, outsideMessage, "sub/./File.txt"},
      {"sub/../top.txt", false, outsideMessage, "sub/../top.txt"},
      {"missing.txt", false, "Warning: File '%s' wasn't found.", root + "/missing.txt"},
      {"folder", false, "Warning: File '%s' wasn't found.", root + "/folder"},
  };
  // Names that readers refuse: a file and a folder sharing one, control characters.
  // Only a file system that tells case apart and takes any character can hold them.
  if (!kOnWindows) {
    // Must be on disk before the loop, or the row for sub/FILE.txt would be refused as not found
    // where case counts.
    tmp.Write("Data/sub/FILE.txt", "upper case spelling");
    // Becomes "sub" in lower case, the name of the folder that sub/File.txt has already created in
    // the archive.
    tmp.Write("Data/Sub", "a file named like the folder sub");
    // The opposite clash: the folder becomes "top.txt", which is already a file.
    tmp.Write("Data/TOP.TXT/x.txt", "below a folder named like the file top.txt");
    tmp.Write("Data/new\nline.txt", "");
    tmp.Write("Data/esc\x1b/x.txt", "");
    cases.insert(cases.end(), {
        {"Sub", false, clashMessage, root + "/Sub"},
        {"TOP.TXT/x.txt", false, clashMessage, root + "/TOP.TXT/x.txt"},
        {"new\nline.txt", false, controlMessage, root + "/new\nline.txt"},
        {"esc\x1b/x.txt", false, controlMessage, root + "/esc\x1b/x.txt"},
    });
  }
  ArchiveBuilder builder(tmp / "out.big", u"");
  ASSERT_EQ(builder.AddTOC("Main", "Data", root), 0);
  ASSERT_EQ(builder.AddTOC("Copy", "Data", root), 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    DiagCapture capture;
    EXPECT_EQ(builder.AddFile(0, c.path, ArchiveBuilder::CT_Store), c.accepted);
    if (c.accepted) {
      EXPECT_TRUE(capture.Messages(kARCW).empty());
      continue;
    }
    std::string expected = c.message;
    // Replaces the two characters of %s with the path in the host's separators.
    expected.replace(expected.find("%s"), 2, HostForm(c.shown));
    EXPECT_EQ(capture.Messages(kARCW), std::vector<std::string>{expected});
  }
  if (!kOnWindows) {
    // A named pipe exists but is not a regular file. It has to be refused without being opened,
    // because opening it for reading would wait for a writer.
    tmp.MakeFifo("Data/pipe");
    DiagCapture capture;
    EXPECT_FALSE(builder.AddFile(0, "pipe", ArchiveBuilder::CT_Store));
    EXPECT_EQ(capture.Messages(kARCW), std::vector<std::string>{"Warning: File '" + root + "/pipe' is not a regular file."});
  }
  // The same disk file may go into a second TOC.
  EXPECT_TRUE(builder.AddFile(1, "sub/File.txt", ArchiveBuilder::CT_StreamCompress));
  ASSERT_TRUE(RunBuild(builder).success);

  const BuiltArchive a = BuiltArchive::Read(tmp / "out.big");
  // Two files in the first TOC and one in the second; the refused rows added none.
  ASSERT_EQ(a.files.size(), 3u);
  // Archive names are in lower case with backslashes, whatever the spelling on disk. The test
  // stops here if the entry is absent, since the next line uses it.
  ASSERT_NE(a.Find(0, "sub\\file.txt"), nullptr);
  EXPECT_EQ(a.Contents(*a.Find(0, "sub\\file.txt")), "mixed case spelling");
  EXPECT_EQ(a.Contents(*a.Find(0, "top.txt")), "top");
  EXPECT_EQ(a.Contents(*a.Find(1, "sub\\file.txt")), "mixed case spelling");
}

TEST(ArchiveBuilderInputTest, DeepPathsCreateEveryFolderAbove) {
  TempFolder tmp;
  const std::string root = tmp.MakeFolder("Data");
  tmp.Write("Data/A/B/C/x.txt", "x");
  tmp.Write("Data/A/y.txt", "y");
  ArchiveBuilder builder(tmp / "out.big", u"");
  ASSERT_EQ(builder.AddTOC("Main", "Data", root), 0);
  // Needs three folders that are not there yet; the next file then uses the existing "A".
  ASSERT_TRUE(builder.AddFile(0, "A/B/C/x.txt", ArchiveBuilder::CT_Store));
  ASSERT_TRUE(builder.AddFile(0, "A/y.txt", ArchiveBuilder::CT_Store));
  ASSERT_TRUE(RunBuild(builder).success);

  const BuiltArchive a = BuiltArchive::Read(tmp / "out.big");
  std::vector<std::string> names;
  for (const FolderEntry& f : a.folders) names.push_back(a.Name(f.Name));
  // The root comes first with an empty name, and each folder carries its full path and follows its
  // parent.
  EXPECT_EQ(names, (std::vector<std::string>{"", "a", "a\\b", "a\\b\\c"}));
  // Folder 2 is "a\b", which holds a folder but no file, so its range of files is empty.
  EXPECT_EQ(a.folders[2].FirstFile, a.folders[2].FileEnd);
  EXPECT_NE(a.Find(0, "a\\b\\c\\x.txt"), nullptr);
  EXPECT_NE(a.Find(0, "a\\y.txt"), nullptr);
}

TEST(ArchiveBuilderInputTest, NamesLongerThanTheFormatHoldsAreRefusedSoTheArchiveStaysReadable) {
  TempFolder tmp;
  const std::string root = tmp.MakeFolder("Data");
  // Folder names in the archive are full paths: 127 + 1 + 127 characters fit, one more does not.
  const std::string fits = std::string(127, 'a') + "/" + std::string(127, 'b');
  // 127 + 1 + 128 makes 256 characters, one beyond the limit of 255, although each part is short
  // enough by itself.
  const std::string over = std::string(127, 'a') + "/" + std::string(128, 'c');
  tmp.Write("Data/" + fits + "/in.txt", "in");
  tmp.Write("Data/" + over + "/out.txt", "out");
  tmp.Write("Data/" + std::string(255, 'n'), "long file name");
  ArchiveBuilder builder(tmp / "out.big", u"");
  ASSERT_EQ(builder.AddTOC("Main", "Data", root), 0);
  // Covers all three calls, so the single expected message also shows that the two accepted files
  // caused none.
  DiagCapture capture;
  EXPECT_TRUE(builder.AddFile(0, fits + "/in.txt", ArchiveBuilder::CT_Store));
  EXPECT_TRUE(builder.AddFile(0, std::string(255, 'n'), ArchiveBuilder::CT_StreamCompress));
  EXPECT_FALSE(builder.AddFile(0, over + "/out.txt", ArchiveBuilder::CT_Store));
  EXPECT_EQ(capture.Messages(kARCW),
            std::vector<std::string>{"Warning: File '" + root + HostForm("/" + over + "/out.txt") +
                                     "' not added: a folder or file name longer than 255 characters."});
  ASSERT_TRUE(RunBuild(builder).success);

  const std::unique_ptr<Archive> archive = OpenArchive(tmp / "out.big");
  ASSERT_TRUE(archive);
  // Reading the archive with the program's own reader shows that names of exactly 255 characters
  // come through whole.
  EXPECT_TRUE(archive->TestArchive());
  EXPECT_EQ(archive->GetFileCount(), 2u);
}

// Each statement runs in a child process, and its error output must match the pattern, which names
// the condition that failed.
TEST(ArchiveBuilderInputDeathTest, MisuseIsAnAssertion) {
  TempFolder tmp;
  tmp.Write("Data/a.txt", "a");
  const std::string root = tmp / "Data";
  // A negative index is caught before it is used, even with no TOC added.
  EXPECT_DEATH(
      {
        ArchiveBuilder builder(tmp / "out.big", u"");
        builder.AddFile(-1, "a.txt", ArchiveBuilder::CT_Store);
      },
      "dbBreak");
  // With one TOC the only valid index is 0, so 1 is just past the end.
  EXPECT_DEATH(
      {
        ArchiveBuilder builder(tmp / "out.big", u"");
        builder.AddTOC("n", "a", root);
        builder.AddFile(1, "a.txt", ArchiveBuilder::CT_Store);
      },
      "m_TOCEntries.size");
  // The compression types are 0 to 2, so 3 is the first invalid value.
  EXPECT_DEATH(
      {
        ArchiveBuilder builder(tmp / "out.big", u"");
        builder.AddTOC("n", "a", root);
        builder.AddFile(0, "a.txt", 3);
      },
      "compressionType");
  // A build needs at least one TOC. The brackets in the pattern are escaped because they would
  // otherwise form a group.
  EXPECT_DEATH(
      {
        ArchiveBuilder builder(tmp / "out.big", u"");
        RunBuild(builder);
      },
      "tocEntries.size\\(\\) > 0");
}

}  // namespace
