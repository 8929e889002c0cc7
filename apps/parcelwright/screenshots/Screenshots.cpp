// Renders the packager's main windows offscreen to PNG files:
//   parcelwright_screenshots <sample data folder> <output folder>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "app/AboutDlg.h"
#include "app/ModFrameWnd.h"
#include "app/NewFileDlg.h"
#include "app/ParcelwrightApp.h"
#include "filesystem/Archive.h"
#include "filesystem/ArchiveBuilder.h"
#include "frame/CommandIds.h"
#include "frame/QtUserPrompt.h"
#include "host/Process.h"
#include "project/ArchiveMemImage.h"
#include "project/ProjectFileIO.h"
#include "project/Unbuild.h"
#include "projectdoc/ArchiveFileCtrl.h"
#include "projectdoc/ArchiveFolderCtrl.h"
#include "projectdoc/ArchiveFolderView.h"
#include "projectdoc/CreateArchiveDlg.h"
#include "projectdoc/CreateArchiveDoc.h"
#include "projectdoc/EditArchiveDlg.h"
#include "projectdoc/EditTOCDlg.h"
#include "projectdoc/StorageRulesDlg.h"
#include "installer/MakePackageDlg.h"
#include "projectdoc/NewArchiveDlg.h"
#include "projectdoc/NewTOCDlg.h"
#include "viewer/ArchiveDoc.h"
#include "viewer/ArchiveExtractDlg.h"
#include "viewer/ArchiveView.h"
#include "viewer/MakeProjectDlg.h"
#include "viewer/TreeCtrl.h"

namespace fs = std::filesystem;

namespace {

// Renders the widget into an image and reports the outcome on standard output. Callers write "ok =
// Save(...) && ok" in that order, so a shot is still taken after an earlier one has failed.
bool Save(QWidget& widget, const fs::path& file) {
  const bool saved = widget.grab().save(QString::fromStdString(file.string()));
  std::cout << (saved ? "wrote " : "FAILED ") << file.string() << "\n";
  return saved;
}

// A dialog as it stands open, at its own size.
bool SaveDialog(QDialog& dialog, const fs::path& file) {
  dialog.show();
  // Pending events are handled first, so that the layout is settled when the picture is taken.
  QApplication::processEvents();
  const bool saved = Save(dialog, file);
  // Hidden rather than destroyed, so the same dialog can be saved again, as is done for each tab
  // of the package dialog.
  dialog.hide();
  return saved;
}

// Saves the next message box once it is open, then closes it with OK.
void SaveNextMessageBox(const fs::path& file, bool& ok) {
  // Call this before the code that opens the box: the timer fires from the event loop that runs
  // while the box is open. The path is copied into the handler, but ok is held by reference and
  // must live until the box has been saved. If no box opens, the timer keeps waiting and takes a
  // later one instead.
  auto* watcher = new QTimer(qApp);
  QObject::connect(watcher, &QTimer::timeout, [watcher, file, &ok] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) return;
    // Stopped before the box is rendered and clicked, so that the handler cannot run a second time
    // for it.
    watcher->stop();
    watcher->deleteLater();
    ok = Save(*box, file) && ok;
    box->button(QMessageBox::Ok)->click();
  });
  watcher->start(0);
}

// Runs a progress dialog and saves it, then cancels it, once caught(dialog) holds.
bool SaveProgress(ProgressDlg& dialog, const fs::path& file, const std::function<bool()>& caught) {
  // Stays false if the dialog ends before caught() holds, so a missed moment counts as a failed
  // shot.
  bool saved = false;
  QTimer watcher;
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    if (!caught()) return;
    watcher.stop();
    saved = Save(dialog, file);
    dialog.GetCancelButton()->click();
  });
  // A zero interval checks the condition on each pass of the event loop that DoModal runs. The
  // handler may refer to locals because DoModal returns before they go away.
  watcher.start(0);
  dialog.DoModal();
  return saved;
}

// Every file below the sample folder, stream-compressed text and stored media.
bool BuildSampleArchive(const fs::path& data, const fs::path& archive) {
  ArchiveBuilder builder(archive.string(), u"Sample");
  // The files below are added to table 0, so any other index counts as failure.
  if (builder.AddTOC("Data", "Data", data.string()) != 0) return false;
  for (const auto& entry : fs::recursive_directory_iterator(data)) {
    if (!entry.is_regular_file()) continue;
    const std::string extension = entry.path().extension().string();
    // The comparison is case-sensitive: "a.wav" is stored, while "a.WAV" is stream-compressed.
    const int ct = extension == ".wav" || extension == ".tga" ? ArchiveBuilder::CT_Store
                                                             : ArchiveBuilder::CT_StreamCompress;
    builder.AddFile(0, entry.path().string(), ct);
  }
  bool success = false;
  float progress = 0;
  std::string text;
  // Each call does one part of the build, and the loop ends when BuildStep returns false. The
  // success flag then holds the outcome, and remains false if it was never set.
  while (builder.BuildStep(success, progress, text)) {
  }
  return success;
}

// The sample folder as a project of one TOC.
bool SaveSampleProject(const fs::path& data, const fs::path& project, UserPrompt& prompt) {
  ArchiveMemImage image;
  image.SetArchiveName("Sample Mod");
  // The steps run in order and stop at the first failure, so a project is saved only after its
  // folder has been added to table 0.
  return image.CreateTOC("Data", "Data", data.string(), prompt) && image.AddProjectFolder(0, data.string()) &&
         ProjectFileIO::SaveProjectFile(image, project.string());
}

// Make Project: its window halfway, cancelled; then once more to the end, and the
// project it made open in the window.
bool MakeProjectShots(ParcelwrightApp& app, ModFrameWnd& frame, Archive& archive, const std::string& halfway,
                      const fs::path& out) {
  const fs::path folder = out / "made-project";
  // Clears what an earlier run of the program left behind.
  fs::remove_all(folder);
  bool ok = true;
  {
    const Unbuild unbuild(archive, folder.string());
    MakeProjectDlg dialog(archive, unbuild, &frame);
    ok = SaveProgress(dialog, out / "make-project-progress.png",
                      [&] { return dialog.GetCounterLabel()->text().toStdString() == halfway; });
  }
  // Clears what the cancelled run wrote, so the second run starts without the folder.
  fs::remove_all(folder);
  const Unbuild unbuild(archive, folder.string());
  bool made = false;
  {
    MakeProjectDlg dialog(archive, unbuild, &frame);
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
      // The shot waits until OK is enabled. Clicking OK then ends DoModal with kResultOk, which is
      // what sets made.
      if (!dialog.GetOkButton()->isEnabled()) return;
      watcher.stop();
      ok = Save(dialog, out / "make-project-done.png") && ok;
      dialog.GetOkButton()->click();
    });
    watcher.start(0);
    made = dialog.DoModal() == MakeProjectDlg::kResultOk;
  }
  if (!made || app.OpenDocumentFile(unbuild.GetProjectPath()) == nullptr) {
    std::cerr << "could not make the project of the sample archive\n";
    return false;
  }
  QApplication::processEvents();
  // Opens the whole tree and selects its first item, so the shot shows the project's folders.
  if (auto* folderView = frame.FindView()->findChild<ArchiveFolderView*>()) {
    folderView->GetCtrl()->expandAll();
    folderView->GetCtrl()->setCurrentItem(folderView->GetCtrl()->topLevelItem(0));
  }
  return Save(frame, out / "make-project-opened.png") && ok;
}

bool ArchiveShots(ParcelwrightApp& app, ModFrameWnd& frame, const fs::path& archive, const fs::path& out) {
  // A failed opening does not return here: the window is still saved, and the result carries the
  // failure.
  bool ok = app.OpenDocumentFile(archive.string()) != nullptr;
  if (auto* view = qobject_cast<ArchiveView*>(frame.FindView())) {
    TreeCtrl* tree = view->GetTree();
    tree->expandItem(tree->topLevelItem(0));
    for (int i = 0; i < tree->topLevelItem(0)->childCount(); ++i) {
      QTreeWidgetItem* item = tree->topLevelItem(0)->child(i);
      // Of the folders directly below the first item, only the one named exactly "scripts" is
      // opened, to keep the tree short.
      if (item->text(0) == QLatin1String("scripts")) tree->expandItem(item);
    }
    tree->setCurrentItem(tree->topLevelItem(0)->child(0));
  }
  ok = Save(frame, out / "archive-open.png") && ok;

  // The extraction window, caught halfway through and then cancelled.
  auto* document = dynamic_cast<ArchiveDoc*>(frame.GetActiveDocument());
  if (document == nullptr) return false;
  // This must equal the counter text of the dialogs character for character. Integer division
  // rounds down, so an archive of 7 files gives "3/7".
  const std::string halfway = std::to_string(document->GetArchive().GetFileCount() / 2) + "/" +
                              std::to_string(document->GetArchive().GetFileCount());
  {
    // Every window that reads the archive is gone before Make Project closes it.
    ArchiveExtractDlg extract(document->GetArchive(), (out / "extracted").string(), &frame);
    ok = SaveProgress(extract, out / "extract-progress.png",
                      [&] { return extract.GetCounterLabel()->text().toStdString() == halfway; }) &&
         ok;
  }
  // Called before ok is tested, so the Make Project shots are taken even if an earlier one failed.
  return MakeProjectShots(app, frame, document->GetArchive(), halfway, out) && ok;
}

// Takes the shots that need an open project. The dialogs come first, since the later steps add
// files to the project's folder and change the document.
bool ProjectShots(ParcelwrightApp& app, ModFrameWnd& frame, const fs::path& data, const fs::path& home,
                  const fs::path& out) {
  const fs::path project = home / "sample.arciv";
  if (app.OpenDocumentFile(project.string()) == nullptr) {
    std::cerr << "could not open the sample project\n";
    return false;
  }
  auto* document = dynamic_cast<CreateArchiveDoc*>(frame.GetActiveDocument());
  auto* folderView = frame.FindView()->findChild<ArchiveFolderView*>();
  if (document == nullptr || folderView == nullptr) return false;
  QApplication::processEvents();
  ArchiveFolderCtrl* tree = folderView->GetCtrl();
  tree->expandAll();
  // The folder is looked up by its full path with a closing slash.
  tree->setCurrentItem(tree->FindFolderItem((data / "Scripts").string() + "/"));
  bool ok = Save(frame, out / "project-window.png");

  NewArchiveDlg newArchive(&frame);
  newArchive.GetNameEdit()->setText(QStringLiteral("Sample Mod"));
  ok = SaveDialog(newArchive, out / "new-archive-dialog.png") && ok;
  EditArchiveDlg editArchive("Sample Mod", &frame);
  ok = SaveDialog(editArchive, out / "archive-info-dialog.png") && ok;
  const TOCFields fields{"Data", "Data", data.string() + "/"};
  NewTOCDlg newTOC(fields, &frame);
  ok = SaveDialog(newTOC, out / "new-toc-dialog.png") && ok;
  EditTOCDlg editTOC(fields, StorageRule::DefaultRules(), &frame);
  ok = SaveDialog(editTOC, out / "edit-toc-dialog.png") && ok;
  std::vector<StorageRule> rules = StorageRule::DefaultRules();
  // Placed second, this rule covers PNG files of 1024 bytes or more. It shows a filled minimum
  // beside an empty maximum, and its storage 0 is the first entry of the box. The defaults must
  // hold at least one rule for this position to exist.
  rules.insert(rules.begin() + 1, {"*.png", 1024, -1, 0});
  StorageRulesDlg storageRules(rules, &frame);
  ok = SaveDialog(storageRules, out / "storage-rules-dialog.png") && ok;

  // The installer package of the sample, as a modder fills it in.
  MakePackageDlg package({}, MakePackageDlg::DescriptionFor((home / "sample.big").string(), "Sample Mod"),
                         (home / "sample-setup").string(), &frame);
  package.GetField("subtitle")->setText(QStringLiteral("A small example mod"));
  package.GetField("link")->setText(QStringLiteral("https://example.org/sample-mod"));
  package.GetField("destinationFolder")->setText(QStringLiteral("/opt/games/sample"));
  package.GetField("infoSource")->setText(QString::fromStdString((data / "Readme.txt").string()));
  package.GetField("agreement")->setText(QStringLiteral("I have read and accept the above terms and conditions"));
  package.GetField("versionFileName")->setText(QStringLiteral("sample.ver"));
  ok = SaveDialog(package, out / "make-package-dialog.png") && ok;
  // The first tab is already saved under the plain name, so the loop starts at index 1, whose file
  // ends in "-2.png".
  for (int tab = 1; tab < package.GetTabs()->count(); ++tab) {
    package.GetTabs()->setCurrentIndex(tab);
    ok = SaveDialog(package, out / ("make-package-dialog-" + std::to_string(tab + 1) + ".png")) && ok;
  }

  // New files on disk, taken in by Add New Files, which names them.
  std::ofstream(data / "Scripts" / "new mission.lua") << "-- a mission added on disk\n";
  // The folder name has a space and accented letters, so the message and the tree are shown with
  // more than plain ASCII names.
  fs::create_directories(data / "Maps" / "Île Déserte");
  std::ofstream(data / "Maps" / "Île Déserte" / "map.dat") << std::string(4000, 'm');
  // The watcher is set before AddNewFiles, which would otherwise wait on its message box with
  // nobody to close it.
  SaveNextMessageBox(out / "add-new-files.png", ok);
  document->AddNewFiles();
  QApplication::processEvents();
  ok = Save(frame, out / "project-window-new-files.png") && ok;

  // A save that cannot be written says why.
  fs::create_directories(home / "taken.arciv");
  // A folder now stands where the project file should go, so the save cannot write it and the
  // message box opens.
  SaveNextMessageBox(out / "failed-save.png", ok);
  document->DoSave((home / "taken.arciv").string(), true);

  // The build window, caught while it writes the files and then cancelled.
  CreateArchiveDlg build(&frame);
  build.Init((home / "built.big").string(), &document->GetArchiveImage(), false);
  return SaveProgress(build, out / "build-progress.png",
                      [&] {
                        // Both conditions are needed: the text picks the writing stage, and the
                        // value makes sure the bar has visibly advanced.
                        return build.GetStatusLabel()->text().startsWith(QLatin1String("Writing File")) &&
                               build.GetProgressBar()->value() > 3000;
                      }) &&
         ok;
}

}  // namespace

// Returns 2 for wrong arguments, 1 if the preparation, a shot or the shutdown fails, and 0
// otherwise. The sample archive and project are made first, because the application is started
// with that project on its command line.
int main(int argc, char* argv[]) {
  if (argc != 3) {
    std::cerr << "usage: parcelwright_screenshots <sample data folder> <output folder>\n";
    return 2;
  }
  // Must be set before QApplication is constructed, which chooses its platform plugin then.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qtApplication(argc, argv);
  const fs::path data = fs::absolute(argv[1]);
  const fs::path out = fs::absolute(argv[2]);
  fs::create_directories(out);

  // A program folder of its own with a minimal pipeline beside it.
  const fs::path home = out / "home";
  // The window's remembered layout is the renders' own, not the user's.
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString((home / "settings").string()));
  // Drops the layout saved by an earlier run, so the window starts from its default one each time.
  fs::remove_all(home / "settings");
  fs::create_directories(home / "bin");
  fs::create_directories(home / "work");
  {
    // The inner block closes the stream, so the file is complete on disk before the application
    // starts.
    std::ofstream ini(home / "pipeline.ini");
    ini << "[global]\r\n[project:Sample]\r\nDataSource=data\r\nDataIntermediate=mid\r\nDataFinal=final\r\n"
           "LocaleFolder=loc\r\nGlobal=yes\r\n";
  }
  const fs::path archive = home / "sample.big";
  if (!BuildSampleArchive(data, archive)) {
    std::cerr << "could not build the sample archive\n";
    return 1;
  }
  // The project works on a copy of the sample, which it adds files to.
  const fs::path projectData = home / "data";
  // A copy left from an earlier run must go first: fs::copy throws on files that already exist,
  // and that copy also holds the files ProjectShots added.
  fs::remove_all(projectData);
  fs::copy(data, projectData, fs::copy_options::recursive);
  QtUserPrompt prompt(ParcelwrightApp::kTitle);
  const fs::path project = home / "sample.arciv";
  if (!SaveSampleProject(projectData, project, prompt)) {
    std::cerr << "could not save the sample project\n";
    return 1;
  }

  // Started as the desktop entry starts it for a double-clicked project.
  const std::vector<std::string> arguments{(home / "bin/parcelwright").string(), "-wkdir", (home / "work").string(),
                                           project.string()};
  host::SetCommandLineArguments(arguments);
  ParcelwrightApp app(prompt, arguments[0]);
  bool ok = app.InitInstance(arguments);
  ModFrameWnd* frame = app.GetMainFrame();
  if (ok && frame != nullptr) {
    QApplication::processEvents();
    ok = Save(*frame, out / "project-from-command-line.png") && ok;
    // The project from the command line is closed so that the next shot shows the frame without a
    // document.
    frame->ExecuteCommand(Command_FileClose);
    frame->resize(720, 480);
    ok = Save(*frame, out / "empty-frame.png") && ok;
    ok = ArchiveShots(app, *frame, archive, out) && ok;

    NewFileDlg newFile(frame);
    ok = SaveDialog(newFile, out / "new-dialog.png") && ok;
    AboutDlg about(frame);
    ok = SaveDialog(about, out / "about-box.png") && ok;

    ok = ProjectShots(app, *frame, projectData, home, out) && ok;
  }
  // Runs even when shots have failed, and a nonzero result makes the whole run fail.
  const int exitCode = app.ExitInstance();
  return ok && exitCode == 0 ? 0 : 1;
}
