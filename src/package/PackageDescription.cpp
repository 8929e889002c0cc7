/*
 * Turns an ini description into a filled PIPackage and writes a description back as ini text. Load
 * reads the document through Reader, checks its section and key names first, and resolves source
 * paths against the description's folder. Fill hands the values to a writer package group by group
 * through helpers that share one Filling, and stops at the first mistake with a text for the user.
 * SaveText and Save go the other way with TextWriter, making sources relative again and refusing
 * values that would not survive a reload.
 */
#include "package/PackageDescription.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>
#include <set>
#include <string_view>

#include "configfile/ExtractorConfigFile.h"
#include "host/FileSystem.h"
#include "host/HostFile.h"
#include "host/HostPath.h"
#include "host/NewFile.h"
#include "host/WideText.h"
#include "package/PIPackage.h"
#include "package/PathNames.h"
#include "package/VersionNumber.h"

namespace PackerInternalInfo {

namespace {

// An array rather than a pointer, so that sizeof gives its length: 6 with the terminator, and Load
// cuts off 5 characters to get the label. It is compared with regard to case.
constexpr char kFileSectionPrefix[] = "file:";

// Every list has room for six keys; the unused places at the end are null, and Lists skips them.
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
// Has the same type as SectionKeys::keys, so CheckNames can point at either table with one
// pointer.
constexpr std::array<const char*, 6> kFileKeys = {"source", "folder"};

// The predefined registry roots by name, with their Win32 values.
struct RegistryRoot {
  const char* name;
  uint32_t value;
};
// None of the values is 0, which FillDestination relies on to tell that no name matched.
constexpr std::array<RegistryRoot, 5> kRegistryRoots = {{
    {"HKEY_CLASSES_ROOT", 0x80000000u},
    {"HKEY_CURRENT_USER", 0x80000001u},
    {"HKEY_LOCAL_MACHINE", 0x80000002u},
    {"HKEY_USERS", 0x80000003u},
    {"HKEY_CURRENT_CONFIG", 0x80000005u},
}};

// The leading ';' makes this line a comment when the file is loaded again.
constexpr char kSaveHeader[] = "; A package description: parcelwright-cli pack FILE -o PACKAGE builds it.\n";

// The null test has to come first: comparing a string_view with a null pointer is undefined
// behaviour.
bool Lists(const std::array<const char*, 6>& keys, std::string_view key) {
  for (const char* known : keys)
    if (known && key == known) return true;
  return false;
}

// std::filesystem reads and writes narrow texts in the system's code page on Windows;
// ours are UTF-8 everywhere.
std::filesystem::path FsPath(const std::string& text) { return std::u8string(text.begin(), text.end()); }
// The counterpart of FsPath. The bytes are copied one by one because char8_t strings do not
// convert to std::string.
std::string FromFsPath(const std::u8string& text) { return std::string(text.begin(), text.end()); }

// The form in which messages name a key: Where("info", "name") gives "[info] name".
std::string Where(const std::string& section, const char* key) { return "[" + section + "] " + key; }

// The document as read, with the checks of its names.
class Reader {
 public:
  // Only works out the folder; the caller still has to load Document(). The path is made absolute
  // first, so that a bare file name has a folder to resolve sources against.
  explicit Reader(const std::string& path) : m_folder(host::FolderOf(host::AbsolutePath(path))) {}

  ExtractorConfigFile& Document() { return m_document; }

  // Empty when the key is missing.
  std::string Get(const std::string& section, const char* key) {
    // GetString reads from the section selected last, and CheckNames moves that selection too, so
    // it is set anew for each key.
    m_document.SetSection(section.c_str());
    // A value is part of one line, so a buffer of the longest line plus the terminator has room
    // for it.
    char value[ConfigDocument::kMaxLine + 1];
    return m_document.GetString(key, value, sizeof value) ? value : "";
  }

  // A missing key reads as empty and so means no. Case is ignored: "Yes" gives true, while "on"
  // gives nullopt and sets error. The error is left alone when a flag is returned.
  std::optional<bool> Flag(const std::string& section, const char* key, std::string& error) {
    const std::string value = host::ToLowerAscii(Get(section, key));
    if (value.empty() || value == "no" || value == "false" || value == "0") return false;
    if (value == "yes" || value == "true" || value == "1") return true;
    error = Where(section, key) + " must be yes or no, not '" + value + "'";
    return std::nullopt;
  }

  // Absolute, relative to the description's folder; empty stays empty.
  std::string SourcePath(const std::string& source) const {
    // FillInfo and FillFiles take an empty source to mean that the key is missing, so it must not
    // be resolved into a path.
    if (source.empty()) return source;
    return host::CleanPath(host::PathFrom(m_folder, source));
  }

  // Returns full names, prefix included, in the order of the document, since Get needs the full
  // name to select a section. Load strips the prefix for the label.
  std::vector<std::string> FileSections() const {
    std::vector<std::string> sections;
    for (size_t i = 0; i < m_document.SectionCount(); ++i) {
      const std::string_view name = m_document.SectionName(i);
      if (name.starts_with(kFileSectionPrefix)) sections.emplace_back(name);
    }
    return sections;
  }

  // Stops at the first unknown name. Without this check a misspelled key would simply read as
  // missing: "lable" under [info] would lose the label silently instead of giving "unknown key
  // [info] lable".
  bool CheckNames(std::string& error) {
    for (size_t i = 0; i < m_document.SectionCount(); ++i) {
      const std::string section = m_document.SectionName(i);
      const std::array<const char*, 6>* keys = nullptr;
      // No entry of kSections starts with this prefix, so the loop below does not replace the
      // choice made here.
      if (section.starts_with(kFileSectionPrefix)) keys = &kFileKeys;
      for (const SectionKeys& known : kSections)
        if (section == known.section) keys = &known.keys;
      if (!keys) {
        error = "unknown section [" + section + "]";
        return false;
      }
      // KeyCount and KeyName take no section, they work on the selected one.
      m_document.SetSection(section.c_str());
      for (size_t k = 0; k < m_document.KeyCount(); ++k) {
        if (!Lists(*keys, m_document.KeyName(k))) {
          error = "unknown key " + Where(section, m_document.KeyName(k));
          return false;
        }
      }
    }
    return true;
  }

 private:
  std::string m_folder;
  ExtractorConfigFile m_document;
};

// A package record folder: '\' separators, as the format keeps them.
std::u16string RecordFolder(const std::string& folder) {
  // "Data/maps" and "Data\maps" both become "Data\maps". Working on the UTF-8 bytes is fine,
  // because '/' does not occur inside a multi-byte character.
  std::string record = folder;
  for (char& c : record)
    if (c == '/') c = '\\';
  return host::ToWide(record);
}

// What Fill works with: the package being filled and where mistakes and warnings go.
struct Filling {
  PIPackage& package;
  // Called without testing whether it holds a function, so whoever calls Fill must pass a callable
  // one, even if it ignores the text.
  const std::function<void(const std::string&)>& warning;
  std::string& error;

  // The result is false in every case, so that a helper can set the error and leave in one
  // statement.
  bool Fail(const std::string& text) {
    error = text;
    return false;
  }
};

// Adds one source under its own file name; a description cannot rename a listed file. True means
// that filling may go on, not that a record was added.
bool AddFile(Filling& filling, const std::string& source, const std::u16string& folder) {
  const std::u16string name = host::ToWide(std::string(host::NameOf(source)));
  const int64_t size = host::FileSizeOf(source);
  // Only a size of exactly 0 is skipped with a warning. Any other result goes on to AddFileRecord,
  // whose refusal becomes an error.
  if (size == 0) {
    filling.warning("warning: " + source + " is empty and left out: a package cannot hold empty files");
    return true;
  }
  if (!IsPlainFileName(name) || !filling.package.AddFileRecord(name, folder, host::ToWide(source))) {
    return filling.Fail("cannot pack " + source + " into folder '" + host::ToNarrow(folder) +
                        "': unreadable, 4 GiB or larger, a path of 261 characters or more, or a name the package "
                        "format refuses");
  }
  return true;
}

// Every file below folder, each under the record folder plus its own subfolders.
bool AddFolder(Filling& filling, const std::string& folder, const std::u16string& recordFolder,
               std::set<std::string>& visited) {
  // Linked folders can lead back up the tree; each real folder is packed once.
  const std::string real = host::RealPath(folder);
  // The set is shared by all file sections of one Fill, so a folder that two sections name is
  // packed for the first only; the skip counts as success. A path that cannot be resolved is not
  // entered in the set and fails just below.
  if (!real.empty() && !visited.insert(real).second) return true;
  const auto entries = real.empty() ? std::nullopt : host::ReadFolder(folder);
  // Its files would be missing from the package without a word.
  if (!entries) return filling.Fail("cannot read the folder " + folder);
  for (const host::FolderEntry& entry : *entries) {
    const std::string path = host::JoinPath(folder, entry.name);
    if (entry.isFolder) {
      // The '\' is added at each level, so that the folder passed down always ends with a
      // separator, as in "maps\".
      const std::u16string sub = JoinPathName(recordFolder, host::ToWide(entry.name)) + u"\\";
      if (!AddFolder(filling, path, sub, visited)) return false;
    } else if (!host::IsRegularFile(path)) {
      // Inside a folder such an entry only gives a warning, whereas FillFiles treats one that is
      // named directly as a mistake.
      filling.warning("warning: " + path + " is not a regular file and left out");
    } else if (!AddFile(filling, path, recordFolder)) {
      return false;
    }
  }
  return true;
}

// The registry key decides the kind of destination. Without one the folder is used and
// registry_value and registry_root are not looked at; with one, a folder is refused and the root
// becomes mandatory.
bool FillDestination(const PackageDescription& d, Filling& filling) {
  if (d.m_registryKey.empty()) {
    if (!IsValidPathName(host::ToWide(d.m_destinationFolder)))
      return filling.Fail(Where("destination", "folder") + " is not a valid folder: '" + d.m_destinationFolder + "'");
    // A host path, kept as the user wrote it.
    filling.package.SetDestination(false, host::ToWide(d.m_destinationFolder), u"", 0);
    return true;
  }
  if (!d.m_destinationFolder.empty()) return filling.Fail("[destination] names a folder or a registry key, not both");
  // Stays 0 when no name matches, which includes a missing registry_root. Case is ignored:
  // "hkey_current_user" gives 0x80000001.
  uint32_t root = 0;
  for (const RegistryRoot& known : kRegistryRoots)
    if (host::EqualsNoCase(d.m_registryRoot, known.name)) root = known.value;
  if (root == 0) {
    return filling.Fail(Where("destination", "registry_root") + " must be one of HKEY_CLASSES_ROOT, "
                        "HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS, HKEY_CURRENT_CONFIG");
  }
  filling.package.SetDestination(true, host::ToWide(d.m_registryKey), host::ToWide(d.m_registryValue), root);
  return true;
}

// The source decides whether there is an info file. Without it a label or an agreement is a
// mistake, since neither could be shown for anything.
bool FillInfo(const PackageDescription& d, Filling& filling) {
  if (d.m_infoSource.empty()) {
    if (!d.m_infoLabel.empty() || !d.m_agreement.empty()) return filling.Fail("[info] needs a source file");
    return true;
  }
  const std::string name = d.m_infoName.empty() ? std::string(host::NameOf(d.m_infoSource)) : d.m_infoName;
  // Whether the user must agree follows from the agreement text alone: any text turns it on, there
  // is no separate key.
  filling.package.SetInfoFile(true, !d.m_agreement.empty(), host::ToWide(d.m_infoLabel), host::ToWide(d.m_agreement),
                              host::ToWide(name), RecordFolder(d.m_infoFolder), host::ToWide(d.m_infoSource));
  // SetInfoFile returns nothing and drops the whole group when the record cannot be filled, so its
  // success has to be asked for afterwards.
  if (!filling.package.HasInfoFile()) {
    return filling.Fail("[info] cannot pack " + d.m_infoSource + " as '" + name +
                        "': a missing or unreadable file, not a regular file, or a name or folder the package "
                        "format refuses");
  }
  return true;
}

bool FillVersionFile(const PackageDescription& d, Filling& filling) {
  if (d.m_versionFileName.empty()) return true;
  // ReadTOC takes a control character in these names for a corrupted package, so it is refused
  // here, before a package is built that cannot be opened.
  if (AnyControlCharacter({host::ToWide(d.m_versionFileName), host::ToWide(d.m_versionFileFolder)}))
    return filling.Fail("[version_file] name and folder must not hold control characters");
  filling.package.SetVersionFile(true, d.m_allowOverwriteNewer, host::ToWide(d.m_versionFileName),
                                 RecordFolder(d.m_versionFileFolder));
  if (!filling.package.HasVersionFile())
    return filling.Fail("[version_file] folder is not valid: '" + d.m_versionFileFolder + "'");
  // The version is parsed only when a version file is wanted; otherwise it is plain text to show
  // and may have any form.
  if (!ParseVersion(d.m_version)) {
    return filling.Fail("[package] version '" + d.m_version +
                        "' is not a version (major.minor.build), which a version file needs");
  }
  return true;
}

// Only when target and name are both missing is there no shortcut. With just one of them the code
// goes on, SetShortcut drops the group and the HasShortcut test reports it.
bool FillShortcut(const PackageDescription& d, Filling& filling) {
  if (d.m_shortcutTarget.empty() && d.m_shortcutName.empty()) return true;
  // As with the version file, readers refuse a package with control characters in any of these,
  // the arguments included.
  if (AnyControlCharacter({host::ToWide(d.m_shortcutTarget), host::ToWide(d.m_shortcutTargetFolder),
                           host::ToWide(d.m_shortcutName), host::ToWide(d.m_shortcutFolder),
                           host::ToWide(d.m_shortcutArguments)}))
    return filling.Fail("[shortcut] target, name, folders and arguments must not hold control characters");
  filling.package.SetShortcut(true, host::ToWide(d.m_shortcutTarget), RecordFolder(d.m_shortcutTargetFolder),
                              host::ToWide(d.m_shortcutName), RecordFolder(d.m_shortcutFolder),
                              host::ToWide(d.m_shortcutArguments));
  if (!filling.package.HasShortcut())
    return filling.Fail("[shortcut] needs a target and a name, and folders the package format accepts");
  return true;
}

// Each section names a single file or a whole folder. Sections are handled in list order and the
// first mistake ends the work, with the records added so far left in the package.
bool FillFiles(const PackageDescription& d, Filling& filling) {
  std::set<std::string> visited;
  for (const PackageSource& file : d.m_files) {
    const std::string section = kFileSectionPrefix + file.m_label;
    if (file.m_source.empty()) return filling.Fail(Where(section, "source") + " is missing");
    const std::u16string recordFolder = RecordFolder(file.m_folder);
    // Limits only the place inside the package, so that a folder leading out of the destination is
    // refused; the source may lie anywhere.
    if (!IsValidPathName(recordFolder) || !StaysInside(recordFolder))
      return filling.Fail(Where(section, "folder") + " is not a folder inside the destination: '" + file.m_folder + "'");
    const std::string& path = file.m_source;
    if (host::IsFolder(path)) {
      // An empty folder stays empty, so the files go to the destination itself. Otherwise the join
      // with an empty name prepares the base that AddFolder extends.
      const std::u16string base = recordFolder.empty() ? recordFolder : JoinPathName(recordFolder, u"");
      if (!AddFolder(filling, path, base, visited)) return false;
      continue;
    }
    // Told by opening it, as packing will: a device such as Windows' \\.\NUL opens, yet
    // is no regular file.
    const host::OpenResult opened = host::File().Open(path, host::Disposition::ReadExisting);
    // Just two results get a message of their own. Any other failure to open is left to AddFile,
    // whose error covers unreadable files.
    if (opened == host::OpenResult::NotFound) return filling.Fail(Where(section, "source") + " not found: " + path);
    if (opened == host::OpenResult::NotRegular)
      return filling.Fail(Where(section, "source") + " is not a regular file: " + path);
    if (!AddFile(filling, path, recordFolder)) return false;
  }
  // An info file alone is enough for a package. Without one this also catches a description whose
  // files were all empty and left out with warnings.
  if (filling.package.Files().empty() && !filling.package.HasInfoFile())
    return filling.Fail("the description names no file to pack");
  return true;
}

// Two records in one place would overwrite each other, and readers refuse such packages.
bool CheckPlaces(Filling& filling) {
  // Needs every record in place, so it runs last. Case does not count: "Data\a.txt" and
  // "data\A.txt" are the same place.
  const PIFileRecord* duplicate = filling.package.FindDuplicateRecord();
  if (duplicate == nullptr) return true;
  return filling.Fail("two files would be installed as '" + host::ToNarrow(RecordPath(duplicate->folder, duplicate->name)) +
                      "' (one of them is " + host::ToNarrow(duplicate->sourcePath) + ")");
}

// Writes the lines of a description, refusing what would not read back unchanged.
class TextWriter {
 public:
  // Keeps references to both strings, so they must outlive the writer.
  TextWriter(std::string& text, std::string& error) : m_text(text), m_error(error) {}

  // The section's name is written with its first key: a section with none says nothing.
  void Section(const std::string& name) {
    m_section = name;
    m_started = false;
  }
  // An empty value is left out: an absent key reads as empty.
  bool Key(const char* key, const std::string& value) {
    if (value.empty()) return true;
    // The length limit applies to the whole line: for caption, 7 characters of key and 3 of " = "
    // leave kMaxLine - 10 bytes for the value.
    const std::string line = std::string(key) + " = " + value;
    const auto whiteSpace = [](char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; };
    std::string problem;
    // The length 3 is needed for the NUL to be part of the search set; without it the literal
    // would end before it.
    if (value.find_first_of(std::string("\r\n\0", 3)) != std::string::npos) {
      problem = "it holds a line break";
    } else if (whiteSpace(value.front()) || whiteSpace(value.back())) {
      problem = "it starts or ends with a space";
    } else if (line.size() > ConfigDocument::kMaxLine) {
      problem = "it is longer than a line of the file may be";
    }
    if (!problem.empty()) {
      m_error = Where(m_section, key) + " cannot be saved: " + problem;
      return false;
    }
    // A blank line separates sections, except before the first. That test works because SaveText
    // collects the sections in a string of their own, without the header.
    if (!m_started) m_text += (m_text.empty() ? "[" : "\n[") + m_section + "]\n";
    m_started = true;
    m_text += line + "\n";
    return true;
  }

 private:
  std::string& m_text;
  std::string& m_error;
  std::string m_section;
  bool m_started = false;
};

// Works on the text of the paths without touching the disk: below /home/mod, the source
// /home/mod/Data becomes "Data" and /home/other/x becomes "../other/x". Where no relative path
// exists, as between two Windows drives, the source is kept whole. Separators are written as '/'.
std::string RelativeSource(const std::string& source, const std::string& folder) {
  if (source.empty()) return source;
  const std::filesystem::path relative = FsPath(source).lexically_relative(FsPath(folder));
  return relative.empty() ? source : FromFsPath(relative.generic_u8string());
}

// A label for a source: its name in lower case, reduced to what a section name keeps.
std::string LabelFor(const std::string& source) {
  // "My Data (v2).zip" gives "my_data__v2_.zip". Bytes are replaced one at a time, so a letter of
  // two UTF-8 bytes becomes two underscores.
  std::string label = host::ToLowerAscii(host::NameOf(source));
  for (char& c : label) {
    const bool kept = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
    if (!kept) c = '_';
  }
  return label.empty() ? "file" : label;
}

// Compares bytes. SaveText and AddSource share it so that both place sections by the same rule.
bool LabelOrder(const PackageSource& a, const PackageSource& b) { return a.m_label < b.m_label; }

}  // namespace

// Load_Unreadable leaves error as it was, while Load_Invalid comes with a text. This object
// changes only on Load_Ok, because the values are gathered in a separate description that is moved
// over it at the end.
PackageDescription::LoadResult PackageDescription::Load(const std::string& path, std::string& error) {
  Reader reader(path);
  if (!reader.Document().Load(path.c_str())) return Load_Unreadable;
  if (!reader.CheckNames(error)) return Load_Invalid;
  PackageDescription d;
  d.m_caption = reader.Get("package", "caption");
  d.m_title = reader.Get("package", "title");
  d.m_version = reader.Get("package", "version");
  d.m_subtitle = reader.Get("package", "subtitle");
  d.m_link = reader.Get("package", "link");
  d.m_destinationFolder = reader.Get("destination", "folder");
  d.m_registryKey = reader.Get("destination", "registry_key");
  d.m_registryValue = reader.Get("destination", "registry_value");
  d.m_registryRoot = reader.Get("destination", "registry_root");
  d.m_infoSource = reader.SourcePath(reader.Get("info", "source"));
  d.m_infoName = reader.Get("info", "name");
  d.m_infoFolder = reader.Get("info", "folder");
  d.m_infoLabel = reader.Get("info", "label");
  d.m_agreement = reader.Get("info", "agreement");
  d.m_versionFileName = reader.Get("version_file", "name");
  d.m_versionFileFolder = reader.Get("version_file", "folder");
  // Without a version file the flag means nothing and is not looked at.
  if (!d.m_versionFileName.empty()) {
    const std::optional<bool> allowNewer = reader.Flag("version_file", "allow_overwrite_newer", error);
    if (!allowNewer) return Load_Invalid;
    d.m_allowOverwriteNewer = *allowNewer;
  }
  d.m_shortcutTarget = reader.Get("shortcut", "target");
  d.m_shortcutTargetFolder = reader.Get("shortcut", "target_folder");
  d.m_shortcutName = reader.Get("shortcut", "name");
  d.m_shortcutFolder = reader.Get("shortcut", "folder");
  d.m_shortcutArguments = reader.Get("shortcut", "arguments");
  for (const std::string& section : reader.FileSections()) {
    // "file:data" loses its first 5 characters and gives the label "data".
    d.m_files.push_back({section.substr(sizeof kFileSectionPrefix - 1), reader.SourcePath(reader.Get(section, "source")),
                         reader.Get(section, "folder")});
  }
  *this = std::move(d);
  return Load_Ok;
}

// The text is reset to the header at once and gets the sections only when all of them were
// accepted, so it is usable only after true. Each chain of && stops at the first refused key,
// whose message stays in error.
bool PackageDescription::SaveText(const std::string& folder, std::string& text, std::string& error) const {
  text = kSaveHeader;
  std::string body;
  TextWriter out(body, error);
  out.Section("package");
  bool ok = out.Key("caption", m_caption) && out.Key("title", m_title) && out.Key("version", m_version) &&
            out.Key("subtitle", m_subtitle) && out.Key("link", m_link);
  if (ok) {
    out.Section("destination");
    ok = out.Key("folder", m_destinationFolder) && out.Key("registry_key", m_registryKey) &&
         out.Key("registry_value", m_registryValue) && out.Key("registry_root", m_registryRoot);
  }
  if (ok) {
    out.Section("info");
    ok = out.Key("source", RelativeSource(m_infoSource, folder)) && out.Key("name", m_infoName) &&
         out.Key("folder", m_infoFolder) && out.Key("label", m_infoLabel) && out.Key("agreement", m_agreement);
  }
  // The flag is written as "yes" or "no" and is thus not empty, so without this test every
  // description would get a [version_file] section.
  if (ok && !m_versionFileName.empty()) {
    out.Section("version_file");
    ok = out.Key("name", m_versionFileName) && out.Key("folder", m_versionFileFolder) &&
         out.Key("allow_overwrite_newer", m_allowOverwriteNewer ? "yes" : "no");
  }
  if (ok) {
    out.Section("shortcut");
    ok = out.Key("target", m_shortcutTarget) && out.Key("target_folder", m_shortcutTargetFolder) &&
         out.Key("name", m_shortcutName) && out.Key("folder", m_shortcutFolder) &&
         out.Key("arguments", m_shortcutArguments);
  }
  // The method is const, so a copy is sorted. Sorting also brings equal labels next to each other,
  // which the check for duplicates below relies on.
  std::vector<PackageSource> files = m_files;
  std::stable_sort(files.begin(), files.end(), LabelOrder);
  for (size_t i = 0; ok && i < files.size(); ++i) {
    const PackageSource& file = files[i];
    const std::string section = kFileSectionPrefix + file.m_label;
    // Section names ignore case and are delimited by brackets, so "data" is accepted, while "Data"
    // and "a]b" are refused.
    if (file.m_label.empty() || file.m_label != host::ToLowerAscii(file.m_label) ||
        file.m_label.find_first_of("[]") != std::string::npos) {
      error = "[" + section + "] is not a section name the file can hold";
      return false;
    }
    // Load finds keys by section name, so two sections of the same name could not be told apart.
    if (i > 0 && files[i - 1].m_label == file.m_label) {
      error = "two sections [" + section + "]";
      return false;
    }
    out.Section(section);
    ok = out.Key("source", RelativeSource(file.m_source, folder)) && out.Key("folder", file.m_folder);
  }
  if (!ok) return false;
  text += body;
  return true;
}

// On false, a filled error tells which value cannot be saved, and an empty one that writing the
// file failed.
bool PackageDescription::Save(const std::string& path, std::string& error) const {
  std::string text;
  // The same base that Load will use for this path, so relative sources lead back to the same
  // files.
  const std::string folder = FromFsPath(FsPath(host::AbsolutePath(path)).parent_path().u8string());
  // The whole text is made before the file is created, so a refused value does not touch the disk.
  if (!SaveText(folder, text, error)) return false;
  host::NewFile file;
  // The order matters: the contents are written, then synced, and committed only when both
  // succeeded.
  if (!file.Create(path) || !PIPackage::WriteBlock(file.Contents(), text.data(), static_cast<uint32_t>(text.size())) ||
      !file.Contents().Sync() || !file.Commit()) {
    error.clear();
    return false;
  }
  return true;
}

// Keeps the source as given, without resolving it or checking that it exists; Fill does the
// checking.
void PackageDescription::AddSource(const std::string& source, const std::string& folder) {
  const std::string base = LabelFor(source);
  std::string label = base;
  // Counts up until the label is free: with "data" and "data-2" taken, a further source called
  // Data gets "data-3".
  for (int n = 2; std::any_of(m_files.begin(), m_files.end(), [&](const PackageSource& f) { return f.m_label == label; });
       ++n) {
    label = base + "-" + std::to_string(n);
  }
  PackageSource added{label, source, folder};
  // std::move is only a cast here; the element is moved inside insert, after upper_bound has read
  // its label.
  m_files.insert(std::upper_bound(m_files.begin(), m_files.end(), added, LabelOrder), std::move(added));
}

// Expects a package in the writer role, as the setters do nothing in the other one. After false
// the package may be partly filled and should be discarded.
bool PackageDescription::Fill(PIPackage& package, const std::function<void(const std::string&)>& warning,
                              std::string& error) const {
  Filling filling{package, warning, error};
  package.SetCaption(host::ToWide(m_caption));
  package.SetTitle(host::ToWide(m_title));
  package.SetVersion(host::ToWide(m_version));
  package.SetSubtitle(host::ToWide(m_subtitle));
  package.SetLink(host::ToWide(m_link));
  // The order is part of the logic: FillFiles asks whether there is an info file, and CheckPlaces
  // needs all records. The && makes the first error the one reported.
  return FillDestination(*this, filling) && FillInfo(*this, filling) && FillVersionFile(*this, filling) &&
         FillShortcut(*this, filling) && FillFiles(*this, filling) && CheckPlaces(filling);
}

// Returns a literal that lives as long as the program. Its sections and keys repeat kSections and
// kFileKeys by hand, so a key added there has to be described here too.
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

}  // namespace PackerInternalInfo
