// Renders the packager's main windows offscreen to PNG files:
//   parcelwright_screenshots <sample data folder> <output folder>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "app/AboutDlg.h"
#include "app/ModFrameWnd.h"
#include "app/NewFileDlg.h"
#include "app/ParcelwrightApp.h"
#include "filesystem/Archive.h"
#include "filesystem/ArchiveBuilder.h"
#include "frame/QtUserPrompt.h"
#include "host/Process.h"
#include "viewer/ArchiveDoc.h"
#include "viewer/ArchiveExtractDlg.h"
#include "viewer/ArchiveView.h"
#include "viewer/TreeCtrl.h"

namespace fs = std::filesystem;

namespace {

bool Save(QWidget& widget, const fs::path& file) {
  const bool saved = widget.grab().save(QString::fromStdString(file.string()));
  std::cout << (saved ? "wrote " : "FAILED ") << file.string() << "\n";
  return saved;
}

// Every file below the sample folder, stream-compressed text and stored media.
bool BuildSampleArchive(const fs::path& data, const fs::path& archive) {
  ArchiveBuilder builder(archive.string(), u"Sample");
  if (builder.AddTOC("Data", "Data", data.string()) != 0) return false;
  for (const auto& entry : fs::recursive_directory_iterator(data)) {
    if (!entry.is_regular_file()) continue;
    const std::string extension = entry.path().extension().string();
    const int ct = extension == ".wav" || extension == ".tga" ? ArchiveBuilder::CT_Store
                                                             : ArchiveBuilder::CT_StreamCompress;
    builder.AddFile(0, entry.path().string(), ct);
  }
  bool success = false;
  float progress = 0;
  std::string text;
  while (builder.BuildStep(success, progress, text)) {
  }
  return success;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 3) {
    std::cerr << "usage: parcelwright_screenshots <sample data folder> <output folder>\n";
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qtApplication(argc, argv);
  const fs::path data = fs::absolute(argv[1]);
  const fs::path out = fs::absolute(argv[2]);
  fs::create_directories(out);

  // A program folder of its own with a minimal pipeline beside it.
  const fs::path home = out / "home";
  fs::create_directories(home / "bin");
  fs::create_directories(home / "work");
  {
    std::ofstream ini(home / "pipeline.ini");
    ini << "[global]\r\n[project:Sample]\r\nDataSource=data\r\nDataIntermediate=mid\r\nDataFinal=final\r\n"
           "LocaleFolder=loc\r\nGlobal=yes\r\n";
  }
  const fs::path archive = home / "sample.big";
  if (!BuildSampleArchive(data, archive)) {
    std::cerr << "could not build the sample archive\n";
    return 1;
  }

  const std::vector<std::string> arguments{(home / "bin/parcelwright").string(), "-wkdir", (home / "work").string()};
  host::SetCommandLineArguments(arguments);
  QtUserPrompt prompt(ParcelwrightApp::kTitle);
  ParcelwrightApp app(prompt, arguments[0]);
  bool ok = app.InitInstance(arguments);
  ModFrameWnd* frame = app.GetMainFrame();
  if (ok && frame != nullptr) {
    frame->resize(720, 480);
    ok = Save(*frame, out / "empty-frame.png") && ok;

    ok = app.OpenDocumentFile(archive.string()) != nullptr && ok;
    if (auto* view = qobject_cast<ArchiveView*>(frame->FindView())) {
      TreeCtrl* tree = view->GetTree();
      tree->expandItem(tree->topLevelItem(0));
      for (int i = 0; i < tree->topLevelItem(0)->childCount(); ++i) {
        QTreeWidgetItem* item = tree->topLevelItem(0)->child(i);
        if (item->text(0) == QLatin1String("scripts")) tree->expandItem(item);
      }
      tree->setCurrentItem(tree->topLevelItem(0)->child(0));
    }
    ok = Save(*frame, out / "archive-open.png") && ok;

    NewFileDlg newFile(frame);
    newFile.show();
    ok = Save(newFile, out / "new-dialog.png") && ok;
    newFile.hide();

    AboutDlg about(frame);
    about.show();
    ok = Save(about, out / "about-box.png") && ok;
    about.hide();

    // The extraction window, caught halfway through and then cancelled.
    auto* document = dynamic_cast<ArchiveDoc*>(frame->GetActiveDocument());
    if (document != nullptr) {
      ArchiveExtractDlg extract(document->GetArchive(), (out / "extracted").string(), frame);
      const std::string halfway =
          std::to_string(document->GetArchive().GetFileCount() / 2) + "/" +
          std::to_string(document->GetArchive().GetFileCount());
      QTimer watcher;
      QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (extract.GetCounterLabel()->text().toStdString() != halfway) return;
        watcher.stop();
        ok = Save(extract, out / "extract-progress.png") && ok;
        extract.GetCancelButton()->click();
      });
      watcher.start(0);
      extract.DoModal();
    }
  }
  const int exitCode = app.ExitInstance();
  return ok && exitCode == 0 ? 0 : 1;
}
