// Renders the installer window offscreen to PNG files, before, during and after the
// extraction of a package into a folder below the output folder:
//   extractor_screenshots <package> <output folder>
#include "UnparcelDialog.h"
#include "package/ExtractorQuestions.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include <filesystem>
#include <iostream>
#include <string>

namespace fs = std::filesystem;

namespace {

bool Save(QWidget& widget, const fs::path& file) {
  const bool saved = widget.grab().save(QString::fromStdString(file.string()));
  std::cout << (saved ? "wrote " : "FAILED ") << file.string() << "\n";
  return saved;
}

// Messages go to the console; every question is answered Yes.
class ConsoleQuestions : public ExtractorQuestions {
 public:
  void ShowInfo(const std::string& text, const std::string&) override { std::cerr << text << "\n"; }
  bool AskYesNo(const std::string&, const std::string&) override { return true; }
};

// The window that also takes its picture when the extraction is about halfway.
class RecordedDialog : public UnparcelDialog {
 public:
  RecordedDialog(ExtractorQuestions& questions, fs::path picture)
      : UnparcelDialog(questions), m_picture(std::move(picture)) {}

  void ProcessPendingEvents() override {
    UnparcelDialog::ProcessPendingEvents();
    if (m_saved || findChild<QProgressBar*>(QStringLiteral("progress"))->value() < 40) return;
    m_saved = Save(*this, m_picture);
  }
  bool Saved() const { return m_saved; }

 private:
  fs::path m_picture;
  bool m_saved = false;
};

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 3) {
    std::cerr << "usage: extractor_screenshots <package> <output folder>\n";
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  const fs::path package = fs::absolute(argv[1]);
  const fs::path out = fs::absolute(argv[2]);
  const fs::path destination = out / "installed" / "Sample Mod";
  fs::remove_all(destination);
  fs::create_directories(out);

  ConsoleQuestions questions;
  RecordedDialog dialog(questions, out / "installer-extracting.png");
  if (!dialog.Initialize(package.u16string())) return 1;
  // First as a player sees it, with the package's own destination; then installed
  // into a folder that can be written.
  dialog.show();
  bool ok = Save(dialog, out / "installer-ready.png");

  dialog.findChild<QLineEdit*>(QStringLiteral("destination"))->setText(QString::fromStdString(destination.string()));
  dialog.findChild<QCheckBox*>(QStringLiteral("agreement"))->setChecked(true);
  dialog.findChild<QPushButton*>(QStringLiteral("extract"))->click();
  ok = dialog.Saved() && ok;
  ok = dialog.Session().State() == UnparcelSession::State_Finished && ok;
  ok = Save(dialog, out / "installer-finished.png") && ok;
  return ok ? 0 : 1;
}
