#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "CliFixture.h"
#include "support/HostileDestination.h"

namespace fs = std::filesystem;

namespace {

// The installer's package: the info file, the source tree below Data, Tiny.txt, the
// version file and a shortcut.
constexpr char kDescription[] = R"([package]
version = 1.2.3
[info]
source = ../src/Readme.txt
name = readme.txt
[version_file]
name = mod.ver
folder = Version
allow_overwrite_newer = no
[shortcut]
target = Tiny.txt
name = Sample.desktop
folder = Links
[file:data]
source = ../src
folder = Data
[file:single]
source = ../src/Tiny.txt
)";

// A version file that would stop the install if it were read through a link.
constexpr char kNewerVersion[] = "[version]\r\nversion=9.9.9\r\n";

struct Case {
  Planted planted;
  std::string name;                   // below the destination
  std::vector<std::string> failing;   // what the tool names as not extracted
};

// Plain files below a folder (links are not followed, nor listed) with a digest of
// their contents, which keeps failure reports short.
using Tree = std::map<std::string, size_t>;

// Under Wine the Windows program meets a Unix link as what it leads to, and Windows
// has no FIFOs: of the fixtures, it meets only the read-only file as Windows would.
bool ProgramMeets(Planted planted) { return !ProgramRunsOnWindows() || planted == Planted::ReadOnlyFile; }

Tree PlainFiles(const std::string& folder) {
  Tree files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!fs::is_regular_file(entry.symlink_status())) continue;
    files[entry.path().lexically_relative(folder).generic_string()] =
        std::hash<std::string>{}(ReadWholeFile(entry.path().string()));
  }
  return files;
}

class HostileDestinationTest : public CliFixture {
 protected:
  // Files of the source tree that the extraction should have written, by their path
  // below the destination, except those below a failing folder.
  static Tree Expected(const std::string& prefix, bool lowerCase, const std::string& failingFolder) {
    Tree files;
    for (const auto& [relative, content] : SourceFiles()) {
      std::string path = prefix + relative;
      if (lowerCase) std::transform(path.begin(), path.end(), path.begin(), ::tolower);
      if (failingFolder.empty() || !path.starts_with(failingFolder + "/")) files[path] = std::hash<std::string>{}(content);
    }
    return files;
  }
};

}  // namespace

TEST_F(HostileDestinationTest, ExtractFollowsNoLinkAndReplacesWhatStandsAtAName) {
  BuildSample();
  const std::string readme = SourceFiles().at("Readme.txt");
  const Case cases[] = {
      {Planted::FolderLink, "scripts", {"scripts/ai.lua", "scripts/units/tank.lua"}},
      {Planted::FileLink, "scripts", {"scripts/ai.lua", "scripts/units/tank.lua"}},
      {Planted::FolderLink, "art/textures", {"art/textures/grass.tga"}},
      {Planted::FileLink, "readme.txt", {}},
      {Planted::DanglingLink, "readme.txt", {}},
      {Planted::Fifo, "readme.txt", {}},
      {Planted::ReadOnlyFile, "readme.txt", {}},
  };
  for (const Case& c : cases) {
    if (!ProgramMeets(c.planted)) continue;
    SCOPED_TRACE(std::string(Describe(c.planted)) + " at " + c.name);
    TempFolder temp;
    const HostileDestination dest(temp, c.planted, c.name);
    const CliResult result = Run({"extract", "sample.big", dest.Path()});
    EXPECT_TRUE(dest.OutsideUnchanged());
    EXPECT_EQ(result.exitCode, c.failing.empty() ? 0 : 1) << result.err;
    for (const std::string& failing : c.failing) {
      EXPECT_NE(result.err.find("could not open file '" + dest.At(failing) + "'"), std::string::npos) << result.err;
    }
    const std::string failingFolder = c.failing.empty() ? "" : c.name;
    EXPECT_EQ(PlainFiles(dest.Path()), Expected("", true, failingFolder));
    if (c.failing.empty()) {
      EXPECT_TRUE(dest.ReplacedBy(readme));
    }
  }
}

TEST_F(HostileDestinationTest, UnpackFollowsNoLinkForFilesVersionFileOrShortcut) {
  m_work.Write("stub", "#!/bin/sh\n");
  m_work.Write("pkg/mod.ini", kDescription);
  const CliResult pack = Run({"pack", "pkg/mod.ini", "-o", "mod.run", "--stub", "stub"});
  ASSERT_EQ(pack.exitCode, 0) << pack.err;

  const std::string readme = SourceFiles().at("Readme.txt");
  const Case cases[] = {
      {Planted::FolderLink, "Data", {"AI.lua", "Tank.lua", "Grass.TGA", "Boom.wav", "Readme.txt", "Tiny.txt"}},
      {Planted::FileLink, "Data/Scripts", {"AI.lua", "Tank.lua"}},
      {Planted::FileLink, "readme.txt", {}},
      {Planted::DanglingLink, "readme.txt", {}},
      {Planted::Fifo, "readme.txt", {}},
      {Planted::ReadOnlyFile, "readme.txt", {}},
      {Planted::FileLink, "Version/mod.ver", {}},
      {Planted::Fifo, "Version/mod.ver", {}},
      {Planted::FileLink, "Links/Sample.desktop", {}},
      {Planted::DanglingLink, "Links/Sample.desktop", {}},
  };
  for (const Case& c : cases) {
    if (!ProgramMeets(c.planted)) continue;
    SCOPED_TRACE(std::string(Describe(c.planted)) + " at " + c.name);
    TempFolder temp;
    const HostileDestination dest(temp, c.planted, c.name, kNewerVersion);
    const CliResult result = Run({"unpack", "mod.run", dest.Path()});
    EXPECT_TRUE(dest.OutsideUnchanged());
    EXPECT_EQ(result.exitCode, c.failing.empty() ? 0 : 1) << result.out << result.err;
    for (const std::string& failing : c.failing) {
      EXPECT_NE(result.out.find("\nFailed to extract " + failing + "\n"), std::string::npos) << result.out;
    }
    Tree tree = PlainFiles(dest.Path());
    if (c.failing.empty()) {
      // Read once known to be plain: a FIFO left in place would block the read for ever.
      ASSERT_EQ(tree.count("Version/mod.ver") + tree.count("Links/Sample.desktop"), 2u) << "both plain files";
      EXPECT_NE(ReadWholeFile(dest.At("Version/mod.ver")).find("version=1.2.3"), std::string::npos)
          << "written, never read";
      EXPECT_NE(ReadWholeFile(dest.At("Links/Sample.desktop")).find("Tiny.txt"), std::string::npos);
      tree.erase("Version/mod.ver");
      tree.erase("Links/Sample.desktop");
      EXPECT_FALSE(fs::is_symlink(dest.At(c.name))) << "replaced";
      if (c.name == "readme.txt") {
        EXPECT_TRUE(dest.ReplacedBy(readme));
      }
    }
    Tree expected = Expected("Data/", false, c.failing.empty() ? "" : c.name);
    expected["readme.txt"] = std::hash<std::string>{}(readme);
    expected["Tiny.txt"] = std::hash<std::string>{}(SourceFiles().at("Tiny.txt"));
    EXPECT_EQ(tree, expected);
  }
}

TEST_F(HostileDestinationTest, LinkedFoldersOfTheVersionFileAndShortcutAreNotFollowed) {
  SKIP_FOR_WINDOWS_PROGRAM(kUnixLinksLookPlain);
  m_work.Write("stub", "#!/bin/sh\n");
  m_work.Write("pkg/mod.ini", kDescription);
  ASSERT_EQ(Run({"pack", "pkg/mod.ini", "-o", "mod.run", "--stub", "stub"}).exitCode, 0);
  for (const char* folder : {"Version", "Links"}) {
    SCOPED_TRACE(folder);
    TempFolder temp;
    const HostileDestination dest(temp, Planted::FolderLink, folder, kNewerVersion);
    const CliResult result = Run({"unpack", "mod.run", dest.Path()});
    EXPECT_TRUE(dest.OutsideUnchanged());
    EXPECT_TRUE(dest.LinkKept());
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const std::string failure = std::string(folder) == "Version" ? "\nVersion File Failed to Update"
                                                                  : "\nShortcut failed to created: ";
    EXPECT_NE(result.out.find(failure), std::string::npos) << result.out;
  }
}
