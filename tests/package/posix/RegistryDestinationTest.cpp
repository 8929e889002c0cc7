/*
 * Checks the destination lookup where an ini file takes the place of the Windows registry. Section
 * names are keys and entries are values. XDG_CONFIG_HOME is pointed at a temporary folder so that
 * the test's own file is the one found. The second test goes through UnparcelSession to show what
 * the dialog offers when the lookup finds a path and when it finds none.
 */
#include "host/FileSystem.h"
#include "package/ExtractorDisplay.h"
#include "package/ExtractorQuestions.h"
#include "package/PIPackage.h"
#include "package/RegistryDestination.h"
#include "package/posix/RegistryFile.h"
#include "package/UnparcelSession.h"
#include "host/WideText.h"

#include "package/PackageFixture.h"
#include "support/Environment.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

using namespace PackerInternalInfo;

namespace {

// The value of HKEY_LOCAL_MACHINE, spelled out because windows.h is not available here.
constexpr uint32_t kLocalMachine = 0x80000002;

class SilentQuestions : public ExtractorQuestions {
 public:
  void ShowInfo(const std::string&, const std::string&) override {}
  bool AskYesNo(const std::string&, const std::string&) override { return false; }
};

class NoDisplay : public ExtractorDisplay {
 public:
  void ShowLog(const std::string&) override {}
  void SetStatusLine(const std::string&) override {}
  void SetInfoLabel(const std::string&) override {}
  void SetProgress(int, const std::string&) override {}
  void ShowExtracting() override {}
  void ShowFinished() override {}
  void EndExtracting() override {}
  void ProcessPendingEvents() override {}
};

}  // namespace

TEST(RegistryDestination, ValueIsLookedUpWithoutCase) {
  TempFolder temp;
  // Must be set before the first lookup and last for the whole test, or the path would come from
  // the user's own configuration.
  const ScopedVariable configHome("XDG_CONFIG_HOME", temp.Path().c_str());
  EXPECT_EQ(RegistryFilePath(), temp / "parcelwright/registry.ini");
  EXPECT_EQ(ReadRegistryDestination(kLocalMachine, u"Software\\Studio\\Game", u"InstallPath"), u"") << "no file yet";
  // Long is a slash and 259 x, 260 characters in all and so one over the limit. The section
  // [Other] has an InstallPath too, which a lookup that ignored the section would return.
  temp.Write("parcelwright/registry.ini", "[Software\\Studio\\Game]\nInstallPath=/home/me/Game\nLong=/" +
                                              std::string(259, 'x') + "\n[Other]\nInstallPath=/elsewhere\n");
  EXPECT_EQ(ReadRegistryDestination(kLocalMachine, u"SOFTWARE\\studio\\game", u"installpath"), u"/home/me/Game");
  EXPECT_EQ(ReadRegistryDestination(kLocalMachine, u"Software\\Studio\\Game", u"Missing"), u"");
  EXPECT_EQ(ReadRegistryDestination(kLocalMachine, u"Software\\Studio\\Game", u""), u"");
  EXPECT_EQ(ReadRegistryDestination(kLocalMachine, u"Software\\Studio\\Game", u"Long"), u"") << "more than 259 characters";
  EXPECT_EQ(ReadRegistryDestination(kLocalMachine, std::u16string(256, u'k'), u"InstallPath"), u"")
      << "a key too long to select must not find the entry of another section";
}

TEST(RegistryDestination, SessionFallsBackToTheCurrentFolder) {
  TempFolder temp;
  const ScopedVariable configHome("XDG_CONFIG_HOME", temp.Path().c_str());
  temp.Write("parcelwright/registry.ini", "[Software\\Studio\\Game]\nInstallPath=/home/me/Game\n");
  const auto registry = [](const char* valueName) {
    return [=](PIPackage& writer) { writer.SetDestination(true, u"Software\\Studio\\Game", W(valueName), kLocalMachine); };
  };
  const std::string found = PackStub(temp, {{"", "a", "x"}}, "found", registry("InstallPath"));
  const std::string missing = PackStub(temp, {{"", "a", "x"}}, "missing", registry("Nothing"));
  std::string current = host::CurrentFolder();
  // Drops the last character of the current folder, its closing separator, because the session
  // offers the folder without it.
  current.pop_back();

  SilentQuestions questions;
  NoDisplay display;
  UnparcelSession withValue(questions, display);
  ASSERT_TRUE(withValue.Initialize(W(found)));
  EXPECT_EQ(withValue.InitialDestination(), u"/home/me/Game");
  // Same key but a value name that is not in the file. The key text itself must not be offered as
  // a folder in its place.
  UnparcelSession withoutValue(questions, display);
  ASSERT_TRUE(withoutValue.Initialize(W(missing)));
  EXPECT_EQ(withoutValue.InitialDestination(), W(current)) << "the registry key is not a folder";
}
