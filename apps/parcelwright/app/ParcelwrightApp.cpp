/*
 * Starts the desktop program stage by stage and shuts down the stages that were reached.
 * InitInstance sets a flag in m_initStages after each stage, and ExitInstance reads those flags,
 * so it also works after a start that stopped halfway. Later stages rely on earlier ones: the
 * settings come from the pipeline, and a file can be opened only once the document template
 * exists. File New and About are handled here, and other commands go on to Application.
 */
#include "app/ParcelwrightApp.h"

#include <cstddef>
#include <memory>

#include "app/AboutDlg.h"
#include "app/ModFrameWnd.h"
#include "app/ModList.h"
#include "app/NewFileDlg.h"
#include "config/Pipeline.h"
#include "filesystem/FilePath.h"
#include "filesystem/FilePathHDRaw.h"
#include "filesystem/FilePathResource.h"
#include "frame/CommandIds.h"
#include "frame/MDSDIDocTemplate.h"
#include "frame/MenuResources.h"
#include "frame/StandardCreatorTempl.h"
#include "host/FileSystem.h"
#include "host/HostPath.h"
#include "platform/Diag.h"
#include "platform/Platform.h"
#include "projectdoc/CreateArchiveCreator.h"
#include "viewer/ArchiveDoc.h"
#include "viewer/ArchiveView.h"

namespace {

constexpr size_t kRegistryKeySize = 256;

// The first argument that is not an option names the file to open. Values of the
// options that take one are not file names.
std::string FileArgument(const std::vector<std::string>& arguments) {
  // Index 0 is the program's name, so the search starts at 1.
  for (size_t i = 1; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument.empty()) continue;
    if (argument[0] != '-') return argument;
    const std::string_view name = std::string_view(argument).substr(1);
    const bool takesValue = host::EqualsNoCase(name, "wkdir") || host::EqualsNoCase(name, "LogTo");
    // Skips the option's value: for "-wkdir work a.big" the index moves to "work", the loop steps
    // past it and "a.big" is returned. An argument that starts with a dash is not taken as the
    // value, so in "-LogTo -x a.big" the "-x" is read as an option of its own.
    if (takesValue && i + 1 < arguments.size() && !arguments[i + 1].starts_with('-')) ++i;
  }
  return {};
}

}  // namespace

ParcelwrightApp::ParcelwrightApp(UserPrompt& prompt, std::string programPath)
    : Application(prompt), m_programPath(std::move(programPath)) {}

// The result is false in every case, so a failing stage can report and leave InitInstance in one
// statement.
bool ParcelwrightApp::Fail(const char* message) {
  ShowMessage(message);
  return false;
}

bool ParcelwrightApp::InitInstance(const std::vector<std::string>& arguments) {
  // A relative file name means the folder the user started in, which the platform
  // start is about to leave.
  std::string fileToOpen = FileArgument(arguments);
  if (!fileToOpen.empty()) fileToOpen = host::AbsolutePath(fileToOpen);

  if (!PlatformInit()) return Fail("Failed to initialize platform");
  m_initStages[Stage_Platform] = true;

  if (Pipeline::Init(m_programPath.c_str()) != Pipeline::Init_Ok) return Fail("Failed to load pipeline.ini");
  char workingDir[host::kMaxPath];
  // The working directory is optional: without the entry the current folder stays as it is.
  if (Pipeline::Instance().GetPath("global", "wkdir", workingDir, sizeof workingDir)) ChangeDirectory(workingDir);
  m_initStages[Stage_Pipeline] = true;

  if (!FilePath::AddAlias("Data", "Resource Loader", 100, std::make_unique<FilePathResource>()) ||
      !FilePath::AddAlias("Tool", "Tool access to HD", 100, std::make_unique<FilePathHDRaw>())) {
    return Fail("Failed to setup file aliases");
  }
  m_initStages[Stage_Aliases] = true;

  ModList::Create();
  m_initStages[Stage_ModList] = true;

  char registryKey[kRegistryKeySize];
  // Without this entry no recent file list is created; Application checks for that wherever it
  // uses the list.
  if (Pipeline::Instance().GetString("global", "registry", registryKey, sizeof registryKey)) {
    LoadStdProfileSettings(registryKey, kTitle, kRecentFileCount);
  }

  auto docTemplate = std::make_unique<MDSDIDocTemplate>(kTypeMenuPosition, kTitle);
  docTemplate->RegisterCreator(std::make_unique<CreateArchiveCreator>(), "Create Archive", ".arciv", Menu_Project,
                               "&Archive");
  docTemplate->RegisterCreator(std::make_unique<StandardCreatorTempl<ArchiveDoc, ArchiveView>>(), "Archive", ".big",
                               Menu_Archive, "&Archive");
  // Archive is the type selected at start-up; OnFileNew selects another before it creates a
  // document.
  docTemplate->SelectDocType("Archive");
  AddDocTemplate(std::move(docTemplate));

  auto frame = std::make_unique<ModFrameWnd>(kTitle);
  m_initStages[Stage_MainFrame] = true;
  dbAssert(GetMainWnd() == NULL);
  SetMainWnd(std::move(frame));

  // Needs the template and the main window from the steps above. A named file that does not open
  // ends the start before the window is ever shown.
  if (!fileToOpen.empty() && OpenDocumentFile(fileToOpen) == nullptr) return false;

  GetMainWnd()->show();
  GetMainFrame()->UpdateCommandStates();
  return true;
}

int ParcelwrightApp::ExitInstance() {
  // The window goes first, while the services that its contents may use are still up; the services
  // follow in the reverse of their start order.
  DestroyMainWnd();
  // The flag matters because Destroy asserts that the instance exists: if the aliases failed, only
  // the pipeline and the platform are shut down.
  if (m_initStages[Stage_ModList]) ModList::Destroy();
  if (m_initStages[Stage_Pipeline]) Pipeline::Shutdown();
  if (m_initStages[Stage_Platform]) PlatformShutdown();
  // Cleared so that a second call does not shut the same services down again.
  m_initStages = {};
  return ExitFramework();
}

ModFrameWnd* ParcelwrightApp::GetMainFrame() const { return dynamic_cast<ModFrameWnd*>(GetMainWnd()); }

void ParcelwrightApp::OnFileNew() {
  NewFileDlg dialog(GetMainWnd());
  if (dialog.exec() != QDialog::Accepted) return;
  // The type has to be selected first, because OpenNewDocument takes no type and leaves the choice
  // to the template.
  if (GetFirstDocTemplate()->SelectDocType(dialog.GetChosenType())) {
    OpenNewDocument();
  } else {
    ShowMessage("Unrecognized File Type");
  }
}

void ParcelwrightApp::OnAppAbout() {
  AboutDlg dialog(GetMainWnd());
  dialog.exec();
}

bool ParcelwrightApp::OnCommand(int id) {
  switch (id) {
    case Command_FileNew:
      OnFileNew();
      return true;
    case Command_AppAbout:
      OnAppAbout();
      return true;
    default:
      return Application::OnCommand(id);
  }
}

bool ParcelwrightApp::OnUpdateCommand(int id, bool& enabled) {
  // Must name the same commands as the switch in OnCommand, or a command handled there would get
  // its enabled state from the base class.
  if (id == Command_FileNew || id == Command_AppAbout) {
    enabled = true;
    return true;
  }
  return Application::OnUpdateCommand(id, enabled);
}
