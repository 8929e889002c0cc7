// The built stub, run as a player or a script would run a package.
#include "StubRun.h"
#include "package/PIPackage.h"
#include "package/PackageFixture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <elf.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using PackerInternalInfo::PIPackage;

namespace {

// The lengths matter to the --list test: the terms and the launcher are 22 bytes each, which with
// 3000 and 5 bytes of data make its total of 3049.
constexpr char kTerms[] = "Use at your own risk.\n";
constexpr char kLauncher[] = "#!/bin/sh\necho sample\n";

// A package on the built stub: terms to accept, a version file, a launcher script
// with a shortcut to it, a data file below Data and a plain text file.
std::string PackRealPackage(const TempFolder& temp, const std::string& version = "1.2.3") {
  // The terms are written to a file first because SetInfoFile is given a path to them, next to the
  // name they get in the package.
  const std::string terms = temp.Write("terms.txt", kTerms);
  const std::string package = PackStub(temp,
                  {{"", "readme.txt", "hello"},
                   {"Data\\Sound", "Boom.wav", PatternBytes(3000)},
                   {"bin", "sample.sh", kLauncher}},
                  "setup",
                  [&](PIPackage& writer) {
                    writer.SetTitle(u"Game");
                    writer.SetVersion(W(version));
                    writer.SetVersionFile(true, false, u"game.ver", u"");
                    writer.SetInfoFile(true, true, u"Terms:", u"I accept", u"terms.txt", u"", W(terms));
                    writer.SetShortcut(true, u"sample.sh", u"bin", u"Game.desktop", u"", u"");
                  },
                  ReadWholeFile(PARCELWRIGHT_EXTRACTOR));
  // The tests start the package directly with execv, which needs the execute permission.
  fs::permissions(package, fs::perms::owner_exec, fs::perm_options::add);
  return package;
}

// Splits text at line feeds. A final line feed adds no empty line: "a\nb\n" and "a\nb" both give
// two entries. The min turns "not found" into the end of the text, so an unfinished last line is
// kept as well.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t start = 0; start < text.size();) {
    const size_t end = std::min(text.find('\n', start), text.size());
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// Every path below folder, to see that a run wrote nothing.
std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) entries.push_back(entry.path().string());
  // A directory iterator promises no order, so the list is sorted to let two snapshots be compared
  // with ==.
  std::sort(entries.begin(), entries.end());
  return entries;
}

// Looks at the owner's execute bit alone, and a path that cannot be examined counts as not
// executable.
bool IsExecutable(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && (info.st_mode & S_IXUSR) != 0;
}

// Packs a fresh package for every test and runs it in m_work. The caught output goes to m_scratch,
// a separate folder, so that run.out and run.err never show up when a test compares the entries of
// m_work before and after a run.
class StubProgram : public ::testing::Test {
 protected:
  void SetUp() override { m_package = PackRealPackage(m_work); }

  // Since m_work is the working folder, a relative --target ends up below it.
  StubResult Run(const std::vector<std::string>& args, const std::vector<std::string>& environment = {}) const {
    return RunProgram(m_package, args, m_work.Path(), m_scratch.Path(), environment);
  }

  TempFolder m_work;
  TempFolder m_scratch;
  std::string m_package;
};

}  // namespace

TEST_F(StubProgram, NeedsNothingOfTheSystemButTheKernel) {
  const std::string program = ReadWholeFile(PARCELWRIGHT_EXTRACTOR);
  ASSERT_GE(program.size(), sizeof(Elf64_Ehdr));
  Elf64_Ehdr header;
  // Headers are copied out of the string and not read in place, because its bytes need not be
  // aligned for these structures.
  std::memcpy(&header, program.data(), sizeof header);
  ASSERT_EQ(std::memcmp(header.e_ident, ELFMAG, SELFMAG), 0);
  // The whole table of program headers must lie inside the file before the loop copies from it.
  ASSERT_LE(header.e_phoff + header.e_phnum * sizeof(Elf64_Phdr), program.size());
  std::vector<Elf64_Word> segments;
  for (size_t i = 0; i < header.e_phnum; ++i) {
    Elf64_Phdr segment;
    std::memcpy(&segment, program.data() + header.e_phoff + i * sizeof segment, sizeof segment);
    segments.push_back(segment.p_type);
  }
  // A program with a loader of its own to name, or libraries to load, depends on the
  // system's C library. The sanitizers' builds have no static runtime to link.
  const bool linked = std::find(segments.begin(), segments.end(), static_cast<Elf64_Word>(PT_INTERP)) != segments.end() ||
                      std::find(segments.begin(), segments.end(), static_cast<Elf64_Word>(PT_DYNAMIC)) != segments.end();
  EXPECT_EQ(linked, !PARCELWRIGHT_STATIC_STUB);
}

TEST_F(StubProgram, WithoutDisplayAndTerminalItExitsWithItsReason) {
  // Taken after SetUp has packed, so the package and its terms file belong to both lists and only
  // what the runs add would differ.
  const std::vector<std::string> before = Entries(m_work.Path());
  // No display at all, and a display that Qt cannot start on (it would end the
  // process): both leave the terminal, and there is none.
  for (const std::vector<std::string>& environment :
       {std::vector<std::string>{}, std::vector<std::string>{"QT_QPA_PLATFORM=nosuchplatform"}}) {
    const StubResult result = Run({}, environment);
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_EQ(result.out, "");
    // The reason has to fit on one line of standard error, with nothing on standard output, so a
    // calling script can show it as it is.
    ASSERT_EQ(Lines(result.err).size(), 1u) << result.err;
    EXPECT_EQ(result.err.rfind("setup: cannot ask where to install: ", 0), 0u) << result.err;
    EXPECT_NE(result.err.find("no terminal; install with --target DIR (see --help)"), std::string::npos);
  }
  // The loop checked what both messages share. These two check the part that tells a missing
  // display from one Qt could not open.
  EXPECT_NE(Run({}).err.find(": no display and"), std::string::npos);
  EXPECT_NE(Run({}, {"QT_QPA_PLATFORM=nosuchplatform"}).err.find(": Qt 6 cannot open a window on the display and"),
            std::string::npos);
  EXPECT_EQ(Entries(m_work.Path()), before) << "nothing installed";
}

TEST_F(StubProgram, WhereTheWindowCannotStartTheTerminalTakesOver) {
  // A library folder whose Qt cannot be loaded, as on a system without Qt 6.
  TempFolder noQt;
  // The loader searches LD_LIBRARY_PATH before the system's folders, so it meets this file first.
  // At 13 bytes it is shorter than an ELF header, which gives the "file too short" in the expected
  // reason.
  noQt.Write("libQt6Widgets.so.6", "not a library");
  struct Case {
    std::vector<std::string> environment;
    std::string reason;
  };
  const Case cases[] = {
      {{"QT_QPA_PLATFORM=offscreen", "LD_LIBRARY_PATH=" + noQt.Path()},
       "setup: no window (the window cannot start (" + noQt.Path() + "/libQt6Widgets.so.6: file too short)"},
      {{"QT_QPA_PLATFORM=nosuchplatform"}, "setup: no window (Qt 6 cannot open a window on the display); asking here\n"},
  };
  for (const Case& c : cases) {
    TempFolder target;
    // The terminal shows typed lines at once, before the program asks for them.
    const StubResult result = RunInTerminal(m_package, {}, m_work.Path(), "y\n" + target.Path() + "\n", c.environment);
    EXPECT_EQ(result.exitCode, 0) << result.out;
    // The position is kept so that the next checks look only at what follows the reason.
    const size_t at = result.out.find(c.reason);
    ASSERT_NE(at, std::string::npos) << result.out;
    // The first case's reason stops inside the parentheses, so the end of the message is looked
    // for separately from there on.
    EXPECT_NE(result.out.find("); asking here\n", at), std::string::npos) << result.out;
    // The caption must begin right after the first line feed that follows the reason. A message
    // broken over two lines would move it further down.
    EXPECT_EQ(result.out.find("Caption\nGame 1.2.3\n"), result.out.find('\n', at) + 1)
        << "the reason in one line\n" << result.out;
    // The two prompts stand side by side because the answers were echoed when they were typed,
    // ahead of both prompts.
    EXPECT_NE(result.out.find("I accept [y/N] Extract to: ["), std::string::npos) << result.out;
    EXPECT_EQ(ReadWholeFile(target / "readme.txt"), "hello");
  }
}

TEST_F(StubProgram, UsageHelpVersionAndList) {
  const StubResult help = Run({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  // Searching backwards from position 0 can match only at the very start, so rfind here means
  // "begins with".
  EXPECT_EQ(help.out.rfind("Usage: setup [--target DIR [--accept] [--overwrite] [--quiet]]\n", 0), 0u) << help.out;

  // Options that make no sense together count as wrong usage, as do unknown ones: --accept,
  // --overwrite and --quiet need --target, and --list does not go with it. They exit with 2,
  // whereas a refused installation exits with 1.
  const std::vector<std::vector<std::string>> badUsage = {
      {"--bogus"}, {"--accept"}, {"--overwrite", "--quiet"}, {"--target"}, {"--list", "--target", "x"}, {"x"}};
  for (const std::vector<std::string>& args : badUsage) {
    const StubResult result = Run(args);
    EXPECT_EQ(result.exitCode, 2) << args[0];
    EXPECT_EQ(result.err.rfind("setup: ", 0), 0u) << result.err;
    // The complaint is followed by an empty line and then the usage text, all on standard error.
    EXPECT_NE(result.err.find("\n\nUsage: setup"), std::string::npos) << result.err;
  }

  const StubResult version = Run({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out, "Game 1.2.3\n");

  // Listing must only read the package, so the folder is compared before and after.
  const std::vector<std::string> before = Entries(m_work.Path());
  const StubResult list = Run({"--list"});
  EXPECT_EQ(list.exitCode, 0) << list.err;
  // The order of extraction: the info file, then the records as the package lists them.
  EXPECT_EQ(list.out,
            "  22  terms.txt\n"
            "  22  bin/sample.sh\n"
            "3000  Data/Sound/Boom.wav\n"
            "   5  readme.txt\n"
            "4 files, 3049 bytes\n");
  EXPECT_EQ(Entries(m_work.Path()), before) << "nothing written";
}

TEST_F(StubProgram, UnattendedInstallFollowsTheVersionRules) {
  struct Case {
    const char* what;
    const char* installed;  // the installed version, or null for none
    std::vector<std::string> options;
    int exitCode;
    const char* message;       // in standard error, when not empty
    const char* versionAfter;  // the installed version afterwards
  };
  // In the case of the newer version, 1.10.0 has to rank above 1.2.3, which holds when the parts
  // compare as numbers (10 over 2) but not as text. There --overwrite does not help: it permits
  // replacing the same version, never going back to an older one. An older installed version is
  // replaced without it.
  const Case cases[] = {
      {"terms not accepted", nullptr, {}, 1, "setup: the package asks for agreement to its terms (\"I accept\")", ""},
      {"fresh", nullptr, {"--accept"}, 0, "", "1.2.3"},
      {"newer installed", "1.10.0", {"--accept", "--overwrite"}, 1,
       "setup: A newer version already exists on location!", "1.10.0"},
      {"identical", "1.2.3", {"--accept"}, 1,
       "setup: An identical version already exists on location. Use --overwrite to replace it.", "1.2.3"},
      {"identical, --overwrite", "1.2.3", {"--accept", "--overwrite"}, 0, "", "1.2.3"},
      {"older installed", "1.0.0", {"--accept"}, 0, "", "1.2.3"},
  };
  for (const Case& c : cases) {
    TempFolder target;
    // An installed version is imitated by its version file alone, under the name the package was
    // given for it.
    if (c.installed != nullptr) target.Write("game.ver", std::string("[version]\nversion=") + c.installed + "\n");
    // With nothing installed, the target is a folder that does not exist yet, so the run has to
    // create it. Otherwise it is the temporary folder that holds the version file.
    std::vector<std::string> args = {"--target", target / "game"};
    if (c.installed != nullptr) args[1] = target.Path();
    args.insert(args.end(), c.options.begin(), c.options.end());
    const StubResult result = Run(args);
    // Must follow the same choice as the --target argument above, or the checks would look in the
    // wrong folder.
    const std::string folder = c.installed != nullptr ? target.Path() : target / "game";
    EXPECT_EQ(result.exitCode, c.exitCode) << c.what << "\n" << result.err;
    if (*c.message != '\0') {
      EXPECT_NE(result.err.find(c.message), std::string::npos) << c.what << "\n" << result.err;
    }
    // The file is there exactly when the run succeeded, so a refusal also has to come before any
    // extraction.
    EXPECT_EQ(fs::exists(folder + "/readme.txt"), c.exitCode == 0) << c.what;
    // An empty versionAfter means no version file is expected to be compared, as when the terms
    // were refused.
    if (*c.versionAfter != '\0') {
      EXPECT_NE(ReadWholeFile(folder + "/game.ver").find(std::string("version=") + c.versionAfter), std::string::npos)
          << c.what;
    }
  }
}

TEST_F(StubProgram, InstalledLauncherRunsThroughTheShortcutAndPathsUseSlashes) {
  const std::string target = m_work / "games/sample";
  // A relative target with a backslash: the program reads it as games/sample below its working
  // folder, and the output shows the full path.
  const StubResult result = Run({"--target", "games\\sample", "--accept"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out.rfind("Extracting files to " + target + "\nOpening " + target + " done \n", 0), 0u)
      << result.out;
  // The package stores this folder as Data\Sound, and both the progress line and the file on disk
  // use slashes.
  EXPECT_NE(result.out.find("\nExtracting Data/Sound/Boom.wav\n"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("\nShortcut created: Game.desktop\n"), std::string::npos) << result.out;

  EXPECT_TRUE(IsExecutable(target + "/bin/sample.sh"));
  // The plain text file is the counterpart: the execute permission goes to the launcher and is not
  // given to every extracted file.
  EXPECT_FALSE(IsExecutable(target + "/readme.txt"));
  EXPECT_EQ(ReadWholeFile(target + "/Data/Sound/Boom.wav"), PatternBytes(3000));
  const std::string shortcut = ReadWholeFile(target + "/Game.desktop");
  // The shortcut holds the full path in quotes, so it does not depend on the folder it is opened
  // from.
  const std::string exec = "Exec=\"" + target + "/bin/sample.sh\"\n";
  ASSERT_NE(shortcut.find(exec), std::string::npos) << shortcut;
  // Starts the very path found in the Exec line, without a desktop to open the shortcut.
  const StubResult launched = RunProgram(target + "/bin/sample.sh", {}, target, m_scratch.Path());
  EXPECT_EQ(launched.out, "sample\n");

  // The first run left version 1.2.3 here, so this second one needs --overwrite to get past the
  // check for an identical version.
  const StubResult quiet = Run({"--target", target, "--accept", "--overwrite", "--quiet"});
  EXPECT_EQ(quiet.exitCode, 0) << quiet.err;
  EXPECT_EQ(quiet.out, "");
}

TEST_F(StubProgram, PackagerAndCommandLineToolCarryIt) {
  const std::string stub = ReadWholeFile(PARCELWRIGHT_EXTRACTOR);
  // An empty search text is found in any data, so without this a missing or empty stub would let
  // the loop below pass.
  ASSERT_GT(stub.size(), 1000u);
  for (const char* program : {PARCELWRIGHT_PACKAGER, PARCELWRIGHT_CLI}) {
    const std::string bytes = ReadWholeFile(program);
    // The stub must appear as one unbroken run of bytes, identical to the built file.
    EXPECT_NE(::memmem(bytes.data(), bytes.size(), stub.data(), stub.size()), nullptr) << program;
  }
}
