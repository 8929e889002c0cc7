#pragma once

#include <functional>
#include <string>
#include <vector>

namespace PackerInternalInfo {

class PIPackage;

// One [file:LABEL] section: a file, or a folder with every file below it, and the
// folder inside the package it goes to.
struct PackageSource {
  std::string m_label;   // after "file:", lower case; sections are taken in label order
  std::string m_source;  // absolute host path
  std::string m_folder;  // inside the package; '\' or '/'

  bool operator==(const PackageSource&) const = default;
};

// A package description, the ini file `pack` reads and the window edits: the texts
// the installer shows, where it installs, the info file, the version file, the
// shortcut and the files to carry. Source paths are absolute here; the file holds
// them relative to its own folder. Empty texts are absent keys.
struct PackageDescription {
  enum LoadResult { Load_Ok, Load_Unreadable, Load_Invalid };

  std::string m_caption;
  std::string m_title;
  std::string m_version;
  std::string m_subtitle;
  std::string m_link;
  std::string m_destinationFolder;
  std::string m_registryKey;  // a registry destination instead of the folder
  std::string m_registryValue;
  std::string m_registryRoot;  // HKEY_LOCAL_MACHINE, ...
  std::string m_infoSource;    // empty: no info file
  std::string m_infoName;      // empty: the source's name
  std::string m_infoFolder;
  std::string m_infoLabel;
  std::string m_agreement;  // empty: no agreement is asked for
  std::string m_versionFileName;  // empty: no version file
  std::string m_versionFileFolder;
  bool m_allowOverwriteNewer = false;
  std::string m_shortcutTarget;  // with m_shortcutName; both empty: no shortcut
  std::string m_shortcutTargetFolder;
  std::string m_shortcutName;
  std::string m_shortcutFolder;
  std::string m_shortcutArguments;
  std::vector<PackageSource> m_files;  // in label order

  bool operator==(const PackageDescription&) const = default;

  // Replaces this description by the file's. Load_Invalid names the mistake in error
  // (an unknown section or key, a flag that is not yes or no).
  LoadResult Load(const std::string& path, std::string& error);
  // The file's text, sources relative to folder. False, with the section and key in
  // error, for a text that would not read back as it is (a line break, spaces around
  // it, a line too long) or two sources with one label.
  bool SaveText(const std::string& folder, std::string& text, std::string& error) const;
  // Writes the text to path, replacing the file there only once complete.
  bool Save(const std::string& path, std::string& error) const;

  // Adds a source under a label made from its name, unique, in label order.
  void AddSource(const std::string& source, const std::string& folder);

  // Fills a package in the writer role as `pack` does, with its checks and texts:
  // false with the first mistake in error. Files left out (empty ones, and entries of
  // a folder that are not regular files) are named through warning.
  bool Fill(PIPackage& package, const std::function<void(const std::string&)>& warning, std::string& error) const;

  // The format, as `pack --help` shows it.
  static const char* FormatHelp();
};

}  // namespace PackerInternalInfo
