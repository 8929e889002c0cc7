/*
 * Runs platform start-up and shutdown as a program would, and checks the folder and file status
 * helpers beside them. A typical test sets the command line, calls PlatformInit, then
 * PlatformShutdown, and looks at what is left on disk; the arguments must be in place before
 * PlatformInit, and the log's closing line exists only after PlatformShutdown. The current folder,
 * arguments and environment belong to the whole process, so TempWorkingFolder and ScopedVariable
 * objects hold the changes for one scope.
 */
#include "platform/Platform.h"

#include <gtest/gtest.h>

#include <string>

#include "TempWorkingFolder.h"
#include "host/FileSystem.h"
#include "host/HostPath.h"
#include "host/Process.h"
#include "platform/InstallLayout.h"
#include "platform/WarningsLog.h"
#include "support/Environment.h"
#include "support/SystemSkips.h"

TEST(Platform, StartsInTheWorkingFolderAndEndsTheLog) {
  TempWorkingFolder outer;
  const std::string work = outer.Folder().MakeFolder("work");
  // The option is in capitals here and in small letters in the other tests, because its case
  // doesn't matter.
  host::SetCommandLineArguments({"prog", "-WKDIR", work});
  ASSERT_TRUE(PlatformInit());
  EXPECT_EQ(host::CurrentFolder(), host::WithTrailingSeparator(work));
  EXPECT_EQ(WorkingDir(), host::WithTrailingSeparator(work));
  EXPECT_EQ(ExecutableDir(), host::FolderOf(host::ProgramPath()));
  PlatformShutdown();
  // Shutdown clears both folders, so neither can be asked for afterwards.
  EXPECT_TRUE(WorkingDir().empty());
  EXPECT_TRUE(ExecutableDir().empty());
  const std::string log = outer.Folder().Read("work/warnings.log");
  EXPECT_NE(log.find("WORKING-DIR " + host::WithTrailingSeparator(work) + "\r\n"), std::string::npos) << log;
  // The message has 33 characters and the three line ends around it add 6, which makes 39: it must
  // be the last line, after one blank line.
  EXPECT_EQ(log.substr(log.size() - 39), "\r\n\r\nApplication closed without errors\r\n");
}

TEST(Platform, LeaksOptionDeletesAnOldLeakReport) {
  TempWorkingFolder outer;
  const std::string work = outer.Folder().MakeFolder("work");
  outer.Folder().Write("work/memoryleakslog.txt", "old report");
  // A report of the same name in the folder where the process starts must survive, which shows
  // that the deletion applies to the new working folder.
  outer.Folder().Write("memoryleakslog.txt", "elsewhere");
  host::SetCommandLineArguments({"prog", "-wkdir", work, "-leaks"});
  PlatformInit();
  PlatformShutdown();
  EXPECT_FALSE(host::PathExists(work + "/memoryleakslog.txt"));
  EXPECT_TRUE(host::PathExists(outer.Folder() / "memoryleakslog.txt"));
}

TEST(Platform, UnusableWorkingFolderWarnsAndStaysPut) {
  TempWorkingFolder outer;
  const std::string before = host::CurrentFolder();
  host::SetCommandLineArguments({"prog", "-wkdir", outer.Folder() / "missing"});
  testing::internal::CaptureStderr();
  PlatformInit();
  const std::string reported = testing::internal::GetCapturedStderr();
  // The warning names the folder with a trailing separator, although the argument had none.
  EXPECT_NE(reported.find("Unable to change to directory '" + host::WithTrailingSeparator(outer.Folder() / "missing") + "'"),
            std::string::npos)
      << reported;
  EXPECT_EQ(host::CurrentFolder(), before);
  PlatformShutdown();
  // Start-up carries on after the warning, with the log in the folder where the process already
  // was.
  EXPECT_TRUE(host::PathExists(outer.Folder() / "warnings.log"));
}

TEST(Platform, AWorkingFolderThatCannotTakeTheLogSendsItToTheUsersStateFolder) {
  TempWorkingFolder outer;
#ifdef _WIN32
  // The state folder is redirected into the temporary tree and isn't created here, so finding the
  // log in it also shows that missing folders are made.
  const ScopedVariable state("LOCALAPPDATA", (outer.Folder() / "state").c_str());
  const std::string stateLog = "state/Parcelwright/warnings.log";
  // Windows has no folder that refuses every new file: there a folder stands where the log would go.
  outer.Folder().MakeFolder("work/warnings.log");
  const std::string work = outer.Folder() / "work";
#else
  // As on Windows, the state folder doesn't exist yet and has to be made for the log.
  const ScopedVariable state("XDG_STATE_HOME", (outer.Folder() / "state").c_str());
  const std::string stateLog = "state/parcelwright/warnings.log";
  // Not even the superuser can create files in /proc.
  const std::string work = "/proc";
#endif
  host::SetCommandLineArguments({"prog", "-wkdir", work});
  PlatformInit();
  const std::string logPath = LogFilePath();
  PlatformShutdown();
  EXPECT_EQ(logPath, outer.Folder() / stateLog);
  const std::string log = outer.Folder().Read(stateLog);
  // Just the log moves to the state folder: its header still names the working folder that was
  // asked for.
  EXPECT_NE(log.find("WORKING-DIR " + host::WithTrailingSeparator(work) + "\r\n"), std::string::npos) << log;
}

#ifdef _WIN32
TEST(Platform, UserStateFolderIsTheLocalApplicationDataFolder) {
  std::string fromSystem;
  {
    const ScopedVariable local("LOCALAPPDATA", nullptr);
    fromSystem = UserStateFolder();
  }
  EXPECT_TRUE(host::IsAbsolutePath(fromSystem) && fromSystem.ends_with("\\Parcelwright\\")) << fromSystem;
  // Absolute paths, with a drive or a server share, are taken as they are; a relative one is
  // ignored in favour of the folder the system reports.
  const std::pair<const char*, std::string> cases[] = {
      {"D:\\Users\\u\\AppData\\Local", "D:\\Users\\u\\AppData\\Local\\Parcelwright\\"},
      {"\\\\server\\profiles\\u", "\\\\server\\profiles\\u\\Parcelwright\\"},
      {"relative\\state", fromSystem},
  };
  for (const auto& [local, folder] : cases) {
    const ScopedVariable variable("LOCALAPPDATA", local);
    EXPECT_EQ(UserStateFolder(), folder) << local;
  }
}
#else
TEST(Platform, UserStateFolderFollowsTheBaseDirectoryVariables) {
  struct Case {
    const char* state;
    const char* home;
    std::string folder;
  };
  // An absolute XDG_STATE_HOME wins. When it is unset or relative the folder is built from HOME,
  // and with neither variable the result is an empty string.
  const Case cases[] = {
      {"/var/state", "/home/u", "/var/state/parcelwright/"},
      {nullptr, "/home/u", "/home/u/.local/state/parcelwright/"},
      {"relative/state", "/home/u", "/home/u/.local/state/parcelwright/"},
      {nullptr, nullptr, ""},
  };
  for (const Case& c : cases) {
    const ScopedVariable state("XDG_STATE_HOME", c.state);
    const ScopedVariable home("HOME", c.home);
    EXPECT_EQ(UserStateFolder(), c.folder) << (c.state ? c.state : "-") << " " << (c.home ? c.home : "-");
  }
}
#endif

TEST(Platform, ChangeDirectoryTakesBackslashesAndIgnoresAnEmptyPath) {
  TempWorkingFolder outer;
  const std::string nested = outer.Folder().MakeFolder("a/b");
  // Backslashes have to work as separators on every platform, here mixed with the folder's own
  // spelling.
  ChangeDirectory(outer.Folder().Path() + "\\a\\b");
  EXPECT_EQ(host::CurrentFolder(), host::WithTrailingSeparator(nested));
  ChangeDirectory("");
  EXPECT_EQ(host::CurrentFolder(), host::WithTrailingSeparator(nested));
  // A relative path starts from the current folder, so this goes from a/b up to a.
  ChangeDirectory("..");
  EXPECT_EQ(host::CurrentFolder(), host::WithTrailingSeparator(outer.Folder() / "a"));
}

TEST(Platform, FileStatusBits) {
  TempWorkingFolder work;
  const TempFolder& folder = work.Folder();
  folder.Write("file.txt", "x");
  folder.Write("locked.txt", "x");
  folder.MakeFolder("dir");
  folder.MakeFolder("lockeddir");
  host::SetWritable(folder / "locked.txt", false);
  host::SetWritable(folder / "lockeddir", false);
  // Comparing the rows shows the bits: locking file.txt's twin takes away 0x200, a folder has 0x1
  // where a file has 0x2, everything that exists has 0x100, and a missing name gives plain 0.
  const std::pair<const char*, unsigned> cases[] = {
      {"file.txt", 0x302}, {"locked.txt", 0x102}, {"dir", 0x301}, {"missing", 0},
      // Windows does not honour a folder's read-only attribute: new files still go in.
      {"lockeddir", kOnWindows ? 0x301u : 0x101u},
  };
  for (const auto& [name, bits] : cases) EXPECT_EQ(GetFileStatus((folder / name).c_str()), bits) << name;
}

TEST(PlatformDeathTest, FileStatusNeedsAName) {
  // The pattern is a regular expression, so the parentheses are escaped; the odd spacing belongs
  // to the asserted expression and must match it exactly.
  EXPECT_DEATH(GetFileStatus(""), "Assertion of \\(fname != 0 && strlen\\( fname \\) > 0\\) failed\\.");
  EXPECT_DEATH(GetFileStatus(nullptr), "Assertion of \\(fname != 0 && strlen\\( fname \\) > 0\\) failed\\.");
}
