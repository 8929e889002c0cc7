/*
 * Checks how Pipeline finds pipeline.ini, judges its project sections, makes their folders
 * absolute and answers lookups. There is one instance per process: Init creates it, Instance hands
 * it out, and Shutdown must come before the next Init. The fixture therefore remembers a
 * successful start and shuts it down at the end of the test. InitWith places the file in Tools and
 * starts from a program path in Tools/bin, so the search has to climb one folder.
 */
#include "config/Pipeline.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/PathRoot.h"
#include "support/SystemSkips.h"
#include "support/PathText.h"
#include "support/TempFolder.h"

namespace {

// A complete project that mixes the accepted spellings: a backslash, a rooted path, and values
// with or without spaces around the equals sign. ProjectWith derives the faulty variants from it.
constexpr char kProject[] =
    "[project:Main]\r\nDataSource = data\\src\r\nDataIntermediate=/abs/mid\r\nDataFinal=final\r\n"
    "LocaleFolder=loc\r\nGlobal = Yes\r\n";

class PipelineTest : public testing::Test {
 protected:
  ~PipelineTest() override {
    // An instance left behind would make Init assert in the next test of the same process.
    if (m_initialised) Pipeline::Shutdown();
  }
  // Writes Tools/pipeline.ini and starts from a program in Tools/bin.
  int InitWith(const std::string& ini) {
    m_folder.Write("Tools/pipeline.ini", ini);
    // No program is created at this path; the search only needs the path to start from.
    const int result = Pipeline::Init((m_folder / "Tools/bin/parcelwright").c_str());
    m_initialised = result == 0;
    return result;
  }
  std::string Tools(const std::string& rest) const { return m_folder / ("Tools/" + rest); }
  // Where a rooted "/rest" leads: from the root on POSIX, from the root of the ini
  // file's drive or share on Windows.
  std::string Rooted(const std::string& rest) const {
    if (!kOnWindows) return "/" + rest;
    return m_folder.Path().substr(0, host::RootLength(m_folder.Path())) + HostForm(rest);
  }

  TempFolder m_folder;
  bool m_initialised = false;
};

TEST_F(PipelineTest, SearchesUpwardFromTheProgramFolder) {
  ASSERT_EQ(InitWith(kProject), Pipeline::Init_Ok);
  EXPECT_EQ(Pipeline::Instance().IniPath(), Tools("pipeline.ini"));
  // The second Init needs the first instance gone. The file beside the program then wins over the
  // one a folder higher.
  Pipeline::Shutdown();

  m_folder.Write("Tools/bin/pipeline.ini", kProject);
  ASSERT_EQ(Pipeline::Init((m_folder / "Tools/bin/parcelwright").c_str()), Pipeline::Init_Ok);
  EXPECT_EQ(Pipeline::Instance().IniPath(), Tools("bin/pipeline.ini"));
  Pipeline::Shutdown();

  // The instance is already shut down and the next Init is expected to fail. With the flag still
  // set, the destructor would call Shutdown without an instance and assert.
  m_initialised = false;
  EXPECT_EQ(Pipeline::Init((m_folder / "Elsewhere/bin/parcelwright").c_str()), Pipeline::Init_NotFound);
}

TEST_F(PipelineTest, AnInstalledProgramFindsItInItsDataFolderAfterTheFoldersAbove) {
  m_folder.Write("prefix/share/parcelwright/pipeline.ini", kProject);
  const std::string program = m_folder / "prefix/bin/parcelwright";
  // No folder above the program holds the file yet, so the search ends in share/parcelwright under
  // the prefix.
  ASSERT_EQ(Pipeline::Init(program.c_str()), Pipeline::Init_Ok);
  EXPECT_EQ(Pipeline::Instance().IniPath(), m_folder / "prefix/share/parcelwright/pipeline.ini");
  Pipeline::Shutdown();

  // With a file in the prefix folder as well, the folders above the program come first and the
  // data folder is not used.
  m_folder.Write("prefix/pipeline.ini", kProject);
  ASSERT_EQ(Pipeline::Init(program.c_str()), Pipeline::Init_Ok);
  EXPECT_EQ(Pipeline::Instance().IniPath(), m_folder / "prefix/pipeline.ini");
  Pipeline::Shutdown();
}

struct InitCase {
  const char* name;
  std::string ini;
  int result;
};

class PipelineInit : public PipelineTest, public testing::WithParamInterface<InitCase> {};

TEST_P(PipelineInit, Result) {
  EXPECT_EQ(InitWith(GetParam().ini), GetParam().result);
}

std::string ProjectWith(const std::string& from, const std::string& to) {
  std::string text = kProject;
  // Replaces the first match and respects case, so "final" hits the value and not the key
  // DataFinal. The text searched for must occur in kProject, or replace throws.
  return text.replace(text.find(from), from.size(), to);
}

// Result 0 is success, 2 means no section was found, and 3 an incomplete or unusable set of
// projects. One bad project spoils the rest, and a file without a project gives 3 too. For Global,
// "0" is accepted but "on" is not. The 258 letters pass the limit only once the folder of the file
// is put in front.
INSTANTIATE_TEST_SUITE_P(
    Pipeline, PipelineInit,
    testing::Values(InitCase{"Complete", kProject, 0},
                    InitCase{"NoSectionAtAll", "; nothing\r\n", 2},
                    InitCase{"OnlyGlobal", "[global]\r\nwkdir=work\r\n", 3},
                    InitCase{"NoLocaleFolder", ProjectWith("LocaleFolder=loc\r\n", ""), 3},
                    InitCase{"GlobalOn", ProjectWith("Yes", "on"), 3},
                    InitCase{"GlobalZero", ProjectWith("Yes", "0"), 0},
                    InitCase{"FolderOf260", ProjectWith("final", std::string(260, 'f')), 3},
                    InitCase{"FolderTooLongOnceJoined", ProjectWith("final", std::string(258, 'f')), 3},
                    InitCase{"ValueBeyondKeptLength", ProjectWith("loc", std::string(600, 'l')), 3},
                    InitCase{"OneBadProjectAmongGood", std::string(kProject) + "[project:b]\r\nDataSource=x\r\n", 3}),
    [](const testing::TestParamInfo<InitCase>& info) { return info.param.name; });

TEST_F(PipelineTest, AnIniThatDoesNotLoadGives2AndNoInstance) {
  // A folder with the name of the file is found by the search but cannot be read as a file.
  m_folder.MakeFolder("Tools/pipeline.ini");
  EXPECT_EQ(Pipeline::Init((m_folder / "Tools/bin/parcelwright").c_str()), Pipeline::Init_NoSections);
  EXPECT_DEATH(Pipeline::Instance(), "s_instance != NULL");
}

TEST_F(PipelineTest, ProjectFoldersAreMadeAbsoluteAgainstTheIniFolder) {
  ASSERT_EQ(InitWith(kProject), Pipeline::Init_Ok);
  ASSERT_EQ(Pipeline::Instance().Projects().size(), 1u);
  const Pipeline::Project& project = Pipeline::Instance().Projects()[0];
  // The section is spelled "Main" in the file, but its name is kept in lower case.
  EXPECT_EQ(project.name, "main");
  EXPECT_EQ(project.DataSource, Tools("data/src"));
  EXPECT_EQ(project.DataIntermediate, Rooted("abs/mid"));
  EXPECT_EQ(project.DataFinal, Tools("final"));
  EXPECT_EQ(project.LocaleFolder, Tools("loc"));
  EXPECT_TRUE(project.Global);
}

TEST_F(PipelineTest, LookupsIgnoreCaseAndSkipProjectSections) {
  const std::string longValue(600, 'w');
  ASSERT_EQ(InitWith(std::string(kProject) + "[global]\r\nwkdir=..\\work\r\nregistry=Studio\\Tool\r\n"
                                             "abs=/data/x\r\nhuge=" + longValue + "\r\n"),
            Pipeline::Init_Ok);
  const Pipeline& pipeline = Pipeline::Instance();
  char buffer[300] = "garbage";
  // GetString returns the value as written, backslash included, while GetPath below joins it to
  // the folder of the file and keeps the ".." in place.
  EXPECT_TRUE(pipeline.GetString("GLOBAL", "WkDir", buffer, sizeof buffer));
  EXPECT_STREQ(buffer, "..\\work");
  EXPECT_TRUE(pipeline.GetPath("global", "wkdir", buffer, sizeof buffer));
  EXPECT_EQ(std::string(buffer), Tools("../work"));
  EXPECT_TRUE(pipeline.GetPath("global", "abs", buffer, sizeof buffer));
  EXPECT_EQ(std::string(buffer), Rooted("data/x"));

  struct {
    const char* section;
    const char* key;
    size_t size;
  } const failures[] = {
      {"project:main", "DataSource", sizeof buffer},  // project sections are not looked up
      {"global", "missing", sizeof buffer},
      {"nosuch", "wkdir", sizeof buffer},
      {"global", "registry", 11},  // "Studio\Tool" needs 12
      {"global", "huge", sizeof buffer},
  };
  for (const auto& f : failures) {
    // The old content must be gone after a failure, so the buffer is filled again before each call
    // and expected to be empty afterwards.
    std::strcpy(buffer, "garbage");
    EXPECT_FALSE(pipeline.GetString(f.section, f.key, buffer, f.size)) << f.key;
    EXPECT_STREQ(buffer, "") << f.key;
  }
  // A joined path that does not fit fails instead of being cut.
  std::strcpy(buffer, "garbage");
  // The size given equals the length of the joined path, which leaves no byte for the terminating
  // zero.
  EXPECT_FALSE(pipeline.GetPath("global", "wkdir", buffer, Tools("../work").size()));
  EXPECT_STREQ(buffer, "");
  EXPECT_FALSE(pipeline.GetPath("global", "huge", buffer, sizeof buffer));
}

#ifdef _WIN32
TEST_F(PipelineTest, WindowsRootsLeadWhereTheyWouldFromTheIniFolder) {
  const struct {
    std::string value;
    std::string expected;
  } cases[] = {
      {"\\data\\x", Rooted("data/x")},
      {m_folder.Path().substr(0, 2) + "rel", Tools("rel")},  // relative on the ini file's drive
      {"D:\\elsewhere", "D:\\elsewhere"},
      {"\\\\server\\share\\x", "\\\\server\\share\\x"},
      {"//?/C:/x", "\\\\?\\C:\\x"},
  };
  std::string ini = std::string(kProject) + "[global]\r\n";
  // Row i is stored under the key k followed by i, so the loop below can ask for each value by its
  // index.
  for (size_t i = 0; i < std::size(cases); ++i) ini += "k" + std::to_string(i) + "=" + cases[i].value + "\r\n";
  ASSERT_EQ(InitWith(ini), Pipeline::Init_Ok);
  for (size_t i = 0; i < std::size(cases); ++i) {
    char buffer[300];
    EXPECT_TRUE(Pipeline::Instance().GetPath("global", ("k" + std::to_string(i)).c_str(), buffer, sizeof buffer));
    EXPECT_EQ(std::string(buffer), cases[i].expected) << cases[i].value;
  }
}
#endif

TEST_F(PipelineTest, ASectionNameTooLongToSelectIsLeftOut) {
  const std::string longName(300, 'a');
  ASSERT_EQ(InitWith("[" + longName + "]\r\nkey=long\r\n[b]\r\nkey=b\r\n" + kProject), Pipeline::Init_Ok);
  char buffer[16];
  // The key under the long section must vanish together with it and not end up in a neighbour: b
  // still gives its own value.
  EXPECT_FALSE(Pipeline::Instance().GetString(longName.c_str(), "key", buffer, sizeof buffer));
  EXPECT_TRUE(Pipeline::Instance().GetString("b", "key", buffer, sizeof buffer));
  EXPECT_STREQ(buffer, "b");
}

TEST_F(PipelineTest, SingleInstanceMisuseIsAnAssertion) {
  EXPECT_DEATH(Pipeline::Shutdown(), "s_instance != NULL");
  ASSERT_EQ(InitWith(kProject), Pipeline::Init_Ok);
  EXPECT_DEATH(Pipeline::Init((m_folder / "Tools/bin/p").c_str()), "s_instance == NULL");
  // A death test runs its statement in a child process, so this Shutdown does not touch the
  // instance here, which the destructor still has to end. An empty program path counts as no
  // module.
  EXPECT_DEATH({ Pipeline::Shutdown(); Pipeline::Init(""); }, "module != NULL");
}

}  // namespace
