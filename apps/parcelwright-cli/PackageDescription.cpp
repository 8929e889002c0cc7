/*
 * Parses an ini description, checks it and copies its contents into a PIPackage. A Reader owns the
 * parsed document, refuses unknown section and key names up front, and then serves values to one
 * Read function per group, each of which converts text to the package's wide strings and
 * separators. File sections are expanded last, folders recursively, into one record per file.
 * Errors go through Reader::Fail, which reports and returns false, so the first error ends the
 * whole chain; warnings leave a file out and let the reading go on.
 */
#include "PackageDescription.h"

#include <array>
#include <filesystem>
#include <optional>
#include <set>
#include <string_view>
#include <system_error>

#include "Console.h"
#include "configfile/ExtractorConfigFile.h"
#include "host/FileSystem.h"
#include "host/FileSystem.h"
#include "host/HostPath.h"
#include "host/WideText.h"
#include "package/PIPackage.h"
#include "package/PathNames.h"
#include "package/VersionNumber.h"
#include "platform/PathProblem.h"

using PackerInternalInfo::PIPackage;

namespace {

// What follows the prefix is a free label, so a description can hold many such sections with
// different names.
constexpr char kFileSectionPrefix[] = "file:";

// The array has room for the longest key list; unused slots are value-initialized to null, and
// Lists skips them.
struct SectionKeys {
  const char* section;
  std::array<const char*, 6> keys;
};

// Everything a description may hold; anything else is a mistake worth reporting.
constexpr std::array<SectionKeys, 5> kSections = {{
    {"package", {"caption", "title", "version", "subtitle", "link"}},
    {"destination", {"folder", "registry_key", "registry_value", "registry_root"}},
    {"info", {"source", "name", "folder", "label", "agreement"}},
    {"version_file", {"name", "folder", "allow_overwrite_newer"}},
    {"shortcut", {"target", "target_folder", "name", "folder", "arguments"}},
}};
// Kept apart from kSections because file sections are recognized by prefix, not by a full name.
constexpr std::array<const char*, 6> kFileKeys = {"source", "folder"};

// The predefined registry roots by name, with their Win32 values.
struct RegistryRoot {
  const char* name;
  uint32_t value;
};
// No value here is 0, which lets ReadDestination use 0 for "no such root".
constexpr std::array<RegistryRoot, 5> kRegistryRoots = {{
    {"HKEY_CLASSES_ROOT", 0x80000000u},
    {"HKEY_CURRENT_USER", 0x80000001u},
    {"HKEY_LOCAL_MACHINE", 0x80000002u},
    {"HKEY_USERS", 0x80000003u},
    {"HKEY_CURRENT_CONFIG", 0x80000005u},
}};

// The null test has to come first: comparing a string_view with a null pointer would read through
// it.
bool Lists(const std::array<const char*, 6>& keys, std::string_view key) {
  for (const char* known : keys)
    if (known && key == known) return true;
  return false;
}

// Names a setting in messages: Where("package", "version") gives "[package] version".
std::string Where(const std::string& section, const char* key) { return "[" + section + "] " + key; }

// Holds the parsed description together with its path, for messages, and its folder, for resolving
// sources. Load has to succeed before the other methods give meaningful values.
class Reader {
 public:
  Reader(Console& console, const std::string& path) : m_console(console), m_path(path) {
    // Made absolute first: for a bare "mod.ini" the parent path would otherwise be empty.
    m_folder = std::filesystem::path(host::AbsolutePath(path)).parent_path();
  }

  bool Load() {
    if (!m_document.Load(m_path.c_str())) {
      m_console.Error(m_path + ": cannot read the package description", ReadProblem(m_path));
      return false;
    }
    // Names are checked before a value is read, so a misspelt key is reported and not taken for a
    // missing one.
    return CheckNames();
  }

  // Empty when the key is missing.
  std::string Get(const std::string& section, const char* key) {
    // The document keeps a current section; selecting it on each call lets callers read sections
    // in whatever order they like.
    m_document.SetSection(section.c_str());
    // Room for a value as long as a whole line, plus the terminating null.
    char value[ConfigDocument::kMaxLine + 1];
    return m_document.GetString(key, value, sizeof value) ? value : "";
  }

  // Three outcomes: true, false, or nullopt for a word that is neither. A missing key counts as
  // false. With nullopt the error has already been reported, so the caller just returns false.
  std::optional<bool> Flag(const std::string& section, const char* key) {
    const std::string value = host::ToLowerAscii(Get(section, key));
    if (value.empty() || value == "no" || value == "false" || value == "0") return false;
    if (value == "yes" || value == "true" || value == "1") return true;
    Fail(Where(section, key) + " must be yes or no, not '" + value + "'");
    return std::nullopt;
  }

  // With the description in /home/u/mod, "../art/a.png" becomes "/home/u/art/a.png". An absolute
  // source replaces the folder, as path's operator/ defines. The normalization works on the text
  // alone and neither needs the file to exist nor resolves links.
  std::string SourcePath(const std::string& source) const {
    return (m_folder / host::ToHostSeparators(source)).lexically_normal().string();
  }

  // Returns the full names, prefix included, in document order, ready to be passed to Get; files
  // are therefore added in the order the description lists them.
  std::vector<std::string> FileSections() const {
    std::vector<std::string> sections;
    for (size_t i = 0; i < m_document.SectionCount(); ++i) {
      const std::string_view name = m_document.SectionName(i);
      if (name.starts_with(kFileSectionPrefix)) sections.emplace_back(name);
    }
    return sections;
  }

  // The result is always false, so that callers can report and leave in one statement: return
  // reader.Fail(...).
  bool Fail(const std::string& text) {
    m_console.Error(m_path + ": " + text);
    return false;
  }

  Console& GetConsole() { return m_console; }

 private:
  // Stops at the first unknown name. It moves the document's current section along, which is
  // harmless because Get selects its own.
  bool CheckNames() {
    for (size_t i = 0; i < m_document.SectionCount(); ++i) {
      const std::string section = m_document.SectionName(i);
      const std::array<const char*, 6>* keys = nullptr;
      if (section.starts_with(kFileSectionPrefix)) keys = &kFileKeys;
      for (const SectionKeys& known : kSections)
        if (section == known.section) keys = &known.keys;
      // Still null when the name neither has the file prefix nor equals an entry of kSections.
      if (!keys) return Fail("unknown section [" + section + "]");
      // KeyCount and KeyName speak of the current section, so it has to be selected before the
      // inner loop.
      m_document.SetSection(section.c_str());
      for (size_t k = 0; k < m_document.KeyCount(); ++k) {
        if (!Lists(*keys, m_document.KeyName(k))) return Fail("unknown key " + Where(section, m_document.KeyName(k)));
      }
    }
    return true;
  }

  Console& m_console;
  std::string m_path;
  std::filesystem::path m_folder;
  ExtractorConfigFile m_document;
};

// A package record folder: '\' separators, as the format keeps them.
std::u16string RecordFolder(const std::string& folder) {
  std::string record = folder;
  for (char& c : record)
    if (c == '/') c = '\\';
  return host::ToWide(record);
}

// Adds one file from disk as a record in the given package folder. True means that reading may go
// on, which includes an empty file left out with a warning; false means that the error has been
// reported.
bool AddFile(Reader& reader, PIPackage& package, const std::string& source, const std::u16string& folder) {
  const std::u16string name = host::ToWide(std::string(host::NameOf(source)));
  const int64_t size = host::FileSizeOf(source);
  if (size == 0) {
    reader.GetConsole().Warning("warning: " + source + " is empty and left out: a package cannot hold empty files");
    return true;
  }
  // The name is tested first, so a refused one never reaches AddFileRecord. Both report only yes
  // or no, hence the one message listing the possible causes.
  if (!PackerInternalInfo::IsPlainFileName(name) || !package.AddFileRecord(name, folder, host::ToWide(source))) {
    return reader.Fail("cannot pack " + source + " into folder '" + host::ToNarrow(folder) +
                       "': unreadable, 4 GiB or larger, a path of 261 characters or more, or a name the package "
                       "format refuses");
  }
  return true;
}

// Every file below folder, each under the record folder plus its own subfolders.
bool AddFolder(Reader& reader, PIPackage& package, const std::string& folder, const std::u16string& recordFolder,
               std::set<std::string>& visited) {
  // Passing an error_code selects the overload of canonical that does not throw.
  std::error_code error;
  // Linked folders can lead back up the tree; each real folder is packed once.
  if (!visited.insert(std::filesystem::canonical(folder, error).string()).second || error) return true;
  for (const host::FolderEntry& entry : host::ListFolder(folder)) {
    const std::string path = host::JoinPath(folder, entry.name);
    if (entry.isFolder) {
      // The added '\' ends the subfolder's record folder in a separator, the same form ReadFiles
      // gives the top folder, so each level extends the one above alike.
      const std::u16string sub = PackerInternalInfo::JoinPathName(recordFolder, host::ToWide(entry.name)) + u"\\";
      // A failure below has already been reported and ends the whole walk, not just this branch.
      if (!AddFolder(reader, package, path, sub, visited)) return false;
    } else if (!host::IsRegularFile(path)) {
      // Something like a device or socket met while walking a folder is merely left out; ReadFiles
      // treats one named directly by a section as an error.
      reader.GetConsole().Warning("warning: " + path + " is not a regular file and left out");
    } else if (!AddFile(reader, package, path, recordFolder)) {
      return false;
    }
  }
  return true;
}

// Has nothing to refuse and returns true just to fit the chain in Read. Missing texts are set as
// empty, and the version is taken as it stands; its form matters only to ReadVersionFile.
bool ReadTexts(Reader& reader, PIPackage& package) {
  package.SetCaption(host::ToWide(reader.Get("package", "caption")));
  package.SetTitle(host::ToWide(reader.Get("package", "title")));
  package.SetVersion(host::ToWide(reader.Get("package", "version")));
  package.SetSubtitle(host::ToWide(reader.Get("package", "subtitle")));
  package.SetLink(host::ToWide(reader.Get("package", "link")));
  return true;
}

// A registry key decides the kind of destination: without one the folder is used, with one the
// folder must be absent and a known root is required.
bool ReadDestination(Reader& reader, PIPackage& package) {
  const std::string folder = reader.Get("destination", "folder");
  const std::string key = reader.Get("destination", "registry_key");
  if (key.empty()) {
    if (!PackerInternalInfo::IsValidPathName(host::ToWide(folder)))
      return reader.Fail(Where("destination", "folder") + " is not a valid folder: '" + folder + "'");
    // A host path, kept as the user wrote it.
    package.SetDestination(false, host::ToWide(folder), u"", 0);
    return true;
  }
  if (!folder.empty()) return reader.Fail("[destination] names a folder or a registry key, not both");
  const std::string rootName = reader.Get("destination", "registry_root");
  // Stays 0 when no name matches. A missing registry_root reads as empty text and ends there too,
  // so there is no default root.
  uint32_t root = 0;
  for (const RegistryRoot& known : kRegistryRoots)
    if (host::EqualsNoCase(rootName, known.name)) root = known.value;
  if (root == 0) {
    return reader.Fail(Where("destination", "registry_root") + " must be one of HKEY_CLASSES_ROOT, "
                       "HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS, HKEY_CURRENT_CONFIG");
  }
  package.SetDestination(true, host::ToWide(key), host::ToWide(reader.Get("destination", "registry_value")), root);
  return true;
}

// The group is optional. Without a source it is skipped, unless a label or agreement shows that an
// info file was meant.
bool ReadInfo(Reader& reader, PIPackage& package) {
  const std::string source = reader.Get("info", "source");
  if (source.empty()) {
    if (!reader.Get("info", "label").empty() || !reader.Get("info", "agreement").empty())
      return reader.Fail("[info] needs a source file");
    return true;
  }
  const std::string path = reader.SourcePath(source);
  std::string name = reader.Get("info", "name");
  // The default is the last part of the source path: "docs/Readme.txt" is packed as "Readme.txt".
  if (name.empty()) name = host::NameOf(path);
  const std::string agreement = reader.Get("info", "agreement");
  package.SetInfoFile(true, !agreement.empty(), host::ToWide(reader.Get("info", "label")), host::ToWide(agreement), host::ToWide(name),
                      RecordFolder(reader.Get("info", "folder")), host::ToWide(path));
  // Whether the package accepted the values is read back here; the setter call itself is not
  // tested.
  if (!package.HasInfoFile()) {
    return reader.Fail("[info] cannot pack " + path + " as '" + name +
                       "': a missing or unreadable file, not a regular file, or a name or folder the package "
                       "format refuses");
  }
  return true;
}

// An empty name means no version file, and the group's other keys are then not looked at.
bool ReadVersionFile(Reader& reader, PIPackage& package) {
  const std::string name = reader.Get("version_file", "name");
  if (name.empty()) return true;
  const std::optional<bool> allowNewer = reader.Flag("version_file", "allow_overwrite_newer");
  // Flag has already reported the bad word; a second message here would repeat it.
  if (!allowNewer) return false;
  const std::string folder = reader.Get("version_file", "folder");
  package.SetVersionFile(true, *allowNewer, host::ToWide(name), RecordFolder(folder));
  if (!package.HasVersionFile()) return reader.Fail("[version_file] folder is not valid: '" + folder + "'");
  const std::string version = reader.Get("package", "version");
  // Demanded only when there is a version file, so a package without one may carry free text as
  // its version.
  if (!ParseVersion(version)) {
    return reader.Fail("[package] version '" + version +
                       "' is not a version (major.minor.build), which a version file needs");
  }
  return true;
}

bool ReadShortcut(Reader& reader, PIPackage& package) {
  const std::string target = reader.Get("shortcut", "target");
  const std::string name = reader.Get("shortcut", "name");
  // Both empty means no shortcut. One alone is passed on, and HasShortcut below decides whether
  // the package took it.
  if (target.empty() && name.empty()) return true;
  package.SetShortcut(true, host::ToWide(target), RecordFolder(reader.Get("shortcut", "target_folder")), host::ToWide(name),
                      RecordFolder(reader.Get("shortcut", "folder")), host::ToWide(reader.Get("shortcut", "arguments")));
  if (!package.HasShortcut()) {
    return reader.Fail("[shortcut] needs a target and a name, and folders the package format accepts");
  }
  return true;
}

// Expands the file sections into records. A source may be a folder, which is walked, or a single
// regular file; a missing source ends the reading with an error.
bool ReadFiles(Reader& reader, PIPackage& package) {
  std::set<std::string> visited;
  for (const std::string& section : reader.FileSections()) {
    const std::string source = reader.Get(section, "source");
    if (source.empty()) return reader.Fail(Where(section, "source") + " is missing");
    const std::string folder = reader.Get(section, "folder");
    const std::u16string recordFolder = RecordFolder(folder);
    // Checked before the source is touched, so that a bad folder is reported once with its section
    // and not for each file below it.
    if (!PackerInternalInfo::IsValidPathName(recordFolder) || !PackerInternalInfo::StaysInside(recordFolder))
      return reader.Fail(Where(section, "folder") + " is not a folder inside the destination: '" + folder + "'");
    const std::string path = reader.SourcePath(source);
    if (host::IsFolder(path)) {
      // Joining an empty name gives the folder its trailing separator; an empty folder stays empty
      // and stands for the destination itself.
      const std::u16string base = recordFolder.empty() ? recordFolder : PackerInternalInfo::JoinPathName(recordFolder, u"");
      if (!AddFolder(reader, package, path, base, visited)) return false;
    } else if (host::PathExists(path)) {
      if (!host::IsRegularFile(path)) return reader.Fail(Where(section, "source") + " is not a regular file: " + path);
      if (!AddFile(reader, package, path, recordFolder)) return false;
    } else {
      return reader.Fail(Where(section, "source") + " not found: " + path);
    }
  }
  // Looks at what was really added, so a description whose files were all empty fails here too. An
  // info file alone is enough, which is why ReadInfo has to run earlier.
  if (package.Files().empty() && !package.HasInfoFile()) return reader.Fail("the description names no file to pack");
  return true;
}

// Two records in one place would overwrite each other, and readers refuse such packages.
bool CheckPlaces(Reader& reader, const PIPackage& package) {
  // Null means that all places differ. The search covers the records added so far, so it belongs
  // after the last one.
  const PackerInternalInfo::PIFileRecord* duplicate = package.FindDuplicateRecord();
  if (duplicate == nullptr) return true;
  return reader.Fail("two files would be installed as '" +
                     host::ToNarrow(PackerInternalInfo::RecordPath(duplicate->folder, duplicate->name)) + "' (one of "
                     "them is " + host::ToNarrow(duplicate->sourcePath) + ")");
}

}  // namespace

// The chain stops at the first step that fails and leaves the package partly filled, so a caller
// should use the package only after true. The order matters: ReadFiles asks whether ReadInfo set
// an info file, and CheckPlaces needs all records in place.
bool PackageDescription::Read(const std::string& path, PIPackage& package) {
  Reader reader(m_console, path);
  return reader.Load() && ReadTexts(reader, package) && ReadDestination(reader, package) &&
         ReadInfo(reader, package) && ReadVersionFile(reader, package) && ReadShortcut(reader, package) &&
         ReadFiles(reader, package) && CheckPlaces(reader, package);
}

// The sections and keys shown here have to be kept in step with kSections and kFileKeys, or
// CheckNames refuses what the help recommends. The registry lines are commented out because
// ReadDestination does not accept a key beside a folder.
const char* PackageDescription::FormatHelp() {
  return R"(The description is an ini file. Section and key names ignore case; a line
starting with ';' is a comment (a ';' after a value is part of the value).
Source paths are relative to the description's folder; folders inside the
package may use '\' or '/'.

  ; texts the installer shows; the version is major.minor.build
  [package]
  caption = Sample Mod Setup
  title = Sample Mod
  version = 1.0.0
  subtitle = A small example mod
  link = https://example.org/sample

  ; the proposed destination: a folder, or instead a registry value holding one
  [destination]
  folder = /opt/games/sample
  ;registry_key = Software\Example\Sample
  ;registry_value = InstallPath
  ;registry_root = HKEY_LOCAL_MACHINE

  ; shown before installing, and installed too; name and folder in the package
  ; default to the source's name and the destination itself; with an
  ; agreement, the user must accept it
  [info]
  source = Readme.txt
  name = readme.txt
  folder =
  label = Please read:
  agreement = I accept the terms

  ; compared before and written after installing
  [version_file]
  name = sample.ver
  folder =
  allow_overwrite_newer = no

  [shortcut]
  target = sample.sh
  target_folder = bin
  name = Sample.desktop
  folder =
  arguments = --mod sample

  ; one section per file or folder, any label after "file:"; a folder brings
  ; every file below it, its subfolders kept below the given folder
  [file:data]
  source = Data
  folder = Data

Empty files are left out with a warning: a package cannot carry them.
)";
}
