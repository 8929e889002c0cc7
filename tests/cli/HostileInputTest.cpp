#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "CliFixture.h"

namespace fs = std::filesystem;

namespace {

constexpr char kDescription[] = "[package]\ncaption = Setup\n[file:data]\nsource = src\n";

// Names of every hidden file below folder that a NewFile left: ".NAME.pw-new-<hex>".
std::vector<std::string> Leftovers(const std::string& folder) {
  static const std::regex form(R"(\..*\.pw-new-[0-9a-f]{16})");
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (std::regex_match(name, form)) found.push_back(fs::relative(entry.path(), folder).string());
  }
  return found;
}

class HostileInputTest : public CliFixture {};

}  // namespace

// A FIFO would block the reader for ever, a device feed it without end: every input
// must be a regular file, checked on the descriptor it is read through. Windows has no
// FIFOs; there \\.\NUL is the null device from any folder.
TEST_F(HostileInputTest, InputsThatAreNotRegularFilesAreRefusedWithoutBlocking) {
  BuildSample();
  const bool windows = ProgramRunsOnWindows();
  const auto special = [windows](const std::string& fifo) { return windows ? std::string("\\\\.\\NUL") : fifo; };
  const auto shown = [&](const std::string& fifo) { return windows ? special(fifo) : ShownPath(Path(fifo)); };
  const std::string source = "src/fifo.dat";
  m_work.Write("package.ini", kDescription);
  m_work.Write("special-source.ini", "[file:pipe]\nsource = " + special(source) + "\n");
  if (!windows) {
    for (const std::string fifo : {"fifo.big", "fifo.arciv", "fifo.ini", "fifo.stub", "fifo.setup", "src/fifo.dat"})
      m_work.MakeFifo(fifo);
  }
  const struct {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{"list", special("fifo.big")}, special("fifo.big") + ": Error loading archive. Not a regular file."},
      {{"test", special("fifo.big")}, special("fifo.big") + ": Error loading archive. Not a regular file."},
      {{"extract", special("fifo.big"), "out"}, special("fifo.big") + ": Error loading archive. Not a regular file."},
      {{"build", special("fifo.arciv"), "-o", "x.big"}, shown("fifo.arciv") + ": cannot load the project. Not a regular file."},
      {{"pack", special("fifo.ini"), "-o", "setup"},
       special("fifo.ini") + ": cannot read the package description. Not a regular file."},
      {{"pack", "package.ini", "-o", "setup", "--stub", special("fifo.stub")},
       special("fifo.stub") + ": cannot use the stub program. Not a regular file."},
      {{"pack", "special-source.ini", "-o", "setup"},
       "special-source.ini: [file:pipe] source is not a regular file: " + shown(source)},
      {{"unpack", special("fifo.setup"), "dest"}, special("fifo.setup") + ": cannot read the package. Not a regular file."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    const CliResult result = Run(c.args);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("parcelwright-cli: " + c.error + "\n"), std::string::npos) << result.err;
  }
}

// Special files among the sources are left out with a warning, as missing ones are.
TEST_F(HostileInputTest, SpecialFilesAmongTheSourcesAreLeftOutWithAWarning) {
  SKIP_FOR_WINDOWS_PROGRAM(kNoFifos);
  m_work.MakeFifo("src/Sound/pipe.wav");
  const CliResult init = Run({"init", "mod.arciv", "--name", "Mod", "--toc", "Data", "Data", "src"});
  EXPECT_EQ(init.exitCode, 0) << init.err;
  EXPECT_NE(init.err.find("warning: File " + ShownPath(Path("src/Sound/pipe.wav")) + " not added. Not a regular file.\n"),
            std::string::npos)
      << init.err;

  // A file of the project that became a FIFO since.
  fs::remove(Path("src/Tiny.txt"));
  m_work.MakeFifo("src/Tiny.txt");
  const CliResult build = Run({"build", "mod.arciv", "-o", "mod.big"});
  EXPECT_EQ(build.exitCode, 0) << build.err;
  EXPECT_NE(build.err.find("Warning: File '" + ShownPath(Path("src/Tiny.txt")) + "' is not a regular file."), std::string::npos)
      << build.err;
  EXPECT_EQ(Run({"list", "mod.big"}).out.find("tiny.txt"), std::string::npos);

  m_work.Write("package.ini", kDescription);
  const CliResult pack = Run({"pack", "package.ini", "-o", "setup"});
  EXPECT_EQ(pack.exitCode, 0) << pack.err;
  EXPECT_NE(pack.err.find("warning: " + ShownPath(Path("src/Tiny.txt")) + " is not a regular file and left out\n"),
            std::string::npos)
      << pack.err;
}

// A write that replaces a file links the finished file to a hidden name beside it and
// renames that over the target: a kill in between leaves the hidden copy, which the
// next run that writes into the folder removes.
TEST_F(HostileInputTest, AKillBetweenLinkAndRenameLeavesACopyTheNextRunRemoves) {
  BuildSample();
  ASSERT_EQ(Run({"extract", "sample.big", "out"}).exitCode, 0);
  const struct {
    std::vector<std::string> args;
    std::string folder;  // where the hidden copy is left
  } cases[] = {
      {{"extract", "sample.big", "out"}, "out"},
      {{"build", "sample.arciv", "-o", "sample.big", "--full"}, "."},
      {{"init", "sample.arciv", "--name", "Sample", "--toc", "Data", "Data", "src"}, "."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0]);
    const CliResult killed = Run(c.args, {"PARCELWRIGHT_KILL_BEFORE_RENAME=1"});
    EXPECT_EQ(killed.exitCode, SelfKilledExitCode()) << killed.err;
    EXPECT_EQ(Leftovers(Path(c.folder)).size(), 1u);

    const CliResult again = Run(c.args);
    EXPECT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(Leftovers(Path(c.folder)), std::vector<std::string>{});
  }
  EXPECT_EQ(Run({"test", "sample.big"}).exitCode, 0);
  std::map<std::string, std::string> expected;
  for (const auto& [relative, content] : SourceFiles()) {
    std::string lower = relative;
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    expected[lower] = content;
  }
  EXPECT_EQ(ReadTree(Path("out")), expected);
}

// Names from a file reach the terminal with their control characters escaped: here the
// archive's name, which no hash covers, retitles the terminal and hides text.
TEST_F(HostileInputTest, ControlCharactersFromFilesAreShownEscaped) {
  BuildSample();
  const std::u16string name = u"\x1b]0;owned\a\rfake";
  std::string field;
  for (const char16_t unit : name) field += {char(unit & 0xff), char(unit >> 8)};
  field.resize(128, '\0');
  {
    std::fstream archive(Path("sample.big"), std::ios::in | std::ios::out | std::ios::binary);
    archive.seekp(28);
    archive.write(field.data(), std::streamsize(field.size()));
  }
  const CliResult list = Run({"list", "sample.big"});
  EXPECT_EQ(list.exitCode, 0) << list.err;
  EXPECT_NE(list.out.find("\\033]0;owned\\a\\rfake"), std::string::npos) << list.out;
  EXPECT_EQ(list.out.find('\x1b'), std::string::npos);
  EXPECT_EQ(list.out.find('\r'), std::string::npos);

  const CliResult json = Run({"list", "--json", "sample.big"});
  EXPECT_NE(json.out.find(R"("name": "\u001b]0;owned\u0007\rfake")"), std::string::npos) << json.out;
}
