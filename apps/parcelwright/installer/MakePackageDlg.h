#pragma once

#include <QDialog>
#include <string>

#include "package/PackageDescription.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTreeWidget;

// Make Installer Package: the package description that `pack` reads, edited in tabs
// (the installer's texts and destination, the information shown before installing,
// the version file and shortcut, the files to carry), loaded from and saved to its
// ini file, and built into a package at the path below, checked and written as
// `pack` does. After a build the package may be run at once.
class MakePackageDlg : public QDialog {
  Q_OBJECT

 public:
  enum FileColumn { FileColumn_Source, FileColumn_Folder };

  // The description file (empty for a new one), what it holds, and the package to propose.
  MakePackageDlg(std::string descriptionPath, const PackerInternalInfo::PackageDescription& description,
                 std::string packagePath, QWidget* parent = nullptr);

  // A new description around an archive: its name as the texts, the archive carried.
  static PackerInternalInfo::PackageDescription DescriptionFor(const std::string& archivePath,
                                                                const std::string& archiveName);

  // The description as the fields now say it.
  PackerInternalInfo::PackageDescription GetDescription() const;
  const std::string& GetDescriptionPath() const { return m_descriptionPath; }

  bool Load(const std::string& path);
  bool Save(const std::string& path);
  // Checks and writes the package; true when it was written.
  bool Build();

  QTabWidget* GetTabs() const { return m_tabs; }
  QLineEdit* GetField(const char* name) const;
  QRadioButton* GetRegistryButton() const { return m_useRegistry; }
  QComboBox* GetRegistryRootBox() const { return m_registryRoot; }
  QCheckBox* GetAllowNewerBox() const { return m_allowNewer; }
  QTreeWidget* GetFileList() const { return m_files; }
  QLineEdit* GetPackageEdit() const { return m_package; }
  QPushButton* GetBuildButton() const { return m_build; }

 private:
  QWidget* InstallerTab();
  QWidget* InformationTab();
  QWidget* VersionTab();
  QWidget* FilesTab();
  QLineEdit* Field(const char* name, const QString& placeholder = {});
  void ShowDescription(const PackerInternalInfo::PackageDescription& description);
  void ShowFiles(const std::vector<PackerInternalInfo::PackageSource>& files);
  void UpdateDestination();
  void ShowTitle();
  void OnOpen();
  void OnSaveAs();
  void OnAddFiles();
  void OnAddFolder();
  void OnRemove();
  void OnBrowseInfo();
  void OnBrowsePackage();
  // The description's folder (before it has one, the package's), where the file
  // dialogs start.
  std::string StartFolder() const;
  std::string SourcePath(const std::string& typed) const;

  std::string m_descriptionPath;
  QTabWidget* m_tabs;
  QRadioButton* m_useFolder;
  QRadioButton* m_useRegistry;
  QComboBox* m_registryRoot;
  QCheckBox* m_allowNewer;
  QTreeWidget* m_files;
  QLineEdit* m_package;
  QPushButton* m_build;
  // Labels of the listed sources, by row, so a saved description keeps them.
  std::vector<std::string> m_labels;
};
