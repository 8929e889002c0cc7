#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The packager's start-up configuration from "pipeline.ini", found in the program's
// folder or a folder above it, else in an installation's data folder
// (<prefix>/share/parcelwright); one instance per process between Init and Shutdown.
class Pipeline {
 public:
  struct Project {
    std::string name;  // section name after "project:"
    std::string DataSource;
    std::string DataIntermediate;
    std::string DataFinal;
    std::string LocaleFolder;
    bool Global = false;
  };

  enum InitResult : int {
    Init_Ok = 0,
    Init_NotFound = 1,
    Init_NoSections = 2,
    Init_NoProject = 3,
  };

  // module is the program's path; the running program's own when none is given.
  static int Init(const char* module = nullptr);
  static Pipeline& Instance();
  static void Shutdown();

  // False with an empty buffer when the section or key is missing, or when the
  // value is not shorter than size.
  bool GetString(const char* section, const char* key, char* buffer, size_t size) const;
  // Like GetString; a relative value is put after the folder of "pipeline.ini"
  // (joined, not normalised). False when the result does not fit the buffer.
  bool GetPath(const char* section, const char* key, char* buffer, size_t size) const;

  const std::string& IniPath() const { return m_iniPath; }
  const std::vector<Project>& Projects() const { return m_projects; }

 private:
  // A value too long to keep is remembered as unusable, so lookups of it fail.
  using Value = std::optional<std::string>;
  struct Section {
    std::string name;
    std::vector<std::pair<std::string, Value>> keys;
  };

  Pipeline(std::string iniPath, std::vector<Project> projects, std::vector<Section> sections);

  static std::string LocateIni(const char* module);
  static bool LoadSections(const char* inifile, std::vector<Section>& sections);
  static bool ReadProject(const Section& section, const std::string& iniPath, Project& project);

  static Pipeline* s_instance;

  std::string m_iniPath;
  std::vector<Project> m_projects;
  std::vector<Section> m_sections;
};
