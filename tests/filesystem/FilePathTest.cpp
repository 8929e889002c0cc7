/*
 * Exercises FilePath, which splits a name into alias and path and asks the sources registered
 * under that alias in turn until one opens it. TaggedSource notes each question in the fixture's
 * m_asked, which lets tests check the order of the search, while FilePathHDRaw ties the alias Tool
 * to the disk. While no alias is registered, names are taken as disk paths. The alias table and
 * the command line belong to the process, so the fixture resets them around each test.
 */
#include "filesystem/FilePath.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "filesystem/FilePathHDRaw.h"
#include "filesystem/RamStream.h"
#include "host/FileSystem.h"
#include "host/Process.h"
#include "support/PathText.h"
#include "support/TempFolder.h"
#include "DiagCapture.h"

namespace {

// A source that notes every question it is asked and answers with a fixed result.
class TaggedSource : public FilePath::Source {
 public:
  // The source keeps a reference to the caller's vector, while FilePath owns the source. TearDown
  // removes the aliases, and the sources with them, before the fixture's vector goes away.
  TaggedSource(std::vector<std::string>& asked, std::string tag, bool opens)
      : m_asked(asked), m_tag(std::move(tag)), m_opens(opens) {}

  ByteStreamPtr Open(const std::string& path, int) override {
    m_asked.push_back(m_tag + " " + path);
    if (!m_opens) return {};
    auto* stream = new RamStream;
    // The byte is a member of this source and not a heap block, so the stream must not own it,
    // hence the false.
    stream->AttachBuffer(m_byte, 1, false, Mode_Read);
    return ByteStreamPtr(stream);
  }
  FilePath::PathKind Kind(const std::string&) override {
    // Only the tag is noted, without the path, so expected lists for GetPathKind hold bare tags.
    m_asked.push_back(m_tag);
    return m_opens ? FilePath::PK_File : FilePath::PK_Missing;
  }

 private:
  std::vector<std::string>& m_asked;
  std::string m_tag;
  bool m_opens;
  char m_byte[1] = {'x'};
};

class FilePathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FilePath::RemoveAllAliases();
    // Saved so that TearDown can undo a test that sets its own command line.
    m_arguments = host::CommandLineArguments();
    ClearMessages();
  }
  void TearDown() override {
    m_diag.reset();
    FilePath::RemoveAllAliases();
    host::SetCommandLineArguments(m_arguments);
  }
  // A failing ASSERT_TRUE leaves only this helper; the calling test carries on without the alias.
  void AddTool() {
    ASSERT_TRUE(FilePath::AddAlias("Tool", "Tool access to HD", 100, std::make_unique<FilePathHDRaw>()));
  }
  // DiagCapture has no call to empty it, so a new capture is started, whose constructor clears the
  // shared lines.
  void ClearMessages() {
    m_diag.reset();
    m_diag.emplace();
  }
  bool Logged(const std::string& text) const {
    for (const std::string& line : m_diag->Warnings()) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }
  // By default a source declines, which sends the search on to the next one.
  std::unique_ptr<TaggedSource> Tagged(const char* tag, bool opens = false) {
    return std::make_unique<TaggedSource>(m_asked, tag, opens);
  }

  TempFolder m_folder;
  std::vector<std::string> m_asked;
  std::vector<std::string> m_arguments;
  std::optional<DiagCapture> m_diag;
};

TEST(FilePathSplit, AliasIsUpperCasedAndPathCleaned) {
  struct Case {
    const char* name;
    const char* alias;
    const char* path;
  };
  // Only the first colon splits, so a:b:c gives A and b:c. A drive letter is an alias like any
  // other at this point: c:\x.txt gives C and /x.txt. The alias is upper-cased, while the path
  // keeps its case.
  const Case cases[] = {
      {"tool:a/b//c.txt", "TOOL", "a/b/c.txt"},
      {"Tool:a\\b\\\\c.txt", "TOOL", "a/b/c.txt"},
      {"Data:Art\\Grass.TGA", "DATA", "Art/Grass.TGA"},
      {"c:\\x.txt", "C", "/x.txt"},
      {"Tool:/home//me/x", "TOOL", "/home/me/x"},
#ifdef _WIN32
      // A share's root keeps its two separators.
      {"Tool:\\\\server\\share\\\\x", "TOOL", "//server/share/x"},
      {"Tool:C:\\\\Games//x", "TOOL", "C:/Games/x"},
#else
      {"Tool:\\\\server\\share", "TOOL", "/server/share"},
#endif
      {"/plain/Name.txt", "", "/plain/Name.txt"},
      {"plain.txt", "", "plain.txt"},
      {"a:b:c", "A", "b:c"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    // Both outputs start with old text to show that they are overwritten even when there is
    // nothing to store, as with the empty name.
    std::string alias = "stale";
    std::string path = "stale";
    FilePath::SplitAlias(c.name, alias, path);
    EXPECT_EQ(alias, c.alias) << c.name;
    EXPECT_EQ(path, HostForm(c.path)) << c.name;
  }
}

TEST_F(FilePathTest, ToolAliasWritesIntoNewFoldersAndReadsBack) {
  AddTool();
  const std::string name = "tool:" + m_folder.Path() + "/a/b//c.txt";
  {
    // The enclosing block closes the stream before the file is read back. The folders a and b do
    // not exist yet; opening for writing makes them.
    ByteStreamPtr out = FilePath::OpenStream(name, Mode_Write);
    ASSERT_TRUE(out);
    EXPECT_STREQ(out->GetStreamName(), name.c_str());
    EXPECT_TRUE(out->WriteText("hi", true));
  }
  // The true adds a carriage return and a line feed: two letters and two bytes make the size of 4
  // checked below.
  EXPECT_EQ(m_folder.Read("a/b/c.txt"), "hi\r\n");

  ByteStreamPtr in = FilePath::OpenStream("Tool:" + m_folder.Path() + "\\a\\b\\c.txt", Mode_Read);
  ASSERT_TRUE(in);
  EXPECT_EQ(in->GetSize(), 4u);
  EXPECT_EQ(FilePath::GetPathKind("Tool:" + m_folder.Path() + "/a"), FilePath::PK_Folder);
  EXPECT_EQ(FilePath::GetPathKind("TOOL:" + m_folder.Path() + "/a/b/c.txt"), FilePath::PK_File);
  EXPECT_EQ(FilePath::GetPathKind("Tool:" + m_folder.Path() + "/none"), FilePath::PK_Missing);
  EXPECT_FALSE(FilePath::OpenStream("Tool:" + m_folder.Path() + "/none", Mode_Read));
  EXPECT_FALSE(FilePath::OpenStream("", Mode_Read));
  // A missing file under a known alias and an empty name fail silently; a warning is left to names
  // whose alias has no source.
  EXPECT_TRUE(m_diag->Warnings().empty());
}

TEST_F(FilePathTest, UnknownAliasIsReportedAndFails) {
  AddTool();
  // Once an alias is registered, a drive letter is looked up as one, so this path never reaches
  // the disk.
  EXPECT_FALSE(FilePath::OpenStream("c:\\x.txt", Mode_Read));
  EXPECT_TRUE(Logged("FILESYSTEM -- filepath failure, missing alias 'c:\\x.txt'"));
  ClearMessages();
  // The folder exists, but its plain path names no registered alias, so it is reported missing as
  // well.
  EXPECT_EQ(FilePath::GetPathKind(m_folder.Path()), FilePath::PK_Missing);
  EXPECT_TRUE(Logged("FILESYSTEM -- filepath failure, missing alias '" + m_folder.Path() + "'"));
}

TEST_F(FilePathTest, SourcesAreAskedByPriorityNewestFirstAmongEquals) {
  ASSERT_TRUE(FilePath::AddAlias("Game", "low", 50, Tagged("low")));
  ASSERT_TRUE(FilePath::AddAlias("Game", "old", 100, Tagged("old")));
  ASSERT_TRUE(FilePath::AddAlias("GAME", "new", 100, Tagged("new")));
  // The spellings Game, GAME and game all land in one list. Only this source opens, so all four
  // are asked: new and old at 100, with the later one first, then low at 50 and zero at 0, the
  // smallest priority allowed.
  ASSERT_TRUE(FilePath::AddAlias("game", "zero", 0, Tagged("zero", true)));
  ByteStreamPtr stream = FilePath::OpenStream("game:x/y.txt", Mode_Read);
  ASSERT_TRUE(stream);
  EXPECT_STREQ(stream->GetStreamName(), "game:x/y.txt");
  const std::string path = HostForm("x/y.txt");
  EXPECT_EQ(m_asked, (std::vector<std::string>{"new " + path, "old " + path, "low " + path, "zero " + path}));

  m_asked.clear();
  EXPECT_EQ(FilePath::GetPathKind("Game:x"), FilePath::PK_File);
  EXPECT_EQ(m_asked, (std::vector<std::string>{"new", "old", "low", "zero"}));
}

TEST_F(FilePathTest, FirstSourceThatOpensWins) {
  ASSERT_TRUE(FilePath::AddAlias("Game", "first", 90, Tagged("first", true)));
  ASSERT_TRUE(FilePath::AddAlias("Game", "second", 10, Tagged("second", true)));
  EXPECT_TRUE(FilePath::OpenStream("Game:a", Mode_Read));
  // The second source would open too, but it is not even asked.
  EXPECT_EQ(m_asked, (std::vector<std::string>{"first a"}));
}

TEST_F(FilePathTest, RegistrationRules) {
  ASSERT_TRUE(FilePath::AddAlias("Tool", "Shared id", 100, Tagged("a")));
  // An id has to be unique within one alias only, so Data may reuse the one that Tool has.
  EXPECT_TRUE(FilePath::AddAlias("Data", "shared ID", 100, Tagged("b")));
  // A null source gives false and leaves no trace: Other is still an unknown alias in the lookup
  // below.
  EXPECT_FALSE(FilePath::AddAlias("Other", "id", 100, nullptr));
  EXPECT_FALSE(FilePath::OpenStream("Other:x", Mode_Read));
  EXPECT_TRUE(Logged("missing alias 'Other:x'"));
}

// Disk paths may be longer than names are allowed to be; that is a failure, not a broken contract.
TEST_F(FilePathTest, OverlongNamesFail) {
  // The file name alone has 255 characters, and the folder in front of it makes the whole too
  // long, with and without an alias.
  const std::string path = m_folder / std::string(255, 'n');
  EXPECT_FALSE(FilePath::OpenStream(path, Mode_Write));
  EXPECT_TRUE(Logged("Could not open file [" + path + "]"));
  AddTool();
  EXPECT_FALSE(FilePath::OpenStream("Tool:" + path, Mode_Write));
  EXPECT_EQ(FilePath::GetPathKind("Tool:" + path), FilePath::PK_Missing);
  EXPECT_FALSE(host::PathExists(path));
}

// Assertion reports go to standard error only while no sink captures them.
TEST(FilePathDeathTest, ContractViolations) {
  // This test has no fixture, whose capture would swallow the reports, so it clears the alias
  // table itself here and at the end.
  FilePath::RemoveAllAliases();
  ASSERT_TRUE(FilePath::AddAlias("Tool", "Shared id", 100, std::make_unique<FilePathHDRaw>()));
  // Alias and id are both compared without case, so this is a second registration of the same
  // pair.
  EXPECT_DEATH(FilePath::AddAlias("TOOL", "SHARED ID", 5, std::make_unique<FilePathHDRaw>()), "dbBreak");
  // Refusing one-letter aliases keeps drive prefixes such as c: from ever naming a source.
  EXPECT_DEATH(FilePath::AddAlias("T", "id", 5, std::make_unique<FilePathHDRaw>()), "dbBreak");
  // SplitAlias cuts at the first colon, so an alias containing one could never be found.
  EXPECT_DEATH(FilePath::AddAlias("A:B", "id", 5, std::make_unique<FilePathHDRaw>()), "dbBreak");
  EXPECT_DEATH(FilePath::AddAlias("Tool", "", 5, std::make_unique<FilePathHDRaw>()), "Assertion");
  EXPECT_DEATH(FilePath::AddAlias("Tool", "id", -1, std::make_unique<FilePathHDRaw>()), "priority >= 0");
  EXPECT_DEATH(FilePath::OpenStream("Tool:x", Mode_None), "mode == Mode_Read \\|\\| mode == Mode_Write \\|\\| mode == Mode_Both");
  EXPECT_DEATH(FilePath::GetPathKind(""), "Assertion");
  std::string alias;
  std::string path;
  EXPECT_DEATH(FilePath::SplitAlias(std::string(261, 'a'), alias, path), "FilePath::MAXPATH");
  FilePath::RemoveAllAliases();
}

TEST_F(FilePathTest, WithoutAliasesNamesAreDiskPaths) {
  const std::string existing = m_folder.Write("existing.txt", "abc");
  const std::string readOnly = m_folder.Write("readonly.txt", "ro");
  ASSERT_TRUE(host::SetWritable(readOnly, false));
  struct Case {
    std::string name;
    int mode;
    const char* warning;  // null when the open succeeds
  };
  // Without aliases, Mode_Both needs an existing writable file, although DiskFileStream alone
  // would create it, and Mode_Write creates the file but not its folder. A file that is absent or
  // read-only when writing is asked for gives the first warning text, and a failing open gives the
  // second.
  const Case cases[] = {
      {existing, Mode_Read, nullptr},
      {existing, Mode_Both, nullptr},
      {readOnly, Mode_Read, nullptr},
      {readOnly, Mode_Write, "Could not find file ["},
      {readOnly, Mode_Both, "Could not find file ["},
      {m_folder / "missing.txt", Mode_Read, "Could not find file ["},
      {m_folder / "missing.txt", Mode_Both, "Could not find file ["},
      {m_folder / "created.txt", Mode_Write, nullptr},
      {m_folder / "no/folder.txt", Mode_Write, "Could not open file ["},
      {m_folder.Path(), Mode_Read, "Could not open file ["},
  };
  for (const Case& c : cases) {
    // Each row starts with no warnings, so a text left by an earlier row cannot satisfy the check.
    ClearMessages();
    ByteStreamPtr stream = FilePath::OpenStream(c.name, c.mode);
    EXPECT_EQ(bool(stream), c.warning == nullptr) << c.name;
    if (stream) {
      EXPECT_EQ(stream->GetStreamName(), c.name);
    } else {
      EXPECT_TRUE(Logged(std::string(c.warning) + c.name + "]")) << c.name;
    }
  }
  EXPECT_EQ(FilePath::GetPathKind(existing), FilePath::PK_File);
  EXPECT_EQ(FilePath::GetPathKind(m_folder.Path() + "/"), FilePath::PK_Folder);
}

TEST_F(FilePathTest, WorkingFolderOptionPrefixesRelativeNames) {
  m_folder.Write("sub/in.txt", "wk");
  // The list starts with the program name, and the folder follows its option as a separate
  // argument. The relative name below is then found under that folder, while the stream still
  // reports the name as it was passed.
  host::SetCommandLineArguments({"filesystem_tests", "-WKDIR", m_folder.Path()});
  ByteStreamPtr stream = FilePath::OpenStream("sub\\in.txt", Mode_Read);
  ASSERT_TRUE(stream);
  EXPECT_STREQ(stream->GetStreamName(), "sub\\in.txt");
  EXPECT_EQ(stream->GetSize(), 2u);

  // Absolute names are taken as they are.
  const std::string other = m_folder.Write("other.txt", "x");
  EXPECT_TRUE(FilePath::OpenStream(other, Mode_Read));
}

}  // namespace
