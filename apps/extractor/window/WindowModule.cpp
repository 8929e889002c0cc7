// The installer window as a module that the stub loads at run time: the one entry
// point runs the dialog over the package.
#include "MessageBoxQuestions.h"
#include "StubExitCode.h"
#include "UnparcelDialog.h"
#include "WindowEntry.h"
#include "host/WideText.h"

#include <QApplication>

#include <type_traits>

extern "C" int parcelwright_extractor_window(const ExtractorWindowCall* call) {
  static_assert(std::is_same_v<decltype(&parcelwright_extractor_window), ExtractorWindowEntry>);
  // Qt keeps the arguments for the application's life; Qt's own options are not the
  // installer's, so it sees none.
  static char programName[] = "extractor";
  static char* arguments[] = {programName, nullptr};
  static int argumentCount = 1;
  QApplication application(argumentCount, arguments);
  if (call->startOnly != 0) return StubExit_Installed;

  MessageBoxQuestions questions;
  UnparcelDialog dialog(questions);
  if (!dialog.Initialize(host::ToWide(call->packagePath))) return StubExit_Failed;
  dialog.exec();
  return dialog.Session().State() == UnparcelSession::State_Finished ? StubExit_Installed : StubExit_Failed;
}
