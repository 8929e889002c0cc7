/*
 * Installs the build with CMake below a temporary prefix and then uses the installed programs as a
 * user would, from a folder that is not part of the installation. The fixture makes a fresh
 * installation and sample sources for each test, so a test may delete installed files without
 * harming another. The tests check the installed files, a round trip through the command line
 * tool, a self-extracting package, and how the packager starts, logs and ends. Home and state
 * folders are redirected to temporary ones.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "cli/CliRun.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// The build installed below a fresh prefix, and a work folder outside it where the
// installed programs run, with their own home and state folders.
class InstallTest : public testing::Test {
 protected:
  // A failed assertion here keeps the test body from running, so the tests can rely on a complete
  // installation. The mixed case in the source names matters later, where extracted names are
  // checked.
  void SetUp() override {
    const CliResult install = RunProgram(PARCELWRIGHT_CMAKE, {"--install", PARCELWRIGHT_BUILD_DIR, "--prefix", Prefix()},
                                         m_work.Path(), m_scratch.Path());
    ASSERT_EQ(install.exitCode, 0) << install.out << install.err;
    m_work.Write("src/Readme.txt", std::string(300, 'r') + "\n");
    m_work.Write("src/Scripts/AI.lua", "function think() return 1 end\n");
    m_work.Write("src/Art/Grass.png", std::string(4000, 'g'));
  }

  std::string Prefix() const { return m_prefix / "usr"; }
  std::string Installed(const std::string& relative) const { return Prefix() + "/" + relative; }
  // The log is looked for below this XDG_STATE_HOME, so both must change together. Qt's offscreen
  // platform lets the packager run without a display.
  std::vector<std::string> Environment() const {
    return {"HOME=" + (m_scratch / "home"), "XDG_STATE_HOME=" + (m_scratch / "state"), "QT_QPA_PLATFORM=offscreen"};
  }
  CliResult Cli(const std::vector<std::string>& args) const {
    return RunProgram(Installed("bin/parcelwright-cli"), args, m_work.Path(), m_scratch.Path(), Environment());
  }
  // Starts the installed packager, waits until its log has begun, asks it to
  // terminate and answers how it ended.
  CliResult StartAndTerminatePackager() const {
    // The paths become part of a shell script, so they are quoted in case the temporary folder has
    // special characters in its name.
    const std::string log = ShellQuote(m_scratch / "state/parcelwright/warnings.log");
    // The loop looks for a log that is not empty, up to 600 times with 0.1 seconds between, so
    // about a minute at most. Because wait comes last, the shell exits with the packager's own
    // status, even if the packager had ended before the signal was sent.
    const std::string script = ShellQuote(Installed("bin/parcelwright")) + " & pid=$!; " +
                               "for i in $(seq 600); do [ -s " + log + " ] && break; sleep 0.1; done; " +
                               "kill -TERM $pid; wait $pid";
    return RunProgram("/bin/sh", {"-c", script}, m_work.Path(), m_scratch.Path(), Environment());
  }

  TempFolder m_prefix;
  TempFolder m_work;
  TempFolder m_scratch;
};

TEST_F(InstallTest, PutsProgramsDataAndDesktopFilesBelowThePrefix) {
  for (const char* file : {"bin/parcelwright", "bin/parcelwright-cli", "bin/extractor", "share/parcelwright/pipeline.ini",
                           "share/icons/hicolor/256x256/apps/parcelwright.png"}) {
    EXPECT_TRUE(fs::is_regular_file(Installed(file))) << file;
  }
  const std::string desktop = ReadWholeFile(Installed("share/applications/parcelwright.desktop"));
  // The newlines at both ends make this match a whole line, so an additional or missing type
  // fails.
  EXPECT_NE(desktop.find("\nMimeType=application/x-parcelwright-archive;application/x-parcelwright-project;\n"),
            std::string::npos)
      << desktop;
  EXPECT_NE(desktop.find("\nExec=parcelwright %f\n"), std::string::npos) << desktop;

  // The file types are defined for the shared MIME database.
  if (!fs::exists("/usr/bin/update-mime-database")) GTEST_SKIP() << "no update-mime-database to check the types with";
  // The tool compiles the installed type definitions into globs2, whose lines read
  // weight:type:pattern. The searches below begin at the first colon and so leave the weight open.
  const CliResult update = RunProgram("/usr/bin/update-mime-database", {Installed("share/mime")}, m_work.Path(),
                                      m_scratch.Path());
  ASSERT_EQ(update.exitCode, 0) << update.err;
  const std::string globs = ReadWholeFile(Installed("share/mime/globs2"));
  EXPECT_NE(globs.find(":application/x-parcelwright-archive:*.big\n"), std::string::npos) << globs;
  EXPECT_NE(globs.find(":application/x-parcelwright-project:*.arciv\n"), std::string::npos) << globs;
}

TEST_F(InstallTest, TheInstalledToolBuildsTestsAndExtracts) {
  EXPECT_EQ(Cli({"--version"}).out, "parcelwright-cli 1.01\n");
  const CliResult init =
      Cli({"init", "mod.arciv", "--name", "Mod", "--toc", "Data", "Data", "src", "--store", "*.png"});
  ASSERT_EQ(init.exitCode, 0) << init.err;
  const CliResult build = Cli({"build", "mod.arciv", "-o", "mod.big"});
  ASSERT_EQ(build.exitCode, 0) << build.err;
  const CliResult test = Cli({"test", "mod.big"});
  EXPECT_EQ(test.exitCode, 0) << test.err;
  EXPECT_EQ(test.out, "Archive Integrity verified, all CRC checks passed\n");
  const CliResult extract = Cli({"extract", "mod.big", "out"});
  ASSERT_EQ(extract.exitCode, 0) << extract.err;
  // The archive gives names back in lower case: src/Scripts/AI.lua is extracted as
  // out/scripts/ai.lua, which is a different name on a file system that tells case apart.
  EXPECT_EQ(ReadWholeFile(m_work / "out/scripts/ai.lua"), "function think() return 1 end\n");
  EXPECT_EQ(ReadWholeFile(m_work / "out/art/grass.png"), std::string(4000, 'g'));
}

TEST_F(InstallTest, PackCarriesTheInstalledStub) {
  m_work.Write("mod.ini", "[package]\ntitle = Mod\n[file:data]\nsource = src\nfolder = Data\n");
  const CliResult pack = Cli({"pack", "mod.ini", "-o", "mod.run"});
  ASSERT_EQ(pack.exitCode, 0) << pack.err;
  const std::string stub = ReadWholeFile(Installed("bin/extractor"));
  // The package begins with the installed extractor byte for byte, which is why it can be run
  // directly below to list its own contents.
  EXPECT_TRUE(ReadWholeFile(m_work / "mod.run").starts_with(stub));
  const CliResult list = RunProgram(m_work / "mod.run", {"--list"}, m_work.Path(), m_scratch.Path(), Environment());
  EXPECT_EQ(list.exitCode, 0) << list.err;
  EXPECT_NE(list.out.find("Grass.png"), std::string::npos) << list.out;
  const CliResult unpack = Cli({"unpack", "mod.run", "dest"});
  ASSERT_EQ(unpack.exitCode, 0) << unpack.err;
  // Unlike the archive test, names keep their capitals here, below the folder Data given in the
  // description.
  EXPECT_EQ(ReadWholeFile(m_work / "dest/Data/Art/Grass.png"), std::string(4000, 'g'));
}

TEST_F(InstallTest, ThePackagerStartsFromAnyFolderAndLogsOutsideItsInstallation) {
  EXPECT_EQ(RunProgram(Installed("bin/parcelwright"), {"--version"}, m_work.Path(), m_scratch.Path()).out,
            "parcelwright 1.01\n");

  const CliResult started = StartAndTerminatePackager();
  EXPECT_EQ(started.exitCode, 0) << started.err;
  const std::string log = ReadWholeFile(m_scratch / "state/parcelwright/warnings.log");
  // The packager was started from the work folder, yet the log must name the installed bin folder
  // as its working folder.
  EXPECT_NE(log.find("WORKING-DIR " + Installed("bin/") + "\r\n"), std::string::npos) << log;
  // The closing line must be the last one, which shows that SIGTERM led to an orderly end and did
  // not cut the program off.
  EXPECT_TRUE(log.ends_with("\r\nApplication closed without errors\r\n")) << log;
  EXPECT_FALSE(fs::exists(Installed("bin/warnings.log")));

  // Without its start-up file the packager does not start, and says so by its exit status.
  fs::remove(Installed("share/parcelwright/pipeline.ini"));
  // The log of the first run has to go: the script would take it for the new one and send the
  // signal before this run had time to fail by itself.
  fs::remove(m_scratch / "state/parcelwright/warnings.log");
  const CliResult failed = StartAndTerminatePackager();
  EXPECT_EQ(failed.exitCode, 1) << failed.err;
}

// No display named, or one named where nothing answers: one line and status 1, not
// Qt's abort.
TEST_F(InstallTest, WithoutADisplayThePackagerSaysSoInOneLine) {
  for (const char* display : {"", ":4711"}) {
    // This environment replaces the usual one, since its offscreen platform would let the packager
    // start without a display.
    const CliResult run = RunProgram(Installed("bin/parcelwright"), {}, m_work.Path(), m_scratch.Path(),
                                     {"HOME=" + (m_scratch / "home"), "XDG_STATE_HOME=" + (m_scratch / "state"),
                                      std::string("DISPLAY=") + display, "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="});
    EXPECT_EQ(run.exitCode, 1) << display;
    // The whole error output is compared, so an additional message from Qt would fail the test
    // too.
    EXPECT_EQ(run.err, "parcelwright: no display to open the window on (set DISPLAY, or QT_QPA_PLATFORM=offscreen)\n")
        << display;
  }
}

}  // namespace
