// The window program started from this program's own bytes, as the stub starts it.
#include "StubExitCode.h"
#include "WindowEntry.h"
#include "WindowFront.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Sets environment variables for one test and puts the old values back. The display
// variables are always cleared first.
class ScopedEnvironment {
 public:
  // Clears the listed variables before setting any of the assignments, so what a test leaves out
  // is unset and not inherited from the developer's desktop. An assignment must name one of the
  // listed variables, because these are the ones saved and put back.
  explicit ScopedEnvironment(std::vector<std::pair<const char*, std::string>> assignments) {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LD_LIBRARY_PATH"}) Save(name);
    for (const auto& [name, value] : assignments) ::setenv(name, value.c_str(), 1);
  }
  // A variable that was unset before is unset again, which is not the same as setting it to an
  // empty text.
  ~ScopedEnvironment() {
    for (const auto& [name, value] : m_saved) {
      if (value) ::setenv(name, value->c_str(), 1);
      else ::unsetenv(name);
    }
  }

 private:
  void Save(const char* name) {
    const char* value = std::getenv(name);
    // The value is copied before the variable is cleared, because the pointer from getenv may not
    // outlive the change.
    m_saved.emplace_back(name, value != nullptr ? std::optional<std::string>(value) : std::nullopt);
    ::unsetenv(name);
  }
  // No value means the variable was not set when the object was made.
  std::vector<std::pair<const char*, std::optional<std::string>>> m_saved;
};

}  // namespace

TEST(WindowFront, StartsWhereQtStartsOnTheDisplay) {
  // A library folder whose Qt cannot be loaded, as on a system without Qt 6.
  TempFolder noQt;
  // The loader searches LD_LIBRARY_PATH before the system folders, so it meets this text file
  // under the library's name and gives up on it.
  noQt.Write("libQt6Widgets.so.6", "not a library");
  struct Case {
    std::vector<std::pair<const char*, std::string>> environment;
    bool starts;
    const char* reason;  // its start
  };
  const Case cases[] = {
      {{{"QT_QPA_PLATFORM", "offscreen"}}, true, ""},
      {{}, false, "no display"},
      {{{"QT_QPA_PLATFORM", "nosuchplatform"}}, false, "Qt 6 cannot open a window on the display"},
      {{{"QT_QPA_PLATFORM", "offscreen"}, {"LD_LIBRARY_PATH", noQt.Path()}}, false,
       "the window cannot start ("},
  };
  for (const Case& c : cases) {
    // Declared before the window, so the window is destroyed first and the old variables return
    // after it.
    ScopedEnvironment environment(c.environment);
    // The open window is closed when the front goes.
    WindowFront window;
    EXPECT_EQ(window.Start(host::FindEmbeddedFile(kExtractorWindowProgram), "setup", "/nowhere"), c.starts)
        << window.Reason();
    // Tests for a prefix: rfind from position 0 can match at the start alone. The loader's own
    // words follow the opening bracket in the last case and vary between systems.
    EXPECT_EQ(window.Reason().rfind(c.reason, 0), 0u) << window.Reason();
    EXPECT_EQ(window.Reason().find('\n'), std::string::npos) << window.Reason();
  }
  ScopedEnvironment environment({{"QT_QPA_PLATFORM", std::string("offscreen")}, {"LD_LIBRARY_PATH", noQt.Path()}});
  WindowFront window;
  EXPECT_FALSE(window.Start(host::FindEmbeddedFile(kExtractorWindowProgram), "setup", "/nowhere"));
  // The library's name stands somewhere inside the loader's message, so this looks for it at any
  // position.
  EXPECT_NE(window.Reason().find("libQt6Widgets.so.6"), std::string::npos) << "the loader's reason";
}

// The fake program takes its exit code and its output from the two texts that a real start uses
// for other things.
TEST(WindowFront, AnythingButTheReadyLineLeavesTheWindowUnused) {
  ScopedEnvironment environment({{"QT_QPA_PLATFORM", std::string("offscreen")}});
  const host::EmbeddedFile* fake = host::FindEmbeddedFile("fake-window");
  ASSERT_NE(fake, nullptr);
  struct Case {
    const char* exitCode;
    std::string message;
    bool starts;
    int exitCodeAfter;  // once started
    const char* reason;
  };
  // Codes 0 and 1 are plain results and leave no reason, while 9 counts as failed and leaves one.
  // In the rows that do not start, the output is missing, lacks the newline or has something
  // before "ready", and the exit code of 0 does not help.
  const Case cases[] = {
      {"0", "ready\n", true, StubExit_Installed, ""},
      {"1", "ready\n", true, StubExit_Failed, ""},
      {"9", "ready\n", true, StubExit_Failed, "the window ended unexpectedly"},
      {"0", "", false, 0, "Qt 6 cannot open a window on the display"},
      {"0", "ready", false, 0, "Qt 6 cannot open a window on the display"},
      {"0", "readyready\n", false, 0, "Qt 6 cannot open a window on the display"},
      // More than the pipe holds: the window waits on it until it is stopped.
      {"0", std::string(100000, 'x'), false, 0, "Qt 6 cannot open a window on the display"},
  };
  for (const Case& c : cases) {
    WindowFront window;
    // Stops the test on a mismatch, so Wait is not reached for a window in the wrong state. The
    // cut to 20 characters keeps the long message out of the failure text.
    ASSERT_EQ(window.Start(fake, c.exitCode, c.message), c.starts) << c.message.substr(0, 20);
    if (c.starts) {
      EXPECT_EQ(window.Wait(), c.exitCodeAfter) << c.exitCode;
    }
    // Read after Wait, because the reason for code 9 arises when the window ends, after a good
    // start.
    EXPECT_EQ(window.Reason(), c.reason) << c.message.substr(0, 20);
  }
}

TEST(WindowFront, AProgramThatCannotBeStartedIsNamedAsSuch) {
  ScopedEnvironment environment({{"QT_QPA_PLATFORM", std::string("offscreen")}});
  // Starts with '#' but not with "#!", so the kernel takes it neither for a script nor for a
  // binary and refuses with "Exec format error".
  static const unsigned char kNotAProgram[] = "#not a program";
  const host::EmbeddedFile notAProgram{"broken", kNotAProgram, sizeof kNotAProgram};
  WindowFront window;
  EXPECT_FALSE(window.Start(&notAProgram, "setup", "/nowhere"));
  EXPECT_EQ(window.Reason(), "the window cannot start (cannot start it: Exec format error)");
  // The same object is started again after a failure, and the new reason must replace the old one.
  EXPECT_FALSE(window.Start(nullptr, "setup", "/nowhere"));
  EXPECT_EQ(window.Reason(), "this installer has no window");
}
