#pragma once

#include <string>

class Console;

namespace PackerInternalInfo {
class PIPackage;
}

// Reads a package description, an ini file, into a package in the writer role:
// every text and group of the package and the files it carries. Source paths are
// taken relative to the description's folder. Mistakes are reported on the console,
// naming the section and key, and make Read fail.
class PackageDescription {
 public:
  explicit PackageDescription(Console& console) : m_console(console) {}

  bool Read(const std::string& path, PackerInternalInfo::PIPackage& package);

  // The format, as --help shows it.
  static const char* FormatHelp();

 private:
  Console& m_console;
};
