// The stub of self-extracting packages on Windows: installs the package appended to
// this program in its dialog, or with command-line options on the console, for
// scripts (see StubOptions).
#include "ConsoleStreams.h"
#include "StubExitCode.h"
#include "StubOptions.h"
#include "TerminalFront.h"
#include "TerminalRun.h"
#include "UnparcelDialog.h"
#include "host/HostPath.h"
#include "host/Process.h"

#include <windows.h>

#include <commctrl.h>
#include <objbase.h>

#include <string>
#include <vector>

namespace {

int RunDialog(HINSTANCE instance) {
  if (LoadLibraryW(L"Riched20.dll") == nullptr) {
    MessageBoxW(nullptr, L"Riched20.dll not found", L"Error", MB_OK | MB_ICONINFORMATION);
    return StubExit_Failed;
  }
  const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&controls);
  // The folder browser and the shell link object are COM objects.
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  UnparcelDialog dialog(instance);
  if (!dialog.Create()) return StubExit_Failed;
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (dialog.FilterMessage(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return dialog.Session().State() == UnparcelSession::State_Finished ? StubExit_Installed : StubExit_Failed;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  const std::vector<std::string>& arguments = host::CommandLineArguments();
  const std::string name(host::NameOf(arguments.empty() ? "extractor.exe" : arguments.front()));
  StubOptions options;
  std::string error;
  const bool parsed =
      options.Parse(std::vector<std::string>(arguments.begin() + (arguments.empty() ? 0 : 1), arguments.end()), error);
  if (parsed && options.GetMode() == StubOptions::Mode_Install) return RunDialog(instance);

  ConnectConsoleStreams();
  TerminalFront terminal(stdin, stdout, stderr, name);
  return RunOnTerminal(options, error, terminal, name, host::ProgramPath());
}
