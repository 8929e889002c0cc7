#include <QApplication>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "app/ParcelwrightApp.h"
#include "frame/QtUserPrompt.h"
#include "frame/TerminationWatch.h"
#include "host/Process.h"

int main(int argc, char* argv[]) {
  // Answered before anything needs a display.
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) != "--version") continue;
    std::printf("parcelwright %s\n", PARCELWRIGHT_VERSION);
    return 0;
  }
  // Qt ends the process when it cannot open the display, so that is tried in a child first.
  if (!host::NamesDisplay() || host::RunInChildProcess([&] {
                                 const QApplication probe(argc, argv);
                                 return 0;
                               }) != 0) {
    std::fprintf(stderr, "parcelwright: no display to open the window on (set DISPLAY, or QT_QPA_PLATFORM=offscreen)\n");
    // That line is all there is to read: the pools' reports at exit are for debuggers.
    host::SetDebugOutputEnabled(host::IsDebuggerPresent());
    return 1;
  }
  QApplication qtApplication(argc, argv);
  TerminationWatch terminationWatch;
  std::vector<std::string> arguments(argv, argv + argc);
  host::SetCommandLineArguments(arguments);

  QtUserPrompt prompt(ParcelwrightApp::kTitle);
  ParcelwrightApp app(prompt, host::ProgramPath());
  const bool started = app.InitInstance(arguments);
  if (started) QApplication::exec();
  const int exitCode = app.ExitInstance();
  // A program that could not start has failed, whatever shutdown says.
  return started ? exitCode : 1;
}
