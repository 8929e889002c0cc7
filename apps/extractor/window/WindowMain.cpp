// The installer window, a program that the stub carries inside itself and starts
// where a display is named (see WindowEntry.h): it runs the dialog over the package.
#include "MessageBoxQuestions.h"
#include "StubExitCode.h"
#include "UnparcelDialog.h"
#include "WindowEntry.h"
#include "host/WideText.h"

#include <QApplication>

#include <unistd.h>

int main(int argc, char* argv[]) {
  if (argc != 2) return StubExit_Usage;
  const std::string packagePath = argv[1];
  // Qt's own options are not the installer's, so it sees none.
  int qtArgumentCount = 1;
  QApplication application(qtArgumentCount, argv);

  // Qt has started on the display: from here on the window is the installer, and
  // what it has to say reaches the user.
  ::dup2(kWindowErrorOutput, STDERR_FILENO);
  ::close(kWindowErrorOutput);
  const bool told = ::write(kWindowReadyChannel, kWindowReadyLine, sizeof kWindowReadyLine - 1) ==
                    static_cast<ssize_t>(sizeof kWindowReadyLine - 1);
  ::close(kWindowReadyChannel);
  // A stub that did not hear it has gone on without the window.
  if (!told) return StubExit_Failed;

  MessageBoxQuestions questions(packagePath);
  UnparcelDialog dialog(questions);
  if (!dialog.Initialize(host::ToWide(packagePath))) return StubExit_Failed;
  dialog.exec();
  return dialog.Session().State() == UnparcelSession::State_Finished ? StubExit_Installed : StubExit_Failed;
}
