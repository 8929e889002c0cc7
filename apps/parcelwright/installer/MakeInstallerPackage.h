#pragma once

#include <string>

class QWidget;

// The Archive menu's Make Installer Package, for a project and for an opened archive:
// the description beside the archive ("NAME-setup.ini"), loaded when it exists and
// otherwise made around the archive, and the package proposed beside it ("NAME-setup").
void MakeInstallerPackage(const std::string& archivePath, const std::string& archiveName, QWidget* parent);
