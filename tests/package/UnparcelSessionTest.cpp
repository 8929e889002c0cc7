/*
 * Runs whole extractions through UnparcelSession without a window. Each test packs a small program
 * into a temporary folder, initializes a session with it and then presses the buttons by calling
 * OnExtract or OnCancel. Scripted questions supply the user's answers and a recording display
 * keeps what would be on screen, so the tests compare message texts, log, state and the files on
 * disk. Initialize must succeed before OnExtract, and answers or event hooks must be set before
 * OnExtract because the extraction runs to its end inside that call.
 */
#include "host/FileSystem.h"
#include "package/ExtractorDisplay.h"
#include "package/ExtractorQuestions.h"
#include "package/PIPackage.h"
#include "package/UnparcelSession.h"
#include "host/WideText.h"

#include "PackageFixture.h"
#include "support/PathText.h"
#include "support/SystemSkips.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include "package/win32/ShellLinkFile.h"
#endif

#include <algorithm>
#include <deque>
#include <functional>

using namespace PackerInternalInfo;

namespace {

// Answers the questions from a script and remembers them as "title|text".
class ScriptedQuestions : public ExtractorQuestions {
 public:
  void ShowInfo(const std::string& text, const std::string& title) override { shown.push_back(title + "|" + text); }
  // Records the question before answering, so asked also holds those answered by default. Once the
  // script is empty the answer is Yes; a test that expects no question must therefore check asked,
  // as an unexpected one would not stop the extraction.
  bool AskYesNo(const std::string& text, const std::string& title) override {
    asked.push_back(title + "|" + text);
    if (answers.empty()) return true;
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
  }

  std::vector<std::string> shown;
  std::vector<std::string> asked;
  std::deque<bool> answers;
};

// Keeps the last text of each label but the full sequence of percents and layout calls, because
// for those two the order is what the tests check.
class RecordingDisplay : public ExtractorDisplay {
 public:
  void ShowLog(const std::string& text) override { log = text; }
  void SetStatusLine(const std::string& text) override { status = text; }
  void SetInfoLabel(const std::string& text) override { infoLabel = text; }
  void SetProgress(int percent, const std::string& text) override {
    percents.push_back(percent);
    percentText = text;
  }
  void ShowExtracting() override { layout += "extracting;"; }
  void ShowFinished() override { layout += "finished;"; }
  void EndExtracting() override { layout += "end;"; }
  // The hook stands in for a user acting while files are written: whatever it does happens in the
  // middle of OnExtract, on the same thread.
  void ProcessPendingEvents() override {
    if (onEvents) onEvents();
  }

  std::string log, status, infoLabel, percentText, layout;
  std::vector<int> percents;
  std::function<void()> onEvents;
};

// The session is built from the two fakes, so they must be declared before it: members are
// constructed in this order and destroyed in reverse.
struct Session {
  ScriptedQuestions questions;
  RecordingDisplay display;
  UnparcelSession session{questions, display};
};

std::function<void(PIPackage&)> VersionFile(const char* version, bool allowOverwriteNewer) {
  return [=](PIPackage& writer) {
    writer.SetTitle(u"Game");
    writer.SetVersion(W(version));
    writer.SetVersionFile(true, allowOverwriteNewer, u"mod.ver", u"");
  };
}

}  // namespace

TEST(UnparcelSession, InitializeTellsWhyThePackageCannotBeRead) {
  TempFolder temp;
  const std::string program = temp.Write("program", PatternBytes(100));
  // The messages start with the bar because their title is empty. The first program exists but
  // holds only 100 pattern bytes; the second path names no file.
  const std::pair<std::string, std::string> cases[] = {
      {program, "|Unpacker file is corrupted"},
      {temp / "missing", "|Error loading unpacker file"},
  };
  for (const auto& [path, message] : cases) {
    Session s;
    EXPECT_FALSE(s.session.Initialize(W(path)));
    EXPECT_EQ(s.questions.shown, std::vector<std::string>{message});
  }
}

TEST(UnparcelSession, WhatTheDialogShowsAtStart) {
  TempFolder temp;
  const std::string readme = temp.Write("readme", "hi");
  const std::string package = PackStub(temp, {{"", "a", "x"}}, "setup", [&](PIPackage& writer) {
    writer.SetTitle(u"Game");
    writer.SetVersion(u"1.2.0");
    writer.SetInfoFile(true, true, u"Terms", u"I agree", u"readme.txt", u"", W(readme));
    writer.SetDestination(false, u"/opt/game", u"", 0);
  });
  Session s;
  ASSERT_TRUE(s.session.Initialize(W(package)));
  EXPECT_EQ(s.session.TitleLine(), u"Game 1.2.0");
  // The two bytes of the readme are followed by two zeros, so that a reader of either 8-bit or
  // 16-bit text finds an end.
  EXPECT_EQ(s.session.InfoText(), (std::vector<unsigned char>{'h', 'i', 0, 0}));
  EXPECT_EQ(s.session.InitialDestination(), W(HostForm("/opt/game")));
  // Two conditions must hold together: the second argument is true and the path has no forbidden
  // character. An empty path passes the second one.
  EXPECT_FALSE(s.session.ExtractButtonEnabled(u"/opt/game", false));
  EXPECT_TRUE(s.session.ExtractButtonEnabled(u"/opt/game", true));
  EXPECT_TRUE(s.session.ExtractButtonEnabled(u"", true));
  EXPECT_FALSE(s.session.ExtractButtonEnabled(u"/opt/a|b", true));
}

TEST(UnparcelSession, PathsOnScreenAreHostPathsAndTheVersionFileKeepsPackageNames) {
  TempFolder temp;
  const std::string package = PackStub(temp, {{"data\\art", "a", "x"}}, "setup", [](PIPackage& writer) {
    VersionFile("1.0.0", false)(writer);
    // As a package made elsewhere spells it.
    writer.SetDestination(false, u"\\opt\\game", u"", 0);
  });
  Session s;
  ASSERT_TRUE(s.session.Initialize(W(package)));
  EXPECT_EQ(s.session.InitialDestination(), W(HostForm("/opt/game")));
  std::string typed = temp / "out";
  // Types the destination with backslashes even where the host uses '/', so the log lines below
  // show that the path was converted before use.
  std::replace(typed.begin(), typed.end(), '/', '\\');
  s.session.OnExtract(W(typed));
  const std::string destination = temp / "out";
  EXPECT_EQ(s.session.Log(), "Extracting files to " + destination + "\nOpening " + destination +
                                 " done \nExtracting " + HostForm("data/art/a") +
                                 "\nExtraction Completed\nVersion File Updated");
  // The screen shows host separators, but the version file keeps the package's backslashes,
  // whatever system extracted it.
  EXPECT_NE(temp.Read("out/mod.ver").find("file_0=data\\art\\a\r\n"), std::string::npos);
}

TEST(UnparcelSession, ProgressCountsEveryFileAgainstTheGrandTotal) {
  TempFolder temp;
  const std::string package =
      PackStub(temp, {{"", "second", PatternBytes(200000, 2)}, {"data\\art", "first", PatternBytes(200000, 1)}});
  Session s;
  ASSERT_TRUE(s.session.Initialize(W(package)));
  s.session.OnExtract(W(temp / "out"));
  EXPECT_EQ(s.session.State(), UnparcelSession::State_Finished);
  // Percentages are rounded down from bytes done out of 400000. The values fit a report after
  // every 65536 bytes and at the end of a file: 65536 gives 16, 131072 gives 32, 196608 gives 49,
  // and the first file's end at 200000 gives 50. The second file carries on from there, so 265536
  // gives 66, instead of starting again at zero.
  EXPECT_EQ(s.display.percents, (std::vector<int>{16, 32, 49, 50, 66, 82, 99, 100}));
  EXPECT_EQ(s.display.percentText, " 100%");
  // The extraction order differs from the order given to PackStub, where "second" is listed ahead
  // of "first".
  EXPECT_EQ(s.session.ExtractedFiles(), (std::vector<std::u16string>{u"data\\art\\first", u"second"}));
  const std::string destination = temp / "out";
  EXPECT_EQ(s.session.Log(), "Extracting files to " + destination + "\nOpening " + destination +
                                 " done \nExtracting " + HostForm("data/art/first") +
                                 "\nExtracting second\nExtraction Completed");
  EXPECT_EQ(s.display.log, s.session.Log());
  EXPECT_EQ(s.display.status, "Extraction Completed");
  EXPECT_EQ(s.display.infoLabel, "Extraction log:");
  EXPECT_EQ(s.display.layout, "extracting;finished;end;");
  EXPECT_EQ(temp.Read("out/data/art/first"), PatternBytes(200000, 1));
  // The session is already in State_Finished, so this call must not even create the destination
  // folder.
  s.session.OnExtract(W(temp / "again"));
  EXPECT_FALSE(host::PathExists(temp / "again")) << "one extraction per run";
}

TEST(UnparcelSession, VersionFileListsTheExtractedFilesAndItself) {
  TempFolder temp;
  const std::string package =
      PackStub(temp, {{"", "c", "3"}, {"", "b", "2"}, {"", "a", "1"}}, "setup", VersionFile("1.2.0", false));
  Session s;
  ASSERT_TRUE(s.session.Initialize(W(package)));
  s.session.OnExtract(W(temp / "out"));
  // The numbers follow the extraction order a, b, c, and the version file adds itself as the last
  // entry, file_3. Lines end in CR LF on every host.
  EXPECT_EQ(temp.Read("out/mod.ver"),
            "[files]\r\nfile_0=a\r\nfile_1=b\r\nfile_2=c\r\nfile_3=mod.ver\r\n[version]\r\nversion=1.2.0\r\n\r\n");
  EXPECT_TRUE(s.questions.asked.empty());
  const std::string& log = s.session.Log();
  // Taking the log from the last "Extraction Completed" shows that the version file is updated
  // after the files are done, and that nothing follows it.
  EXPECT_EQ(log.substr(log.rfind("\nExtraction Completed")), "\nExtraction Completed\nVersion File Updated");
}

TEST(UnparcelSession, InstalledVersionDecidesWhetherToAsk) {
  // One row is one installed version met by one packaged version. The flag allowOverwriteNewer
  // matters when the installed one is newer: without it the user gets an error and no question. An
  // identical version is asked about even when the flag is false.
  struct Case {
    const char* what;
    const char* installed;
    const char* packaged;
    bool allowOverwriteNewer;
    std::deque<bool> answers;
    std::vector<std::string> shown;
    std::vector<std::string> asked;
    bool extracted;
    const char* versionAfter;  // the version file's version line afterwards
  };
  const std::string newerRefused = "Error|A newer version already exists on location!";
  const std::string newerQuestion = "Warning|A newer version already exists on location.\nDo you want to overwrite?";
  const std::string identicalQuestion =
      "Warning|An identical version already exists on location.\nDo you want to overwrite?";
  // 1.2.10 counts as newer than 1.2.9 because the parts are compared as numbers, and 1.2 equals
  // 1.2.0 because a missing third part is zero. 1.2.3a is not a version at all, so that row
  // extracts without asking, just as over an older one.
  const Case cases[] = {
      {"newer, not allowed", "1.2.10", "1.2.9", false, {}, {newerRefused}, {}, false, "version=1.2.10"},
      {"newer, declined", "1.2.10", "1.2.9", true, {false}, {}, {newerQuestion}, false, "version=1.2.10"},
      {"newer, accepted", "1.2.10", "1.2.9", true, {true}, {}, {newerQuestion}, true, "version=1.2.9"},
      {"identical, declined", "1.2", "1.2.0", false, {false}, {}, {identicalQuestion}, false, "version=1.2"},
      {"identical, accepted", "1.2", "1.2.0", false, {true}, {}, {identicalQuestion}, true, "version=1.2"},
      {"no version installed", "1.2.3a", "1.2.3", false, {}, {}, {}, true, "version=1.2.3"},
      {"older installed", "1.0.0", "1.2.3", false, {}, {}, {}, true, "version=1.2.3"},
  };
  for (const Case& c : cases) {
    TempFolder temp;
    const std::string package =
        PackStub(temp, {{"", "a", "new"}}, "setup", VersionFile(c.packaged, c.allowOverwriteNewer));
    // Puts an installed version file in place before the session runs, which also means the
    // destination folder already exists.
    temp.Write("out/mod.ver", std::string("[version]\nversion=") + c.installed + "\n");
    Session s;
    ASSERT_TRUE(s.session.Initialize(W(package)));
    s.questions.answers = c.answers;
    s.session.OnExtract(W(temp / "out"));
    EXPECT_EQ(s.questions.shown, c.shown) << c.what;
    EXPECT_EQ(s.questions.asked, c.asked) << c.what;
    EXPECT_EQ(host::PathExists(temp / "out/a"), c.extracted) << c.what;
    // A refusal or a No leaves the session ready, not failed, so the user can still choose another
    // folder.
    EXPECT_EQ(s.session.State(), c.extracted ? UnparcelSession::State_Finished : UnparcelSession::State_Ready)
        << c.what;
    EXPECT_NE(temp.Read("out/mod.ver").find(c.versionAfter), std::string::npos) << c.what;
    // Searching for "version=1.2" would also find 1.2.0, so this row looks at the log as well: its
    // last line must say identical, not updated.
    if (std::string(c.what) == "identical, accepted") {
      EXPECT_EQ(s.session.Log().substr(s.session.Log().rfind('\n')), "\nVersion File Identical.");
    }
  }
}

TEST(UnparcelSession, CancelDuringTheSecondFileAbortsAndKeepsTheFirst) {
  TempFolder temp;
  const std::string first = PatternBytes(70000, 1);
  const std::string package = PackStub(temp, {{"", "second", PatternBytes(200000, 2)}, {"", "first", first}});
  Session s;
  ASSERT_TRUE(s.session.Initialize(W(package)));
  EXPECT_TRUE(s.session.OnCancel()) << "before extracting, Cancel closes at once";
  EXPECT_TRUE(s.questions.asked.empty());

  // The first cancel gets No and extraction goes on; the second gets Yes. The file is 200000 bytes
  // long, enough for several progress reports and so for both questions.
  s.questions.answers = {false, true};
  s.display.onEvents = [&] {
    // Waits for the second file's status line, so the first file is complete when the cancel
    // comes. OnCancel returns false for both answers: during an extraction the dialog must not
    // close at once, even after Yes.
    if (s.display.status == "Extracting second") {
      EXPECT_FALSE(s.session.OnCancel());
    }
  };
  s.session.OnExtract(W(temp / "out"));
  // Exactly two questions: after the Yes no further event asks again.
  EXPECT_EQ(s.questions.asked, (std::vector<std::string>(2, "Warning|Abort Extraction process?")))
      << "No goes on, Yes aborts at the next report";
  EXPECT_EQ(s.session.State(), UnparcelSession::State_Failed);
  EXPECT_EQ(temp.Read("out/first"), first);
  EXPECT_FALSE(host::PathExists(temp / "out/second")) << "an unfinished file never takes its name";
  const std::string& log = s.session.Log();
  EXPECT_EQ(log.substr(log.rfind("\nExtracting second")),
            "\nExtracting second\nFile extraction process aborted\nExtraction Failed");
  EXPECT_EQ(s.display.status, "Extraction Failed");
  // No "finished;" here, since a failed run goes from the extracting layout straight to the end.
  EXPECT_EQ(s.display.layout, "extracting;end;");
  EXPECT_TRUE(s.session.OnCancel()) << "after a failure, close ends the program";
}

TEST(UnparcelSession, DestinationProblemsLeaveTheDialogReady) {
  TempFolder temp;
  const std::string package = PackStub(temp, {{"", "a", "x"}});
  temp.Write("file", "");
  {
    Session s;
    ASSERT_TRUE(s.session.Initialize(W(package)));
    s.session.OnExtract(W(temp / "a|b"));
    EXPECT_EQ(s.questions.shown,
              std::vector<std::string>{"|Invalid extraction path name. Please try another directory."});
    EXPECT_EQ(s.session.State(), UnparcelSession::State_Ready);
  }
  {
    Session s;
    ASSERT_TRUE(s.session.Initialize(W(package)));
    // "file" is an ordinary file, so no folder can be created below it.
    const std::string underFile = temp / "file/out";
    s.session.OnExtract(W(underFile));
    EXPECT_EQ(s.questions.shown,
              std::vector<std::string>{"|Cannot extract to destination. Please try another directory."});
    // The attempt is logged up to the failure, yet the layout stays untouched: the dialog changes
    // to its extracting form only after the destination has been opened.
    EXPECT_EQ(s.display.log, "Extracting files to " + underFile + "\nFailed to open or create " + underFile);
    EXPECT_EQ(s.session.State(), UnparcelSession::State_Ready);
    EXPECT_EQ(s.display.layout, "");
  }
}

TEST(UnparcelSession, ShortcutStartsTheTargetAndStaysInside) {
  TempFolder temp;
  // A shell link on Windows, a desktop entry elsewhere.
  const std::string name = kOnWindows ? "Game.lnk" : "Game.desktop";
  // Builds a writer setup that differs only in the shortcut's folder. The inner function copies
  // the name but keeps the folder as a pointer, which is enough for the literals passed below.
  const auto shortcut = [&](const char* folder) {
    return [=](PIPackage& writer) {
      writer.SetShortcut(true, u"game", u"bin", W(name), W(folder), u"-w \"two words\"");
    };
  };
  const std::string inside = PackStub(temp, {{"bin", "game", "#!"}}, "inside", shortcut("links"));
  const std::string outside = PackStub(temp, {{"bin", "game", "#!"}}, "outside", shortcut("..\\"));
  {
    Session s;
    ASSERT_TRUE(s.session.Initialize(W(inside)));
    s.session.OnExtract(W(temp / "out"));
    // The shortcut is reported last in the log, relative to the destination and with host
    // separators.
    EXPECT_EQ(s.session.Log().substr(s.session.Log().rfind('\n')), "\nShortcut created: " + HostForm("links/" + name));
    const std::string target = temp / "out/bin/game";
#ifdef _WIN32
    ShellLinkFile link;
    ASSERT_TRUE(ReadShellLinkFile(temp / ("out/links/" + name), link));
    EXPECT_EQ(link.target, target);
    EXPECT_EQ(link.arguments, "-w \"two words\"");
    EXPECT_EQ(link.workingFolder, temp / "out/bin/");
#else
    // In a desktop entry the argument text is split up and each part quoted on its own, so "two
    // words" remains one argument. In the expected text, temp / "out/bin/" is joined first,
    // because / binds tighter than +.
    EXPECT_EQ(temp.Read("out/links/" + name), "[Desktop Entry]\nType=Application\nName=Game\nExec=\"" + target +
                                                   "\" \"-w\" \"two words\"\nPath=" + temp / "out/bin/" + "\n");
#endif
  }
  {
    Session s;
    ASSERT_TRUE(s.session.Initialize(W(outside)));
    s.session.OnExtract(W(temp / "out2"));
    EXPECT_EQ(s.session.Log().substr(s.session.Log().rfind('\n')),
              "\nShortcut failed to created: " + HostForm("../" + name));
    EXPECT_FALSE(host::PathExists(temp / name));
    EXPECT_EQ(s.session.State(), UnparcelSession::State_Finished);
  }
}
