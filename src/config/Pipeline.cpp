/*
 * Finds the ini file, copies it into memory once and answers later lookups from that copy. Init
 * drives the work: LocateIni picks the file, LoadSections copies its sections, and ReadProject
 * turns those with the project prefix into Project records, while the rest stay behind for
 * GetString and GetPath. The instance is created only after all of this succeeded, so Instance and
 * Shutdown need an Init that returned Init_Ok before them.
 */
#include "config/Pipeline.h"

#include <cstring>

#include "config/ConfigFile.h"
#include "host/FileSystem.h"
#include "host/HostPath.h"
#include "host/PathRoot.h"
#include "host/Process.h"
#include "platform/Diag.h"
#include "platform/InstallLayout.h"

namespace {

constexpr char kIniName[] = "pipeline.ini";
constexpr char kProjectPrefix[] = "project:";
// Values of this many characters or more are not kept.
constexpr size_t kValueBuffer = 512;

// Case does not matter, but the whole text must match: "Yes" gives true, while "on" gives nullopt,
// which ReadProject treats as a failed project and not as false.
std::optional<bool> ParseBool(const std::string& text) {
  for (const char* yes : {"true", "yes", "1"})
    if (host::EqualsNoCase(text, yes)) return true;
  for (const char* no : {"false", "no", "0"})
    if (host::EqualsNoCase(text, no)) return false;
  return std::nullopt;
}

// A path is taken as if the folder of the ini file were the current folder.
std::string Resolve(const std::string& value, const std::string& iniPath) {
  return host::PathFrom(host::FolderOf(iniPath), value);
}

}  // namespace

Pipeline* Pipeline::s_instance = nullptr;

Pipeline::Pipeline(std::string iniPath, std::vector<Project> projects, std::vector<Section> sections)
    : m_iniPath(std::move(iniPath)), m_projects(std::move(projects)), m_sections(std::move(sections)) {}

int Pipeline::Init(const char* module) {
  dbAssert(s_instance == NULL);
  const std::string programPath = module ? std::string(module) : host::ProgramPath();
  const std::string iniPath = LocateIni(programPath.c_str());
  if (iniPath.empty()) return Init_NotFound;

  std::vector<Section> sections;
  if (!LoadSections(iniPath.c_str(), sections) || sections.empty()) return Init_NoSections;

  std::vector<Project> projects;
  // Project sections are moved out of the list, so GetString and GetPath cannot reach them later.
  // erase already returns the next element, which is why only the other branch advances the
  // iterator.
  for (auto it = sections.begin(); it != sections.end();) {
    if (!host::EqualsNoCase(std::string_view(it->name).substr(0, std::strlen(kProjectPrefix)), kProjectPrefix)) {
      ++it;
      continue;
    }
    Project project;
    // One unusable project fails the whole start. s_instance is still null here, so Init may be
    // called again after a failure.
    if (!ReadProject(*it, iniPath, project)) return Init_NoProject;
    projects.push_back(std::move(project));
    it = sections.erase(it);
  }
  if (projects.empty()) return Init_NoProject;

  s_instance = new Pipeline(iniPath, std::move(projects), std::move(sections));
  return Init_Ok;
}

Pipeline& Pipeline::Instance() {
  dbAssert(s_instance != NULL);
  return *s_instance;
}

void Pipeline::Shutdown() {
  dbAssert(s_instance != NULL);
  // References obtained from Instance, and from IniPath or Projects through it, dangle from here
  // on.
  delete s_instance;
  s_instance = nullptr;
}

std::string Pipeline::LocateIni(const char* module) {
  dbAssert(module != NULL && *module != '\0');
  // Up to the root of the program's drive or share, and no further: above a share
  // lie a server's name and the current drive.
  std::string folder = host::FolderOf(host::AbsolutePath(module));
  const size_t root = host::RootLength(folder);
  for (;;) {
    const std::string candidate = folder + kIniName;
    if (host::PathExists(candidate)) return candidate;
    // Tested after the lookup, so the root folder itself is still tried. For a program in
    // /opt/app/bin/ the order is /opt/app/bin/, /opt/app/, /opt/ and /, and the nearest file wins.
    if (folder.size() <= root) break;
    // The folder ends in a separator; it is cut off first so that FolderOf moves up one level.
    folder = host::FolderOf(std::string_view(folder).substr(0, folder.size() - 1));
  }
  // An installed program finds the file in its data folder.
  const std::string dataFolder = InstalledDataFolder(module);
  if (dataFolder.empty() || !host::PathExists(dataFolder + kIniName)) return {};
  return dataFolder + kIniName;
}

bool Pipeline::LoadSections(const char* inifile, std::vector<Section>& sections) {
  dbAssert(inifile != NULL && *inifile != '\0');
  ConfigFile file;
  if (!file.Load(inifile)) return false;
  // A name too long to select could not be read back; such a section is left out.
  for (size_t s = 0; s < file.SectionCount(); ++s)
    if (std::strlen(file.SectionName(s)) <= ConfigFile::kMaxName) sections.push_back({file.SectionName(s), {}});
  for (Section& section : sections) {
    file.SetSection(section.name.c_str());
    for (size_t k = 0; k < file.KeyCount(); ++k) {
      char value[kValueBuffer];
      const char* key = file.KeyName(k);
      // The longest value kept has 511 characters, as the terminator takes the last place. A
      // longer one still records its key, with nullopt. Value(value) makes a copy, which is needed
      // because the array is reused for the next key.
      section.keys.emplace_back(key, file.GetString(key, value, sizeof value) ? Value(value) : std::nullopt);
    }
  }
  return true;
}

bool Pipeline::ReadProject(const Section& section, const std::string& iniPath, Project& project) {
  // The first key of that name decides. A missing key and a value too long to keep both come back
  // as nullopt, so either one fails the project.
  auto lookup = [&section](const char* key) -> Value {
    for (const auto& [name, value] : section.keys)
      if (host::EqualsNoCase(name, key)) return value;
    return std::nullopt;
  };
  project.name = section.name.substr(std::strlen(kProjectPrefix));
  const std::pair<const char*, std::string*> folders[] = {
      {"DataSource", &project.DataSource},
      {"DataIntermediate", &project.DataIntermediate},
      {"DataFinal", &project.DataFinal},
      {"LocaleFolder", &project.LocaleFolder},
  };
  for (const auto& [key, target] : folders) {
    const Value value = lookup(key);
    if (!value || value->size() >= host::kMaxPath) return false;
    *target = Resolve(*value, iniPath);
    // Joining with the ini file's folder can lengthen a value that passed the first check, so the
    // result is measured again.
    if (target->size() >= host::kMaxPath) return false;
  }
  const Value global = lookup("Global");
  const std::optional<bool> flag = global ? ParseBool(*global) : std::nullopt;
  if (!flag) return false;
  project.Global = *flag;
  return true;
}

bool Pipeline::GetString(const char* section, const char* key, char* buffer, size_t size) const {
  dbAssert(section && key && buffer && size > 0);
  buffer[0] = '\0';
  for (const Section& candidate : m_sections) {
    if (!host::EqualsNoCase(candidate.name, section)) continue;
    for (const auto& [name, value] : candidate.keys) {
      if (!host::EqualsNoCase(name, key)) continue;
      // The terminator needs a place too: a buffer of 8 takes at most 7 characters. Nothing is cut
      // to fit.
      if (!value || value->size() >= size) return false;
      std::memcpy(buffer, value->c_str(), value->size() + 1);
      return true;
    }
    return false;
  }
  return false;
}

bool Pipeline::GetPath(const char* section, const char* key, char* buffer, size_t size) const {
  dbAssert(buffer && size > 0);
  // GetString empties only the local array below, so the caller's buffer must be emptied here for
  // the failure returns.
  buffer[0] = '\0';
  char value[host::kMaxPath];
  if (!GetString(section, key, value, sizeof value)) return false;
  const std::string path = Resolve(value, m_iniPath);
  if (path.size() >= size) return false;
  std::memcpy(buffer, path.c_str(), path.size() + 1);
  return true;
}
