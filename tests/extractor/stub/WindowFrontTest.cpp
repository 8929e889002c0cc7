// The window module, loaded from this program's own bytes as the stub loads it.
#include "WindowFront.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Sets the display variables for one test and puts the old values back.
class DisplayVariables {
 public:
  explicit DisplayVariables(const char* qtPlatform) {
    for (const char* name : kNames) {
      const char* value = std::getenv(name);
      m_saved.emplace_back(name, value != nullptr ? std::optional<std::string>(value) : std::nullopt);
      ::unsetenv(name);
    }
    if (qtPlatform != nullptr) ::setenv("QT_QPA_PLATFORM", qtPlatform, 1);
  }
  ~DisplayVariables() {
    for (const auto& [name, value] : m_saved) {
      if (value) ::setenv(name, value->c_str(), 1);
      else ::unsetenv(name);
    }
  }

 private:
  static constexpr const char* kNames[] = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
  std::vector<std::pair<const char*, std::optional<std::string>>> m_saved;
};

}  // namespace

TEST(WindowFront, LoadsWhereQtStartsOnTheDisplay) {
  struct Case {
    const char* qtPlatform;
    bool loads;
    const char* reason;
  };
  const Case cases[] = {
      {"offscreen", true, ""},
      {nullptr, false, "no display"},
      {"nosuchplatform", false, "Qt 6 cannot open a window on the display"},
  };
  for (const Case& c : cases) {
    DisplayVariables display(c.qtPlatform);
    WindowFront window;
    EXPECT_EQ(window.Load(), c.loads) << window.Reason();
    EXPECT_EQ(window.Reason(), c.reason);
  }
}
