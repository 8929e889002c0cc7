// The stub of self-extracting packages: shows the package appended to this program
// and extracts it.
//   extractor [--screenshot FILE.png]   renders the filled window to a PNG and ends
#include "MessageBoxQuestions.h"
#include "UnparcelDialog.h"
#include "host/Process.h"
#include "host/WideText.h"

#include <QApplication>

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  MessageBoxQuestions questions;
  UnparcelDialog dialog(questions);
  if (!dialog.Initialize(host::ToWide(host::ProgramPath()))) return 1;

  const QStringList arguments = QApplication::arguments();
  const qsizetype screenshot = arguments.indexOf(QStringLiteral("--screenshot"));
  if (screenshot > 0 && screenshot + 1 < arguments.size()) {
    dialog.show();
    return dialog.grab().save(arguments[screenshot + 1]) ? 0 : 1;
  }
  dialog.exec();
  return 0;
}
