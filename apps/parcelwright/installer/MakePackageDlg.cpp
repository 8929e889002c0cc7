/*
 * Edits a package description in a tabbed dialog and builds the installer package from it. The
 * line edits themselves hold the state: they are created with an object name, filled from a
 * description by that name and read back into a fresh description whenever one is needed, for
 * saving, building or extending the file list. Source labels have no column, so they live in a
 * vector that must stay in step with the list's rows. Relative sources are resolved against the
 * folder of the description file, or of the package while there is no such file. Building fills a
 * package, checks its output path, then hands it to the progress dialog.
 */
#include "installer/MakePackageDlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "frame/Application.h"
#include "host/FileSystem.h"
#include "host/HostPath.h"
#include "installer/PackageBuildDlg.h"
#include "package/PIPackage.h"
#include "package/PackageWriter.h"
#include "platform/CountText.h"
#include "platform/PathProblem.h"
#include "project/UserPrompt.h"

using PackerInternalInfo::PackageDescription;
using PackerInternalInfo::PackageSource;
using PackerInternalInfo::PIPackage;

namespace {

// A label and its pattern are parted by a bar, as is one pair from the next, and a double bar ends
// the list.
constexpr char kDescriptionFilter[] = "Package Description (*.ini)|*.ini|All Files (*)|*||";
constexpr char kAllFilesFilter[] = "All Files (*)|*||";
// The order is that of the drop-down list. Qt makes the first item added to an empty combo box
// current, so HKEY_LOCAL_MACHINE stands until a description names another root.
constexpr const char* kRegistryRoots[] = {"HKEY_LOCAL_MACHINE", "HKEY_CURRENT_USER", "HKEY_CLASSES_ROOT",
                                          "HKEY_USERS", "HKEY_CURRENT_CONFIG"};

// Trims the ends, so a field holding nothing but blanks counts as empty in the checks on its
// value. Both this and QText go through UTF-8, which keeps non-ASCII paths intact on the way in
// and out.
std::string Text(const QLineEdit* edit) { return edit->text().trimmed().toStdString(); }

QString QText(const std::string& text) { return QString::fromStdString(text); }

// With a null parent the layout belongs to nobody yet; the caller must add it to another layout,
// as InstallerTab does with its texts.
QFormLayout* Form(QWidget* parent) {
  auto* form = new QFormLayout(parent);
  form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  return form;
}

// A row of an edit and its Browse button.
QHBoxLayout* WithButton(QLineEdit* edit, QPushButton* button) {
  auto* row = new QHBoxLayout;
  row->addWidget(edit, 1);
  row->addWidget(button);
  // In a QDialog an auto-default button takes over the Enter key while it has the focus. Turning
  // this off leaves Enter to the Build button.
  button->setAutoDefault(false);
  return row;
}

}  // namespace

// The widgets made in the initializer list must exist before the tab functions run, because those
// place them on their pages. The description path is taken as it is: the caller passes the
// matching description along, and nothing is read from disk here.
MakePackageDlg::MakePackageDlg(std::string descriptionPath, const PackageDescription& description,
                               std::string packagePath, QWidget* parent)
    : QDialog(parent),
      m_descriptionPath(std::move(descriptionPath)),
      m_tabs(new QTabWidget(this)),
      m_useFolder(new QRadioButton(QStringLiteral("Fol&der:"), this)),
      m_useRegistry(new QRadioButton(QStringLiteral("&Registry value:"), this)),
      m_registryRoot(new QComboBox(this)),
      m_allowNewer(new QCheckBox(QStringLiteral("Allow replacin&g a newer installed version"), this)),
      m_files(new QTreeWidget(this)),
      m_package(new QLineEdit(QText(packagePath), this)),
      m_build(new QPushButton(QStringLiteral("&Build"), this)) {
  m_tabs->addTab(InstallerTab(), QStringLiteral("&Installer"));
  m_tabs->addTab(InformationTab(), QStringLiteral("Infor&mation"));
  m_tabs->addTab(VersionTab(), QStringLiteral("&Version && Shortcut"));
  m_tabs->addTab(FilesTab(), QStringLiteral("&Files"));

  auto* open = new QPushButton(QStringLiteral("&Open..."), this);
  auto* save = new QPushButton(QStringLiteral("&Save"), this);
  auto* saveAs = new QPushButton(QStringLiteral("Save &As..."), this);
  auto* browsePackage = new QPushButton(QStringLiteral("Bro&wse..."), this);
  auto* packageRow = new QHBoxLayout;
  packageRow->addWidget(new QLabel(QStringLiteral("&Package:"), this));
  packageRow->addLayout(WithButton(m_package, browsePackage), 1);
  // The label was added first, so it is item 0 of the row. Without a buddy the mnemonic in
  // "&Package:" would not move the focus to the edit.
  qobject_cast<QLabel*>(packageRow->itemAt(0)->widget())->setBuddy(m_package);

  // The description's file on the left, the package on the right.
  auto* close = new QPushButton(QStringLiteral("Close"), this);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* button : {open, save, saveAs, m_build, close}) {
    button->setAutoDefault(false);
    buttons->addWidget(button);
  }
  // Open, Save and Save As hold positions 0 to 2, so a stretch inserted at 3 pushes Build and
  // Close to the right edge. Adding a button to the left group means changing this index.
  buttons->insertStretch(3, 1);
  m_build->setDefault(true);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_tabs, 1);
  layout->addLayout(packageRow);
  layout->addLayout(buttons);
  setMinimumWidth(560);

  connect(open, &QPushButton::clicked, this, [this] { OnOpen(); });
  connect(save, &QPushButton::clicked, this, [this] {
    // A description that has no file yet cannot be saved in place, so Save asks for a path first.
    if (m_descriptionPath.empty()) {
      OnSaveAs();
    } else {
      Save(m_descriptionPath);
    }
  });
  connect(saveAs, &QPushButton::clicked, this, [this] { OnSaveAs(); });
  connect(browsePackage, &QPushButton::clicked, this, [this] { OnBrowsePackage(); });
  connect(m_build, &QPushButton::clicked, this, [this] { Build(); });
  connect(close, &QPushButton::clicked, this, &MakePackageDlg::reject);

  // Has to come after the tabs are built, since it looks up their edits by name.
  ShowDescription(description);
  ShowTitle();
  m_tabs->setCurrentIndex(0);
  GetField("caption")->setFocus();
}

// The name is the key under which ShowDescription and GetDescription find the edit, so it must be
// unique in the dialog and spelt alike in all three places. The dialog is the first parent; the
// page's layout moves the edit to its page later.
QLineEdit* MakePackageDlg::Field(const char* name, const QString& placeholder) {
  auto* edit = new QLineEdit(this);
  edit->setObjectName(QString::fromUtf8(name));
  edit->setPlaceholderText(placeholder);
  return edit;
}

// Searches the dialog's descendants at any depth, so it finds edits that have moved to a tab page.
// The name must be one that was passed to Field, as the result is null otherwise and the callers
// in this dialog use it directly.
QLineEdit* MakePackageDlg::GetField(const char* name) const { return findChild<QLineEdit*>(QString::fromUtf8(name)); }

QWidget* MakePackageDlg::InstallerTab() {
  auto* page = new QWidget(this);
  auto* layout = new QVBoxLayout(page);
  auto* texts = Form(nullptr);
  texts->addRow(QStringLiteral("&Caption:"), Field("caption", QStringLiteral("the installer window's title bar")));
  texts->addRow(QStringLiteral("&Title:"), Field("title"));
  texts->addRow(QStringLiteral("V&ersion:"), Field("version", QStringLiteral("major.minor.build, such as 1.0.0")));
  texts->addRow(QStringLiteral("S&ubtitle:"), Field("subtitle"));
  texts->addRow(QStringLiteral("&Link:"), Field("link", QStringLiteral("https://...")));
  layout->addLayout(texts);

  auto* destination = new QGroupBox(QStringLiteral("Destination proposed to the user"), page);
  auto* grid = Form(destination);
  grid->addRow(m_useFolder, Field("destinationFolder", QStringLiteral("empty: the folder the installer runs in")));
  grid->addRow(m_useRegistry, m_registryRoot);
  grid->addRow(QStringLiteral("      &Key:"), Field("registryKey", QStringLiteral("Software\\Studio\\Game")));
  grid->addRow(QStringLiteral("      Value &name:"), Field("registryValue", QStringLiteral("InstallPath")));
  for (const char* root : kRegistryRoots) m_registryRoot->addItem(QString::fromUtf8(root));
  auto* group = new QButtonGroup(page);
  group->addButton(m_useFolder);
  group->addButton(m_useRegistry);
  // One connection covers both directions: the two buttons exclude each other, so choosing the
  // registry unchecks the folder button and that toggles it too. The slot looks up the destination
  // edits, which were created above.
  connect(m_useFolder, &QRadioButton::toggled, this, [this] { UpdateDestination(); });
  layout->addWidget(destination);
  layout->addStretch(1);
  return page;
}

QWidget* MakePackageDlg::InformationTab() {
  auto* page = new QWidget(this);
  auto* form = Form(page);
  auto* browse = new QPushButton(QStringLiteral("B&rowse..."), page);
  QLineEdit* source = Field("infoSource", QStringLiteral("shown before installing, and installed"));
  auto* sourceLabel = new QLabel(QStringLiteral("Info fi&le:"), page);
  sourceLabel->setBuddy(source);
  form->addRow(sourceLabel, WithButton(source, browse));
  form->addRow(QStringLiteral("&Name in package:"), Field("infoName", QStringLiteral("empty: the file's own name")));
  form->addRow(QStringLiteral("Folder in pac&kage:"), Field("infoFolder"));
  form->addRow(QStringLiteral("La&bel:"), Field("infoLabel", QStringLiteral("Additional Information:")));
  form->addRow(QStringLiteral("A&greement:"), Field("agreement", QStringLiteral("empty: nothing to agree to")));
  connect(browse, &QPushButton::clicked, this, [this] { OnBrowseInfo(); });
  return page;
}

QWidget* MakePackageDlg::VersionTab() {
  auto* page = new QWidget(this);
  auto* layout = new QVBoxLayout(page);
  auto* version = new QGroupBox(QStringLiteral("Version file, compared before and written after installing"), page);
  auto* versionForm = Form(version);
  versionForm->addRow(QStringLiteral("&Name:"), Field("versionFileName", QStringLiteral("empty: no version file")));
  versionForm->addRow(QStringLiteral("Fol&der:"), Field("versionFileFolder"));
  versionForm->addRow(QString(), m_allowNewer);
  auto* shortcut = new QGroupBox(QStringLiteral("Shortcut, made after installing"), page);
  auto* shortcutForm = Form(shortcut);
  shortcutForm->addRow(QStringLiteral("P&rogram:"), Field("shortcutTarget", QStringLiteral("empty: no shortcut")));
  shortcutForm->addRow(QStringLiteral("Program's fo&lder:"), Field("shortcutTargetFolder"));
  shortcutForm->addRow(QStringLiteral("S&hortcut name:"), Field("shortcutName"));
  shortcutForm->addRow(QStringLiteral("Shortcut fold&er:"), Field("shortcutFolder"));
  shortcutForm->addRow(QStringLiteral("Arg&uments:"), Field("shortcutArguments"));
  layout->addWidget(version);
  layout->addWidget(shortcut);
  layout->addStretch(1);
  return page;
}

QWidget* MakePackageDlg::FilesTab() {
  auto* page = new QWidget(this);
  m_files->setParent(page);
  m_files->setColumnCount(2);
  m_files->setHeaderLabels({QStringLiteral("Source"), QStringLiteral("Folder in package")});
  // The end of a path names the file.
  m_files->setTextElideMode(Qt::ElideLeft);
  m_files->setRootIsDecorated(false);
  m_files->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // The source column takes the width left over. Stretching of the last section is switched off
  // below, or it would override the 140 pixels given to the folder column.
  m_files->header()->setSectionResizeMode(FileColumn_Source, QHeaderView::Stretch);
  m_files->header()->setStretchLastSection(false);
  m_files->setColumnWidth(FileColumn_Folder, 140);
  // These triggers open an editor only on rows that carry the editable flag, which ShowFiles sets.
  m_files->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
  auto* addFiles = new QPushButton(QStringLiteral("Add Fil&es..."), page);
  auto* addFolder = new QPushButton(QStringLiteral("Add Fol&der..."), page);
  auto* remove = new QPushButton(QStringLiteral("&Remove"), page);
  auto* side = new QVBoxLayout;
  for (QPushButton* button : {addFiles, addFolder, remove}) {
    button->setAutoDefault(false);
    side->addWidget(button);
  }
  side->addStretch(1);
  auto* note = new QLabel(QStringLiteral("A folder brings every file below it, its subfolders kept below the folder "
                                         "in the package. Double-click a folder in package to change it."),
                          page);
  note->setWordWrap(true);
  auto* row = new QHBoxLayout;
  row->addWidget(m_files, 1);
  row->addLayout(side);
  auto* layout = new QVBoxLayout(page);
  layout->addLayout(row, 1);
  layout->addWidget(note);
  connect(addFiles, &QPushButton::clicked, this, [this] { OnAddFiles(); });
  connect(addFolder, &QPushButton::clicked, this, [this] { OnAddFolder(); });
  connect(remove, &QPushButton::clicked, this, [this] { OnRemove(); });
  return page;
}

// For an archive named "Game" the caption becomes "Game Setup" and the title "Game". The archive
// is added with an empty package folder, and the fields not set here keep the defaults of
// PackageDescription.
PackageDescription MakePackageDlg::DescriptionFor(const std::string& archivePath, const std::string& archiveName) {
  PackageDescription description;
  description.m_caption = archiveName + " Setup";
  description.m_title = archiveName;
  description.m_version = "1.0.0";
  description.AddSource(archivePath, "");
  return description;
}

// Replaces what the dialog shows, empty values included, so nothing of an earlier description
// stays behind. The description path and window title are left to the caller.
void MakePackageDlg::ShowDescription(const PackageDescription& d) {
  // Pairs an edit's name with the member it shows. The pointers refer into the argument and are
  // used only during this call. A new text field needs an entry here, a line in GetDescription and
  // a Field call in one of the tabs.
  const std::pair<const char*, const std::string*> fields[] = {
      {"caption", &d.m_caption},
      {"title", &d.m_title},
      {"version", &d.m_version},
      {"subtitle", &d.m_subtitle},
      {"link", &d.m_link},
      {"destinationFolder", &d.m_destinationFolder},
      {"registryKey", &d.m_registryKey},
      {"registryValue", &d.m_registryValue},
      {"infoSource", &d.m_infoSource},
      {"infoName", &d.m_infoName},
      {"infoFolder", &d.m_infoFolder},
      {"infoLabel", &d.m_infoLabel},
      {"agreement", &d.m_agreement},
      {"versionFileName", &d.m_versionFileName},
      {"versionFileFolder", &d.m_versionFileFolder},
      {"shortcutTarget", &d.m_shortcutTarget},
      {"shortcutTargetFolder", &d.m_shortcutTargetFolder},
      {"shortcutName", &d.m_shortcutName},
      {"shortcutFolder", &d.m_shortcutFolder},
      {"shortcutArguments", &d.m_shortcutArguments},
  };
  for (const auto& [name, value] : fields) GetField(name)->setText(QText(*value));
  // The key alone decides between the two destinations: a description with both a key and a folder
  // shows as a registry destination, one without a key as a folder, even when a root or value name
  // is given.
  const bool registry = !d.m_registryKey.empty();
  (registry ? m_useRegistry : m_useFolder)->setChecked(true);
  // A root the list does not know is kept, for the check to name.
  if (m_registryRoot->findText(QText(d.m_registryRoot)) < 0 && !d.m_registryRoot.empty())
    m_registryRoot->addItem(QText(d.m_registryRoot));
  if (!d.m_registryRoot.empty()) m_registryRoot->setCurrentText(QText(d.m_registryRoot));
  m_allowNewer->setChecked(d.m_allowOverwriteNewer);
  ShowFiles(d.m_files);
  // Called directly because the toggled signal may not come: when the dialog opens on a registry
  // destination, the folder button was unchecked before and stays so.
  UpdateDestination();
}

// Rebuilds the list and the labels together. A new item goes to the end of the tree, so row i and
// m_labels[i] describe the same source, which GetDescription and OnRemove rely on.
void MakePackageDlg::ShowFiles(const std::vector<PackageSource>& files) {
  m_files->clear();
  m_labels.clear();
  for (const PackageSource& file : files) {
    auto* row = new QTreeWidgetItem(m_files, {QText(file.m_source), QText(file.m_folder)});
    // The flag holds for the whole row, so the source can be edited as well as the folder.
    // GetDescription therefore reads both columns back from the list.
    row->setFlags(row->flags() | Qt::ItemIsEditable);
    row->setToolTip(FileColumn_Source, QText(file.m_source));
    m_labels.push_back(file.m_label);
  }
}

// Builds the description anew from the widgets on each call and changes nothing in the dialog.
// Sources come out resolved by SourcePath, so a relative path typed in a field is absolute in the
// result while the field keeps what was typed.
PackageDescription MakePackageDlg::GetDescription() const {
  PackageDescription d;
  d.m_caption = Text(GetField("caption"));
  d.m_title = Text(GetField("title"));
  d.m_version = Text(GetField("version"));
  d.m_subtitle = Text(GetField("subtitle"));
  d.m_link = Text(GetField("link"));
  // Text left in the disabled fields stays out of the result. A leftover key would otherwise make
  // ShowDescription choose the registry when the saved description is loaded again.
  if (m_useRegistry->isChecked()) {
    d.m_registryKey = Text(GetField("registryKey"));
    d.m_registryValue = Text(GetField("registryValue"));
    d.m_registryRoot = m_registryRoot->currentText().toStdString();
  } else {
    d.m_destinationFolder = Text(GetField("destinationFolder"));
  }
  d.m_infoSource = SourcePath(Text(GetField("infoSource")));
  d.m_infoName = Text(GetField("infoName"));
  d.m_infoFolder = Text(GetField("infoFolder"));
  d.m_infoLabel = Text(GetField("infoLabel"));
  d.m_agreement = Text(GetField("agreement"));
  d.m_versionFileName = Text(GetField("versionFileName"));
  d.m_versionFileFolder = Text(GetField("versionFileFolder"));
  d.m_allowOverwriteNewer = m_allowNewer->isChecked();
  d.m_shortcutTarget = Text(GetField("shortcutTarget"));
  d.m_shortcutTargetFolder = Text(GetField("shortcutTargetFolder"));
  d.m_shortcutName = Text(GetField("shortcutName"));
  d.m_shortcutFolder = Text(GetField("shortcutFolder"));
  d.m_shortcutArguments = Text(GetField("shortcutArguments"));
  for (int i = 0; i < m_files->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* row = m_files->topLevelItem(i);
    // The label is taken by row number, so the vector must have an entry for this row.
    d.m_files.push_back({m_labels[size_t(i)], SourcePath(row->text(FileColumn_Source).trimmed().toStdString()),
                         row->text(FileColumn_Folder).trimmed().toStdString()});
  }
  return d;
}

// Enables the fields of the chosen destination and disables the others. Their text is kept, so
// switching back and forth loses nothing that was typed.
void MakePackageDlg::UpdateDestination() {
  const bool registry = m_useRegistry->isChecked();
  GetField("destinationFolder")->setEnabled(!registry);
  // The casts give the braced list a single element type, which the loop needs to deduce it.
  for (QWidget* widget : {static_cast<QWidget*>(m_registryRoot), static_cast<QWidget*>(GetField("registryKey")),
                          static_cast<QWidget*>(GetField("registryValue"))}) {
    widget->setEnabled(registry);
  }
}

void MakePackageDlg::ShowTitle() {
  const std::string name = m_descriptionPath.empty() ? "new description" : std::string(host::NameOf(m_descriptionPath));
  setWindowTitle(QText("Make Installer Package - " + name));
}

// With the description at "/work/game-setup.ini" this is "/work". Until there is such a file the
// package edit decides, so the result can change as the user types. AbsolutePath comes first so
// that a bare file name has a folder too.
std::string MakePackageDlg::StartFolder() const {
  if (!m_descriptionPath.empty()) return host::FolderOf(host::AbsolutePath(m_descriptionPath));
  return host::FolderOf(host::AbsolutePath(Text(m_package)));
}

std::string MakePackageDlg::SourcePath(const std::string& typed) const {
  // Typed as in the file: relative to the description's folder.
  if (typed.empty() || host::IsAbsolutePath(typed)) return typed;
  // With the description in "/work", a typed "data/game.big" becomes "/work/data/game.big". Empty
  // text was returned unchanged above, because joining it would turn "no file" into the folder
  // itself.
  return host::CleanPath(host::JoinPath(StartFolder(), typed));
}

// Reads into a local description, so a file that is unreadable or invalid leaves the fields, the
// path and the title as they were. The user has been told the reason by the time false is
// returned.
bool MakePackageDlg::Load(const std::string& path) {
  PackageDescription description;
  std::string error;
  switch (description.Load(path, error)) {
    case PackageDescription::Load_Unreadable:
      Application::Instance()->ShowMessage(WithCause(path + ": cannot read the package description", ReadProblem(path)));
      return false;
    case PackageDescription::Load_Invalid:
      Application::Instance()->ShowMessage(path + ": " + error);
      return false;
    case PackageDescription::Load_Ok:
      break;
  }
  // Set before ShowTitle, which takes the file's name from it. From here on relative sources are
  // resolved against the new file's folder.
  m_descriptionPath = path;
  ShowDescription(description);
  ShowTitle();
  return true;
}

bool MakePackageDlg::Save(const std::string& path) {
  std::string error;
  // The error text from saving is preferred; when there is none, the cause is looked for in the
  // path itself.
  if (!GetDescription().Save(path, error)) {
    Application::Instance()->ShowMessage(
        WithCause("The package description could not be saved to " + path, error.empty() ? WriteProblem(path) : error));
    return false;
  }
  // The path changes only after a successful save, so after a failure the Save button still writes
  // to the earlier file.
  m_descriptionPath = path;
  ShowTitle();
  return true;
}

void MakePackageDlg::OnOpen() {
  // The variable goes in as the starting place and comes back as the choice.
  std::string path = StartFolder();
  if (Application::Instance()->Prompt().ChooseFile("Open Package Description", kDescriptionFilter, false, path) &&
      !path.empty()) {
    Load(path);
  }
}

void MakePackageDlg::OnSaveAs() {
  std::string path = m_descriptionPath.empty() ? StartFolder() : m_descriptionPath;
  if (!Application::Instance()->Prompt().ChooseFile("Save Package Description", kDescriptionFilter, true, path) ||
      path.empty()) {
    return;
  }
  // A new name "setup" becomes "setup.ini", but picking an existing file called "setup" writes to
  // that very file.
  if (!path.ends_with(".ini") && !host::PathExists(path)) path += ".ini";
  Save(path);
}

void MakePackageDlg::OnAddFiles() {
  std::vector<std::string> paths;
  if (!Application::Instance()->Prompt().ChooseFiles("Add Files", kAllFilesFilter, StartFolder(), paths)) return;
  // Going through GetDescription keeps rows edited by hand and their labels when the list is
  // rebuilt. Only the file list is shown again, so the other fields keep their text; relative
  // sources in the list turn absolute.
  PackageDescription description = GetDescription();
  for (const std::string& path : paths) description.AddSource(path, "");
  ShowFiles(description.m_files);
}

void MakePackageDlg::OnAddFolder() {
  std::string path = StartFolder();
  if (!Application::Instance()->Prompt().ChooseFolder("Folder To Add", path) || path.empty()) return;
  PackageDescription description = GetDescription();
  // A folder keeps its name inside the package.
  std::string folder = path;
  while (folder.size() > 1 && host::IsSeparator(folder.back())) folder.pop_back();
  // A chosen "/data/maps/" has lost its trailing separator by now, since the name is what follows
  // the last one, and its files go under "maps". The loop above stops at one character, so the
  // root "/" is not cut down to nothing.
  description.AddSource(folder, std::string(host::NameOf(folder)));
  ShowFiles(description.m_files);
}

void MakePackageDlg::OnRemove() {
  // selectedItems returns a list of its own, so deleting rows does not disturb the loop.
  for (QTreeWidgetItem* row : m_files->selectedItems()) {
    // Looked up afresh for each row, since earlier removals shift the rest. With rows 0 and 2
    // selected, the second is found at 1 once the first is gone, and the labels have shifted
    // likewise. The index must be read before the delete, which takes the item out of the tree.
    const int index = m_files->indexOfTopLevelItem(row);
    m_labels.erase(m_labels.begin() + index);
    delete row;
  }
}

void MakePackageDlg::OnBrowseInfo() {
  std::string path = Text(GetField("infoSource"));
  // An empty field starts the dialog in the working folder; otherwise it starts from the path
  // already typed.
  if (path.empty()) path = StartFolder();
  if (Application::Instance()->Prompt().ChooseFile("Info File", kAllFilesFilter, false, path) && !path.empty())
    GetField("infoSource")->setText(QText(path));
}

void MakePackageDlg::OnBrowsePackage() {
  std::string path = Text(m_package);
  if (path.empty()) path = StartFolder();
  // What the package must not replace is checked when it is built.
  if (Application::Instance()->Prompt().ChooseFile("Installer Package", kAllFilesFilter, true, path) && !path.empty())
    m_package->setText(QText(path));
}

// Builds from the fields as they stand, saved or not. Each check that fails ends the build before
// the progress dialog opens, so no package has been written by then. The answer to the question
// about running the package does not affect the result.
bool MakePackageDlg::Build() {
  Application& app = *Application::Instance();
  const std::string typed = Text(m_package);
  if (typed.empty()) {
    app.ShowMessage("Name the package file to write.");
    m_package->setFocus();
    return false;
  }
  // Made absolute once, so the overwrite check, the writer, the messages and the later start all
  // use the same path.
  const std::string output = host::AbsolutePath(typed);
  PIPackage package(PIPackage::Role_Writer);
  std::string error;
  std::vector<std::string> warnings;
  // Warnings do not stop the build; they are collected and added to the closing message. An error
  // does, and is prefixed with the description's path when it has one.
  if (!GetDescription().Fill(package, [&warnings](const std::string& text) { warnings.push_back(text); }, error)) {
    app.ShowMessage(m_descriptionPath.empty() ? error : m_descriptionPath + ": " + error);
    return false;
  }
  const PackerInternalInfo::PackageWriter writer({});
  // Has to run after Fill, because it compares the output with what the package is going to read,
  // and before the write, which would replace that input. The description file is passed along so
  // that it is covered too.
  if (const std::string input = writer.OverwrittenInput(output, package, m_descriptionPath); !input.empty()) {
    app.ShowMessage(output + ": the package would overwrite " + input);
    return false;
  }
  // The dialog keeps references to the package and the writer, so both are declared before it and
  // outlive it.
  PackageBuildDlg dialog(package, writer, output, this);
  dialog.DoModal();
  // The user stopped it and needs no message, so this case is sorted out before the general
  // failure below.
  if (dialog.GetResult() == PackerInternalInfo::PackageWriter::Write_Stopped) return false;
  if (dialog.GetResult() != PackerInternalInfo::PackageWriter::Write_Ok) {
    app.ShowMessage(dialog.FailureText());
    return false;
  }
  std::string text = "Packed " + CountText(package.Records().size(), "file") + " (" +
                     CountText(PackerInternalInfo::PackageWriter::PackedBytes(package), "byte") + ") into " + output;
  for (const std::string& warning : warnings) text += "\n" + warning;
  const UserPrompt::Answer answer =
      app.Prompt().MessageBox(text + "\n\nRun the package now?", {}, UserPrompt::Buttons_YesNo);
  // In its own folder, as when opened from a file manager: a package without a fixed
  // destination proposes the folder it runs in.
  if (answer == UserPrompt::Answer_Yes) QProcess::startDetached(QText(output), {}, QText(host::FolderOf(output)));
  return true;
}
