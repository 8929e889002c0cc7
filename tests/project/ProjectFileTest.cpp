/*
 * Saves the sample project and checks the text, the values in it and the model that loads back.
 * The expected text is kSampleText with its paths moved below the temporary folder. Canonical
 * sorts the entries of records so that texts compare whatever their key order, and Values flattens
 * a text into full keys with values, the form in which a stock Lua interpreter is made to print
 * the same file. The remaining tests compare whole models after a round trip, or the bytes of
 * repeated saves.
 */
#include "project/ProjectFileIO.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "config/LuaConfig.h"
#include "host/HostPath.h"
#include "project/ProjectFileFixture.h"
#include "project/ProjectTreeDump.h"
#include "support/PathText.h"
#include "support/SystemSkips.h"

namespace {

// The sample project as the file layout lays it out, with Windows paths.
constexpr char kSampleText[] = R"(Archive = {
  ArchiveHeader = {
    ArchiveName = "Sample",
  },
  TOCList = {
    [0] = {
      RootFolder = {
        Folders = {
          [0] = {
            Folders = {
            },
            FolderInfo = {
              folder = "scripts",
              path = [[C:\Work\Data\scripts\]],
            },
            Files = {
              [0] = {
                Path = [[C:\Work\Data\scripts\ai.lua]],
                File = "ai.lua",
                Store = -1,
                Size = 5000,
              },
              [1] = {
                Path = [[C:\Work\Data\scripts\old.lua]],
                File = "old.lua",
                Store = -1,
                Size = 4294967295,
              },
            },
          },
        },
        FolderInfo = {
          folder = "",
          path = [[C:\Work\Data\]],
        },
        Files = {
          [0] = {
            Path = [[C:\Work\Data\readme.txt]],
            File = "readme.txt",
            Store = -1,
            Size = 1234,
          },
        },
      },
      TOCHeader = {
        Alias = "Data",
        Storage = {
          [0] = {
            Wildcard = "*.*",
            MaxSize = 100,
            MinSize = -1,
            Storage = 0,
          },
          [1] = {
            Wildcard = "*.mp3",
            MaxSize = -1,
            MinSize = -1,
            Storage = 0,
          },
          [2] = {
            Wildcard = "*.wav",
            MaxSize = -1,
            MinSize = -1,
            Storage = 0,
          },
          [3] = {
            Wildcard = "*.jpg",
            MaxSize = -1,
            MinSize = -1,
            Storage = 0,
          },
          [4] = {
            Wildcard = "*.lua",
            MaxSize = -1,
            MinSize = -1,
            Storage = 2,
          },
        },
        RootPath = [[C:\Work\Data\]],
        Name = "Data",
      },
    },
  },
}
)";

// The example with its paths below root (host separators); without backslashes they
// are written in double quotes.
std::string SampleWithRoot(const std::string& root) {
  // Has to be a named string that outlives the loop, as the regex iterator and its matches point
  // into it.
  const std::string sample = kSampleText;
  // Captures what follows the Data folder up to the closing brackets; for the root folder itself
  // that is empty.
  const std::regex path(R"(\[\[C:\\Work\\Data\\([^\]]*)\]\])");
  std::string text;
  size_t done = 0;
  for (auto it = std::sregex_iterator(sample.begin(), sample.end(), path); it != std::sregex_iterator(); ++it) {
    std::string full = (*it)[1];
    // Brought to forward slashes first, then to the host's form. With root "/t/Data/" on a host
    // with forward slashes, [[C:\Work\Data\scripts\ai.lua]] becomes "/t/Data/scripts/ai.lua" in
    // double quotes.
    std::replace(full.begin(), full.end(), '\\', '/');
    full = root + HostForm(full);
    const bool brackets = full.find('\\') != std::string::npos;
    // Copies the text between the previous match and this one unchanged, then the new path; done
    // marks where the copied part of the sample ends.
    text += sample.substr(done, size_t(it->position()) - done) + (brackets ? "[[" + full + "]]" : '"' + full + '"');
    done = size_t(it->position() + it->length());
  }
  // What follows the last path is still to be copied.
  return text + sample.substr(done);
}

// A final line end adds no line, but a second one does: "a\n\n" gives "a" and an empty line. The
// layout test depends on this for the extra line end it expects.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// False for an empty line or one of spaces only.
bool StartsTrimmed(const std::string& line, char c) {
  const size_t first = line.find_first_not_of(' ');
  return first != std::string::npos && line[first] == c;
}

// One entry and what it holds, with the entries of every record sorted; list entries,
// whose lines start with "[", keep their order. Indentation and punctuation stay.
std::string CanonicalEntry(const std::vector<std::string>& lines, size_t& at) {
  // The index is shared by the whole recursion: each call moves it past its own entry, nested ones
  // included, so the caller goes on at the next sibling.
  const std::string line = lines.at(at++);
  if (line.empty() || line.back() != '{') return line + '\n';
  std::vector<std::string> entries;
  while (at < lines.size() && !StartsTrimmed(lines[at], '}')) entries.push_back(CanonicalEntry(lines, at));
  // The first entry decides for the whole table, which is therefore taken as all list or all
  // record. Nested entries are already in sorted form here, so the sort compares finished texts
  // that begin with their keys.
  if (!entries.empty() && !StartsTrimmed(entries.front(), '[')) std::sort(entries.begin(), entries.end());
  std::string text = line + '\n';
  for (const std::string& entry : entries) text += entry;
  // Takes the closing line along. If the text ends too early the marker stands in its place, so a
  // cut-off file does not equal a complete one.
  return text + (at < lines.size() ? lines[at++] : "<unclosed>") + '\n';
}

std::string Canonical(const std::string& text) {
  const std::vector<std::string> lines = Lines(text);
  std::string canonical;
  // Every call consumes at least one line, so the loop ends even on text with stray braces.
  for (size_t at = 0; at < lines.size();) canonical += CanonicalEntry(lines, at);
  return canonical;
}

// "Archive.TOCList.0.TOCHeader.Name=Data" for every number and text of a written file.
std::set<std::string> Values(const std::string& text) {
  // Expects one entry per line with " = " in it, as the layout has it. Escapes inside quotes are
  // not undone, so it suits texts without them, such as the sample.
  std::set<std::string> values;
  // The keys of the tables open at the current line, outermost first; a line ending in "= {" adds
  // one and a closing brace removes one.
  std::vector<std::string> keys;
  for (std::string line : Lines(text)) {
    // On a line of spaces only the search finds nothing and the whole line is erased, which the
    // next check then skips.
    line.erase(0, line.find_first_not_of(' '));
    if (line.empty()) continue;
    if (line.front() == '}') {
      keys.pop_back();
      continue;
    }
    const size_t equals = line.find(" = ");
    std::string key = line.substr(0, equals);
    // List keys lose their brackets, "[0]" becoming "0", to match what tostring gives for the key
    // in Lua.
    if (key.front() == '[') key = key.substr(1, key.size() - 2);
    std::string value = line.substr(equals + 3);
    if (value == "{") {
      keys.push_back(key);
      continue;
    }
    // The comma has to go first, because the next two steps cut the delimiters off by counting
    // characters from the end.
    if (value.back() == ',') value.pop_back();
    if (value.front() == '"') value = value.substr(1, value.size() - 2);
    if (value.starts_with("[[")) value = value.substr(2, value.size() - 4);
    std::string path;
    for (const std::string& outer : keys) path += outer + '.';
    values.insert(path + key + '=' + value);
  }
  return values;
}

std::string SavedText(const ArchiveMemImage& image, const std::string& path) {
  EXPECT_TRUE(ProjectFileIO::SaveProjectFile(image, path));
  return ReadWholeFile(path);
}

std::string WithoutCarriageReturns(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  return text;
}

using ProjectFileTest = ProjectFileFixture;

TEST_F(ProjectFileTest, TheExampleIsWrittenInTheLayoutWithRecordKeysInAnyOrder) {
  const ArchiveMemImage image = SampleProject();
  const std::string saved = SavedText(image, m_folder / "sample.arciv");
  EXPECT_FALSE(std::regex_search(saved, std::regex("[^\r]\n"))) << "every line ends with CR LF";
  // The sample text in this file has plain line feeds, so the carriage returns are removed once
  // they have been checked.
  const std::string text = WithoutCarriageReturns(saved);
  // The globals table is a value of its own, so its line end follows the last "}".
  EXPECT_EQ(Canonical(text), Canonical(SampleWithRoot(m_folder / "Data/") + "\n"));
}

TEST_F(ProjectFileTest, TheExampleLoadsBackIntoTheSameModelWithoutReadingTheDisk) {
  const ArchiveMemImage image = SampleProject();
  const std::string path = m_folder / "sample.arciv";
  ASSERT_TRUE(ProjectFileIO::SaveProjectFile(image, path));
  // Sizes come from the file, not from the disk.
  m_folder.Write("Data/readme.txt", "changed");

  ArchiveMemImage loaded;
  ASSERT_TRUE(ProjectFileIO::LoadProjectFile(loaded, path));
  EXPECT_TRUE(loaded == image);
  ASSERT_EQ(loaded.GetTOCCount(), 1u);
  const ProjectTOC& toc = *loaded.GetTOC(0);
  EXPECT_EQ(loaded.GetArchiveName(), "Sample");
  EXPECT_EQ(toc.m_rootPath, m_folder / "Data/");
  EXPECT_EQ(DumpTree(toc.m_rootFolder), "readme.txt scripts/{ai.lua old.lua}");
  EXPECT_EQ(toc.m_rootFolder.m_files[0].m_size, 1234u);
  const ProjectFolder& scripts = toc.m_rootFolder.m_folders[0];
  EXPECT_EQ(scripts.m_files[0].m_size, 5000u);
  // old.lua was deleted before the refresh; its size is the marker for a missing file, written as
  // 4294967295.
  EXPECT_EQ(scripts.m_files[1].m_size, ProjectFile::kMissingSize);
  EXPECT_EQ(scripts.m_files[1].m_storage, ProjectFile::kStorageByRules);
  EXPECT_EQ(toc.m_storageRules, StorageRule::DefaultRules());
}

TEST_F(ProjectFileTest, OrderSizesAndOverridesSurviveARoundTrip) {
  ArchiveMemImage image = SampleProject();
  // The reference is used to the end of the setup, so no further TOC may be appended in between.
  ProjectTOC& second = image.AppendTOC();
  const std::string z = HostForm("/z/");
  second = {"Second", "Data", z, {"", z, {}, {}}, {{"*.bin", 5, 2000000000, 1}, {"*.a", -7, -1, 2}}};
  // Neither sorted nor free of names that differ in case only, so sorting or merging on the way
  // would change the result.
  for (const char* name : {"b", "a", "c", "B"})
    second.m_rootFolder.m_folders.push_back({name, z + name + host::kSeparator, {}, {}});
  // Twelve files, so that list keys reach two digits, where ordering them as text would put 10
  // before 2. The names run down from f11 to f0 against the index, the storage cycles through -1,
  // 0, 1 and 2, and the sizes pass the signed 32-bit limit from i = 7 on, at 2505397587.
  for (int i = 0; i < 12; ++i) {
    const std::string name = "f" + std::to_string(11 - i);
    second.m_rootFolder.m_folders[1].m_files.push_back({name, z + HostForm("a/") + name, i % 4 - 1,
                                                        uint32_t(i) * 0x15555555u});
  }
  // Quotes and a backslash in a name must survive the writer's quoting and Lua's reading.
  const std::string odd = "x \"q\" \\ y";
  const std::string deep = z + HostForm("c/deep/");
  second.m_rootFolder.m_folders[2].m_folders.push_back({"deep", deep, {{odd, deep + odd, 2, 0}}, {}});
  const std::string path = m_folder / "p.arciv";
  ASSERT_TRUE(ProjectFileIO::SaveProjectFile(image, path));
  ArchiveMemImage loaded;
  ASSERT_TRUE(ProjectFileIO::LoadProjectFile(loaded, path));
  EXPECT_TRUE(loaded == image);
  EXPECT_EQ(DumpTree(loaded.GetTOC(1)->m_rootFolder),
            "b/{} a/{f11 f10 f9 f8 f7 f6 f5 f4 f3 f2 f1 f0} c/{deep/{" + odd + "}} B/{}");
}

TEST_F(ProjectFileTest, TheStockInterpreterReadsTheSameValues) {
  SKIP_ON_WINDOWS(kNoStockLua);
  const std::string path = m_folder / "sample.arciv";
  const std::string saved = WithoutCarriageReturns(SavedText(SampleProject(), path));
  const std::string script = m_folder.Write("dump.lua", R"(
local function dump(prefix, t)
  for k, v in pairs(t) do
    local name = prefix .. "." .. tostring(k)
    if type(v) == "table" then dump(name, v) else print(name .. "=" .. tostring(v)) end
  end
end
dofile(arg[1])
dump("Archive", Archive)
)");
  // The single quotes keep the shell from splitting or expanding the paths. Error output is merged
  // in so that a failing script shows its message in the check of pclose.
  FILE* pipe = ::popen(("/usr/bin/lua5.1 '" + script + "' '" + path + "' 2>&1").c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  EXPECT_EQ(::pclose(pipe), 0) << output;

  const std::vector<std::string> printed = Lines(output);
  const std::set<std::string> read(printed.begin(), printed.end());
  // A set would hide a line printed twice, so the counts have to agree.
  EXPECT_EQ(read.size(), printed.size());
  // Compared as text, which works for sizes because Lua 5.1 prints numbers with 14 significant
  // digits and 4294967295 has 10.
  EXPECT_EQ(read, Values(saved));
  EXPECT_EQ(read, Values(SampleWithRoot(m_folder / "Data/")));
  EXPECT_TRUE(read.contains("Archive.TOCList.0.RootFolder.Folders.0.Files.1.Size=4294967295"));
}

// Lua promises no order for the keys of a table, so equal bytes depend on the tables being filled
// in the same way for each save.
TEST_F(ProjectFileTest, TheSameModelSavesToTheSameBytes) {
  const ArchiveMemImage image = SampleProject();
  const std::string first = SavedText(image, m_folder / "first.arciv");
  EXPECT_EQ(SavedText(image, m_folder / "second.arciv"), first);
  // A loaded project fills its tables in the same order again.
  ArchiveMemImage loaded;
  ASSERT_TRUE(ProjectFileIO::LoadProjectFile(loaded, m_folder / "first.arciv"));
  EXPECT_EQ(SavedText(loaded, m_folder / "third.arciv"), first);
}

TEST_F(ProjectFileTest, SaveProjectLeavesTheConfigurationToTheCallersWrite) {
  const ArchiveMemImage image = SampleProject();
  LuaConfig config("");
  // Only fills the configuration; nothing reaches the disk until the caller opens, writes and
  // closes the stream below.
  ASSERT_TRUE(ProjectFileIO::SaveProject(image, config));
  const std::string path = ProjectFileIO::StreamName(m_folder / "direct.arciv");
  EXPECT_EQ(path, "Tool:" + (m_folder / "direct.arciv"));
  ASSERT_TRUE(config.OpenWrite(path.c_str()));
  config.WriteAll(true);
  // Closed before the file is read back, so that the text is complete on the disk.
  config.CloseWrite();
  EXPECT_EQ(m_folder.Read("direct.arciv"), SavedText(image, m_folder / "sample.arciv"));
}

}  // namespace
