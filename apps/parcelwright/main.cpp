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
