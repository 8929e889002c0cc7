/*
 * Loads many variations of one small project text and checks which are accepted, what the model
 * then holds and what a refused load leaves behind. A Case names a piece of the text to swap and
 * lines to run in front of it; the test class writes the result below the temporary folder, and
 * the table test loads it into a fresh image. The other two tests look at the error code of a load
 * and at the state of a LuaConfig when reading stops midway. LoadProjectFile leaves the image
 * alone on failure, while LoadProject keeps what it had read.
 */
#include "project/ProjectFileIO.h"

#include <gtest/gtest.h>

#include <lua5.1/lua.hpp>

#include <cstdint>
#include <string>
#include <vector>

#include "config/LuaConfig.h"
#include "project/ProjectFileFixture.h"
#include "support/LuaLiteral.h"

namespace {

// A small project file; each case changes a piece of it.
constexpr char kProject[] = R"(Archive = {
  ArchiveHeader = {
    ArchiveName = "A",
  },
  TOCList = {
    [0] = {
      TOCHeader = {
        Name = "T",
        Alias = "D",
        RootPath = "/r/",
        Storage = {
          [0] = {
            Wildcard = "*.*",
            MinSize = -1,
            MaxSize = 100,
            Storage = 0,
          },
        },
      },
      RootFolder = {
        FolderInfo = {
          folder = "",
          path = "/r/",
        },
        Files = {
          [0] = {
            File = "f",
            Path = "/r/f",
            Store = -1,
            Size = 12,
          },
        },
        Folders = {
        },
      },
    },
  },
}
)";

// Has to match kProject to the space, eight before the brace included, because Write looks for it
// as a plain substring.
constexpr char kNoFolders[] = "Folders = {\n        }";

// A chunk line that makes `name` a chain of `levels` nested folders.
std::string FolderChain(const std::string& name, int levels) {
  // Left open on purpose: whoever appends this text adds the Folders value and the last closing
  // brace.
  const std::string folder = "{FolderInfo = {folder = 'd', path = '/r/d/'}, Files = {}, Folders = ";
  // The first table is the innermost folder, and each pass wraps the chain in one more, so the
  // variable ends as the outermost. Counting starts at 2 because one folder exists already: 3
  // levels take two passes, 1 level takes none.
  return "local " + name + " = " + folder + "{}}\nfor i = 2, " + std::to_string(levels) + " do " + name + " = " +
         folder + "{[0] = " + name + "}} end\n";
}

// One variation of kProject with the outcome expected of it.
struct Case {
  std::string what;
  std::string find;     // replaced by replace; empty for no change
  std::string replace;
  std::string before;   // lines put in front of the project
  bool loads;
  // The expected values of the project's one file, compared after a successful load; the defaults
  // are those in kProject.
  int32_t store = -1;
  uint32_t size = 12;
};

class ProjectFileLoadTest : public ProjectFileFixture {
 protected:
  // The file name is the same for each case, so a call overwrites the file of the case before it.
  std::string Write(const Case& c) {
    std::string text = kProject;
    if (!c.find.empty()) {
      // Finds the first match only, so the text must not occur earlier than the place meant. 'Path
      // = "/r/f"' passes over RootPath, whose value ends after "/r/".
      const size_t at = text.find(c.find);
      EXPECT_NE(at, std::string::npos) << c.what;
      if (at != std::string::npos) text.replace(at, c.find.size(), c.replace);
    }
    // The extra lines come first so that a local they declare, such as d, is visible inside the
    // project table.
    return m_folder.Write("case.arciv", c.before + text);
  }
};

TEST_F(ProjectFileLoadTest, LayoutTypesNumbersAndLimits) {
  // Would be created if a project file could reach os.execute or io.open.
  const std::string marker = m_folder / "marker";
  // The longest text and the longest key that load; the cases add one character to get the refused
  // 512 and 256.
  const std::string text511(511, 'x');
  const std::string key255(255, 'k');
  // Most replacements keep the text valid Lua, so that the loader's own checks decide: "Archive =
  // 5 Other = {" turns the rest into a second, harmless assignment. The numbers sit on the edges:
  // 4294967295 is the last Size accepted, 4294967296 is refused, and MaxSize 2147483648 is one
  // above the signed limit. In the strings Lua reads \27 as the escape character and \194\155 as
  // U+009B in UTF-8. The runaway string doubles 30 times to 2^30 characters, after Archive has
  // been set.
  const std::vector<Case> cases = {
      {"the file as it is", "", "", "", true},
      {"a syntax error", "Archive = {", "Archive = {{", "", false},
      {"no table Archive", "Archive = {", "Other = {", "", false},
      {"Archive a number", "Archive = {", "Archive = 5 Other = {", "", false},
      {"ArchiveHeader a text", "ArchiveHeader = {\n    ArchiveName = \"A\",\n  },", "ArchiveHeader = 'x',", "", false},
      {"no ArchiveName", "ArchiveName = \"A\",", "", "", false},
      {"Name a table", "Name = \"T\"", "Name = {}", "", false},
      {"no RootFolder", "RootFolder = {", "Root = {", "", false},
      {"Folders a number", kNoFolders, "Folders = 5", "", false},
      {"MinSize a word", "MinSize = -1", "MinSize = 'x'", "", false},
      {"no Size", "Size = 12,", "", "", false},
      {"Size a table", "Size = 12", "Size = {}", "", false},
      {"a text and a number beside the TOCs", "TOCList = {", "TOCList = { [1] = 'x', [2] = 3,", "", true},
      {"Store 7 means the rules", "Store = -1", "Store = 7", "", true, -1},
      {"Store 2 kept", "Store = -1", "Store = 2", "", true, 2},
      {"Store beyond 32 bits", "Store = -1", "Store = 1e10", "", false},
      {"Size -1 marks a missing file", "Size = 12", "Size = -1", "", true, -1, 0xFFFFFFFF},
      {"Size truncated", "Size = 12", "Size = 12.9", "", true, -1, 12},
      {"largest Size", "Size = 12", "Size = 4294967295", "", true, -1, 0xFFFFFFFF},
      {"Size beyond 32 bits", "Size = 12", "Size = 4294967296", "", false},
      {"Size not a number", "Size = 12", "Size = 0/0", "", false},
      {"MaxSize beyond 31 bits", "MaxSize = 100", "MaxSize = 2147483648", "", false},
      {"text of 511 characters", "ArchiveName = \"A\"", "ArchiveName = '" + text511 + "'", "", true},
      {"a control character in a name", "Alias = \"D\"", "Alias = 'a\\27[2J'", "", false},
      {"a C1 control character in a name", "Name = \"T\"", "Name = 'a\\194\\155'", "", false},
      {"a control character in a wildcard", "Wildcard = \"*.*\"", "Wildcard = '*\\r'", "", false},
      {"a control character in a path", "Path = \"/r/f\"", "Path = '/r/\\27f'", "", true},
      {"text of 512 characters", "ArchiveName = \"A\"", "ArchiveName = '" + text511 + "x'", "", false},
      {"key of 255 characters", "TOCList = {", "TOCList = { ['" + key255 + "'] = 'x',", "", true},
      {"key of 256 characters", "TOCList = {", "TOCList = { ['" + key255 + "k'] = 'x',", "", false},
      {"key no name addresses", "TOCList = {", "TOCList = { [true] = 'x',", "", false},
      {"255 folder levels", kNoFolders, "Folders = {[0] = d}", FolderChain("d", 255), true},
      {"256 folder levels", kNoFolders, "Folders = {[0] = d}", FolderChain("d", 256), false},
      {"a folder inside itself", kNoFolders, "Folders = {[0] = d}", FolderChain("d", 3) + "d.Folders[0] = d\n", false},
      {"one folder twice", kNoFolders, "Folders = {[0] = d, [1] = d}", FolderChain("d", 1), false},
      {"os.execute", "", "", "os.execute('touch " + marker + "')\n", false},
      {"io.open", "", "", "io.open(" + LuaLiteral(marker) + ", 'w')\n", false},
      {"an assignment to print", "", "", "print = 5\n", true},
      {"a runaway string after the project", "\n}\n", "\n}\nlocal s = 'x' for i = 1, 30 do s = s .. s end\n", "",
       false},
  };
  for (const Case& c : cases) {
    ArchiveMemImage image;
    // No case uses this name, so a refused load that had touched the image would show.
    image.SetArchiveName("before");
    const bool loaded = ProjectFileIO::LoadProjectFile(image, Write(c));
    EXPECT_EQ(loaded, c.loads) << c.what;
    if (!loaded) {
      EXPECT_EQ(image.GetArchiveName(), "before") << c.what;
      EXPECT_EQ(image.GetTOCCount(), 0u) << c.what;
      continue;
    }
    // Asserted, since the next line reads TOC 0. It also shows that the text and the number put
    // beside the TOC were skipped, not counted.
    ASSERT_EQ(image.GetTOCCount(), 1u) << c.what;
    const ProjectFile& file = image.GetTOC(0)->m_rootFolder.m_files.at(0);
    EXPECT_EQ(file.m_storage, c.store) << c.what;
    EXPECT_EQ(file.m_size, c.size) << c.what;
  }
  // A refused load alone does not tell whether a command ran before the failure, hence the look at
  // the disk.
  EXPECT_FALSE(host::PathExists(marker));
}

// A missing file and a syntax error stop before any line runs. An empty file and one that sets
// another global do run, but leave no Archive.
TEST_F(ProjectFileLoadTest, FilesThatDoNotLoadSayWhetherTheyRan) {
  const std::pair<std::string, ProjectFileIO::LoadError> cases[] = {
      {m_folder / "missing.arciv", ProjectFileIO::Load_NotRun},
      {m_folder.Write("syntax.arciv", "Archive = {{{"), ProjectFileIO::Load_NotRun},
      {m_folder.Write("empty.arciv", ""), ProjectFileIO::Load_NotProject},
      {m_folder.Write("other.arciv", "Settings = { }"), ProjectFileIO::Load_NotProject},
  };
  for (const auto& [path, expected] : cases) {
    ArchiveMemImage image;
    // Starts as Load_Ok, which no case expects, so a load that forgets to set it fails the
    // comparison.
    ProjectFileIO::LoadError error = ProjectFileIO::Load_Ok;
    EXPECT_FALSE(ProjectFileIO::LoadProjectFile(image, path, &error)) << path;
    EXPECT_EQ(error, expected) << path;
  }
}

TEST_F(ProjectFileLoadTest, AFailedLoadKeepsWhatWasReadAndLeavesTheTablesBalanced) {
  LuaConfig config("");
  // The chunk has to run first, as LoadProject reads the Archive table out of the configuration.
  ASSERT_TRUE(config.DoFile(ProjectFileIO::StreamName(Write({"no Size", "Size = 12,", "", "", false})).c_str()));
  ArchiveMemImage image;
  EXPECT_FALSE(ProjectFileIO::LoadProject(image, config));
  // A table opened on the way down to the failing file and not closed again would leave the stack
  // higher.
  EXPECT_EQ(lua_gettop(config.GetState()), 1);
  EXPECT_EQ(config.GetType("Archive"), LuaConfig::LT_Table);
  ASSERT_EQ(image.GetTOCCount(), 1u);
  EXPECT_EQ(image.GetTOC(0)->m_name, "T");
  EXPECT_EQ(image.GetTOC(0)->m_storageRules.size(), 1u);
  // The record without Size is dropped as a whole, although its File, Path and Store could be
  // read.
  EXPECT_TRUE(image.GetTOC(0)->m_rootFolder.m_files.empty());
}

}  // namespace
