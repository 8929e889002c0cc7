/*
 * Packs files into self-extracting packages and installs them again, both through the tool's
 * unpack command and by running the package itself. The fixture writes a stub and a description;
 * Pack joins them with the sample sources into mod.run, which the unpack tests then install,
 * reinstall or damage. The last two tests leave out the stub file so that the tool uses one it
 * carries.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "CliFixture.h"

namespace fs = std::filesystem;

namespace {

// Plain text is enough here because unpack reads the package without running its stub.
constexpr char kStub[] = "#!/bin/sh\necho 'stand-in for the extractor'\n";

// Relative sources are resolved from the folder of the description, so ../src in pkg/mod.ini is
// src in the work folder. The agreement line is what makes unpack demand --accept, and Tiny.txt is
// packed twice, once below Data and once at the top.
constexpr char kDescription[] = R"(; a test package
[package]
caption = Sample Setup
title = Sample Mod
version = 1.2.3
subtitle = for the tests
link = https://example.org/sample

[destination]
folder = C:\Games\Sample

[info]
source = ../src/Readme.txt
name = readme.txt
label = Please read:
agreement = I accept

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

}  // namespace

class PackageCommands : public CliFixture {
 protected:
  // The sources that the description names come from the base fixture, so only the stub and the
  // description are added here.
  void SetUp() override {
    CliFixture::SetUp();
    m_work.Write("stub", kStub);
    m_work.Write("pkg/mod.ini", kDescription);
  }

  CliResult Pack() const { return Run({"pack", "pkg/mod.ini", "-o", "mod.run", "--stub", "stub"}); }
};

TEST_F(PackageCommands, UnpackReproducesTheFilesAndWritesTheVersionFile) {
  const CliResult pack = Pack();
  ASSERT_EQ(pack.exitCode, 0) << pack.err;
  // The package starts with the stub byte for byte; the - 1 leaves out the terminating zero that
  // sizeof counts.
  EXPECT_EQ(ReadWholeFile(Path("mod.run")).substr(0, sizeof kStub - 1), kStub);
  // Windows has no execute bits: it runs a program by its name's extension.
  if (!ProgramRunsOnWindows()) {
    EXPECT_TRUE((fs::status(Path("mod.run")).permissions() & fs::perms::owner_exec) != fs::perms::none);
  }

  // The terms are never agreed to on the user's behalf.
  const CliResult unagreed = Run({"unpack", "mod.run", "dest"});
  // The refusal has to come before anything is written, so not even the destination folder may
  // appear.
  EXPECT_EQ(unagreed.exitCode, 1);
  EXPECT_NE(unagreed.err.find("I accept"), std::string::npos) << unagreed.err;
  EXPECT_FALSE(fs::exists(Path("dest")));

  const CliResult unpack = Run({"unpack", "mod.run", "dest", "--accept"});
  ASSERT_EQ(unpack.exitCode, 0) << unpack.err;
  EXPECT_NE(unpack.out.find("Version File Updated"), std::string::npos) << unpack.out;

  std::map<std::string, std::string> tree = ReadTree(Path("dest"));
  // The version file and the shortcut are checked by parts of their text and taken out of the map.
  // What remains is compared as a whole, so a surplus file fails the test as surely as a missing
  // one.
  const std::string versionFile = tree["Version/mod.ver"];
  tree.erase("Version/mod.ver");
  EXPECT_NE(tree["Links/Sample.desktop"].find("Tiny.txt"), std::string::npos);
  tree.erase("Links/Sample.desktop");
  std::map<std::string, std::string> expected;
  // Unlike extract, unpack keeps the case of the names.
  for (const auto& [relative, content] : SourceFiles()) expected["Data/" + relative] = content;
  expected["readme.txt"] = SourceFiles().at("Readme.txt");
  expected["Tiny.txt"] = SourceFiles().at("Tiny.txt");
  EXPECT_EQ(tree, expected);

  EXPECT_NE(versionFile.find("[version]\r\nversion=1.2.3\r\n"), std::string::npos) << versionFile;
  EXPECT_NE(versionFile.find("=readme.txt\r\n"), std::string::npos) << versionFile;
  // Paths in the version file use backslashes, whatever the system's own separator. Its entries
  // count from 0: readme.txt, six files below Data and Tiny.txt take file_0 to file_7.
  EXPECT_NE(versionFile.find("=Data\\Scripts\\Units\\Tank.lua\r\n"), std::string::npos) << versionFile;
  // The version file names itself last: file_8 of nine entries.
  EXPECT_NE(versionFile.find("file_8=Version\\mod.ver\r\n"), std::string::npos) << versionFile;
}

TEST_F(PackageCommands, InstalledVersionsFollowTheVersionFileRules) {
  ASSERT_EQ(Pack().exitCode, 0);
  ASSERT_EQ(Run({"unpack", "mod.run", "dest", "--accept"}).exitCode, 0);

  // Version 1.2.3 now meets itself: that is refused by default and allowed with --overwrite.
  const CliResult identical = Run({"unpack", "mod.run", "dest", "--accept"});
  EXPECT_EQ(identical.exitCode, 1);
  EXPECT_NE(identical.err.find("An identical version already exists on location."), std::string::npos);
  const CliResult overwrite = Run({"unpack", "mod.run", "dest", "--accept", "--overwrite"});
  EXPECT_EQ(overwrite.exitCode, 0) << overwrite.err;
  EXPECT_NE(overwrite.out.find("Version File Identical."), std::string::npos) << overwrite.out;

  // Versions compare number by number: 1.10.0 is newer than 1.2.3 because 10 > 2, though as text
  // it would sort first.
  m_work.Write("dest/Version/mod.ver", "[version]\nversion=1.10.0\n");
  // With allow_overwrite_newer = no in the description, --overwrite does not help against a newer
  // version.
  for (bool force : {false, true}) {
    std::vector<std::string> args = {"unpack", "mod.run", "dest", "--accept"};
    if (force) args.push_back("--overwrite");
    const CliResult newer = Run(args);
    EXPECT_EQ(newer.exitCode, 1);
    EXPECT_NE(newer.err.find("A newer version already exists on location!"), std::string::npos) << newer.err;
  }
  // An older version is upgraded without --overwrite, and the version file is rewritten.
  m_work.Write("dest/Version/mod.ver", "[version]\nversion=1.2.2\n");
  EXPECT_EQ(Run({"unpack", "mod.run", "dest", "--accept"}).exitCode, 0);
  EXPECT_NE(m_work.Read("dest/Version/mod.ver").find("version=1.2.3"), std::string::npos);
}

TEST_F(PackageCommands, BrokenPackagesAndDescriptionsFailWithTheirReason) {
  ASSERT_EQ(Pack().exitCode, 0);
  const std::string package = ReadWholeFile(Path("mod.run"));
  // The package ends in a 24-byte trailer that opens with the three characters of the format
  // version, which is why the replacement below turns 0.2 into 0.3.
  const std::string trailer = package.substr(package.size() - 24);
  std::string version = package;
  version.replace(version.size() - 24, 3, "0.3");
  // Cutting 30 bytes removes the whole trailer and 6 bytes before it, so no signature is found at
  // the end.
  m_work.Write("cut.run", package.substr(0, package.size() - 30));
  // Stub and trailer with nothing between them: the signature is found, but the table of contents
  // cannot be read.
  m_work.Write("notoc.run", kStub + trailer);
  m_work.Write("version.run", version);
  m_work.Write("empty.run", "");
  m_work.MakeFolder("folder.run");
  struct Case {
    const char* file;
    const char* text;  // the installer's own
    const char* cause;
  };
  const Case cases[] = {
      {"missing.run", "Error loading unpacker file", "No such file."},
      {"folder.run", "Error loading unpacker file", "A folder, not a file."},
      {"empty.run", "Unpacker file is corrupted", "Not a self-extracting package (no package signature at its end)."},
      {"stub", "Unpacker file is corrupted", "Not a self-extracting package (no package signature at its end)."},
      {"cut.run", "Unpacker file is corrupted", "Not a self-extracting package (no package signature at its end)."},
      {"notoc.run", "Unpacker file is corrupted", "Damaged: its table of contents does not read."},
      {"version.run", "Unpacker file version mismatch", "Package format 0.3, this program reads 0.2."},
  };
  for (const Case& c : cases) {
    const CliResult result = Run({"unpack", c.file, "dest", "--accept"});
    EXPECT_EQ(result.exitCode, 1) << c.file;
    // Two lines are expected in this order, the installer's general text and then the file with
    // its precise cause; the exact comparison rules out further output.
    EXPECT_EQ(result.err, std::string("parcelwright-cli: ") + c.text + "\nparcelwright-cli: " + c.file +
                              ": cannot read the package. " + c.cause + "\n");
    EXPECT_FALSE(fs::exists(Path("dest")));
  }

  // Each description breaks one rule, and the message has to name the offending section, key or
  // file. In the last one neither section gives a folder, so both copies of Tiny.txt would land at
  // the top of the destination.
  const std::vector<std::pair<std::string, std::string>> descriptions = {
      {"[package]\ncolour = red\n[file:a]\nsource = ../src\n", "unknown key [package] colour"},
      {"[extras]\n[file:a]\nsource = ../src\n", "unknown section [extras]"},
      {"[file:a]\nsource = ../nowhere\n", "[file:a] source not found"},
      {"[file:a]\nsource = ../src\nfolder = ..\\outside\n", "[file:a] folder is not a folder inside"},
      {"[package]\nversion = one\n[version_file]\nname = v.ver\n[file:a]\nsource = ../src\n", "is not a version"},
      {"[package]\ntitle = nothing\n", "names no file to pack"},
      {"[file:a]\nsource = ../src/Tiny.txt\n[file:b]\nsource = ../src/Tiny.txt\n",
       "two files would be installed as 'Tiny.txt'"},
  };
  const CliResult noDescription = Run({"pack", "pkg/none.ini", "-o", "bad.run", "--stub", "stub"});
  EXPECT_EQ(noDescription.exitCode, 1);
  EXPECT_EQ(noDescription.err, "parcelwright-cli: pkg/none.ini: cannot read the package description. No such file.\n");
  for (const auto& [text, message] : descriptions) {
    // Written into pkg so that ../src still leads to the sample sources; otherwise the cases would
    // fail for a missing source instead of their own mistake.
    m_work.Write("pkg/bad.ini", text);
    const CliResult result = Run({"pack", "pkg/bad.ini", "-o", "bad.run", "--stub", "stub"});
    EXPECT_EQ(result.exitCode, 1) << text;
    EXPECT_NE(result.err.find(message), std::string::npos) << result.err;
    EXPECT_FALSE(fs::exists(Path("bad.run"))) << text;
  }
}

TEST_F(PackageCommands, PackUsesTheCarriedExtractorAndThePackageInstallsItself) {
  // The installer of the system the tool runs on, started as that system starts it.
  const bool windows = ProgramRunsOnWindows();
  const std::string package = windows ? "setup.exe" : "mod.run";
  const CliResult pack = Run({"pack", "pkg/mod.ini", "-o", package});
  ASSERT_EQ(pack.exitCode, 0) << pack.err;
  // The first bytes tell the executable format. The ELF literal is split because E is a hex digit
  // and would otherwise be read as part of the \x7f escape.
  EXPECT_EQ(ReadWholeFile(Path(package)).substr(0, windows ? 2 : 4), windows ? "MZ" : "\x7f" "ELF");

  // Unattended, the package asks nothing and opens no window.
  const std::string command = "cd '" + m_work.Path() + "' && " + (windows ? "wine " : "") + "./" + package +
                              " --target installed --accept </dev/null >'" + m_scratch / "install.out" + "' 2>&1";
  // std::system returns a wait status, not an exit code, hence the macros. Standard input is
  // /dev/null, so a question would meet the end of input instead of waiting for an answer.
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadWholeFile(m_scratch / "install.out");
  std::map<std::string, std::string> tree = ReadTree(Path("installed"));
  EXPECT_EQ(tree["Data/Sound/Boom.wav"], SourceFiles().at("Sound/Boom.wav"));
  EXPECT_EQ(tree["readme.txt"], SourceFiles().at("Readme.txt"));
  EXPECT_NE(tree["Version/mod.ver"].find("version=1.2.3"), std::string::npos);
}

TEST_F(PackageCommands, PackForChoosesTheCarriedStubOfThatSystem) {
  // The tool always carries its own system's stub; the Linux build carries the Windows
  // one when it was built with the cross compiler, the Windows build never the Linux one.
  const bool windowsProgram = ProgramRunsOnWindows();
  // For each system: the output name, the bytes its executables start with, whether this build
  // carries the stub, and the error expected if it does not.
  const struct {
    const char* system;
    const char* output;
    std::string start;
    bool carried;
    const char* missing;
  } stubs[] = {
      {"linux", "linux.run", "\x7f" "ELF", !windowsProgram,
       "carries no Linux installer stub; make the package with the Linux build, or name the stub with --stub"},
      {"windows", "setup.exe", "MZ", windowsProgram || PARCELWRIGHT_CARRIES_WINDOWS_STUB,
       "carries no Windows installer stub; install the mingw-w64 cross compiler"},
  };
  for (const auto& stub : stubs) {
    SCOPED_TRACE(stub.system);
    const CliResult pack = Run({"pack", "pkg/mod.ini", "-o", stub.output, "--for", stub.system});
    if (stub.carried) {
      ASSERT_EQ(pack.exitCode, 0) << pack.err;
      EXPECT_EQ(ReadWholeFile(Path(stub.output)).substr(0, stub.start.size()), stub.start);
    } else {
      EXPECT_EQ(pack.exitCode, 1);
      EXPECT_NE(pack.err.find(stub.missing), std::string::npos) << pack.err;
      // A missing stub must not leave a partial package behind.
      EXPECT_FALSE(fs::exists(Path(stub.output)));
    }
  }

  // An unknown system, and --for together with --stub, which both choose the stub. These are
  // command line mistakes, so the status is 2 and not the 1 of a stub that is not carried.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"pack", "pkg/mod.ini", "-o", "x.run", "--for", "amiga"},
        std::vector<std::string>{"pack", "pkg/mod.ini", "-o", "x.run", "--for", "linux", "--stub", "stub"}}) {
    const CliResult refused = Run(arguments);
    EXPECT_EQ(refused.exitCode, 2) << arguments[5] << " " << arguments.back();
    EXPECT_FALSE(fs::exists(Path("x.run")));
  }
}
