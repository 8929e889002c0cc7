#include <QApplication>
#include <string>
#include <vector>

#include "app/ParcelwrightApp.h"
#include "frame/QtUserPrompt.h"
#include "host/Process.h"

int main(int argc, char* argv[]) {
  QApplication qtApplication(argc, argv);
  std::vector<std::string> arguments(argv, argv + argc);
  host::SetCommandLineArguments(arguments);

  QtUserPrompt prompt(ParcelwrightApp::kTitle);
  ParcelwrightApp app(prompt, host::ProgramPath());
  if (app.InitInstance(arguments)) QApplication::exec();
  return app.ExitInstance();
}
