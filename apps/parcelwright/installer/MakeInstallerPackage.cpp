#include "installer/MakeInstallerPackage.h"

#include "host/FileSystem.h"
#include "installer/MakePackageDlg.h"

void MakeInstallerPackage(const std::string& archivePath, const std::string& archiveName, QWidget* parent) {
  std::string base = archivePath;
  if (base.ends_with(".big")) base.resize(base.size() - 4);
  const std::string descriptionPath = base + "-setup.ini";
  MakePackageDlg dialog({}, MakePackageDlg::DescriptionFor(archivePath, archiveName), base + "-setup", parent);
  // What was saved last time is the work to go on with; one that does not load was named.
  if (host::IsRegularFile(descriptionPath)) dialog.Load(descriptionPath);
  dialog.exec();
}
