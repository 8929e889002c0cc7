/*
 * Writes the source tree, runs the tool on it and reads the results back. Google Test calls SetUp
 * before each test body, so the tree exists when BuildSample runs init and then build. Sources,
 * projects and archives lie in the work folder; captured output lies in the scratch folder, so it
 * can't mix with the files a test compares.
 */
#include "CliFixture.h"

#include <filesystem>

const std::map<std::string, std::string>& CliFixture::SourceFiles() {
  // Small files are stored, .wav files too, .lua files buffer-compressed, others
  // stream-compressed: every storage type appears.
  static const std::map<std::string, std::string> files = {
      {"Readme.txt", std::string(400, 'r') + "\nThe sample mod.\n"},
      {"Tiny.txt", "small"},
      {"Scripts/AI.lua", std::string(3000, '-') + "\nfunction think() return 1 end\n"},
      {"Scripts/Units/Tank.lua", "Tank = { armour = 200, speed = 3 }\n" + std::string(500, ' ')},
      {"Art/Textures/Grass.TGA", std::string(5000, '\x11') + std::string(300, '\x7f')},
      {"Sound/Boom.wav", std::string(2048, '\x01')},
  };
  return files;
}

void CliFixture::SetUp() {
  for (const auto& [relative, content] : SourceFiles()) m_work.Write("src/" + relative, content);
}

CliResult CliFixture::RunCli(const std::vector<std::string>& args, const std::string& folder,
                             const std::vector<std::string>& environment, const std::string& stdoutTarget) const {
  // The caller's assignments follow this one, so a test that sets XDG_STATE_HOME itself overrides
  // it.
  std::vector<std::string> assignments = {"XDG_STATE_HOME=" + (m_scratch / "state")};
  assignments.insert(assignments.end(), environment.begin(), environment.end());
  return RunProgram(ProgramUnderTest(), args, folder, m_scratch.Path(), assignments, stdoutTarget);
}

std::string CliFixture::ShownWarningsLog() const {
  if (ProgramRunsOnWindows()) return WineLocalAppData() + "\\Parcelwright\\warnings.log";
  return m_scratch / "state/parcelwright/warnings.log";
}

std::string CliFixture::WarningsLog() const {
  return ReadWholeFile(ProgramRunsOnWindows() ? WineLocalPath(ShownWarningsLog()) : ShownWarningsLog());
}

// A failed assertion here ends this helper and marks the test as failed, but the calling test body
// goes on.
void CliFixture::BuildSample(const std::vector<std::string>& environment) const {
  const CliResult init = Run({"init", "sample.arciv", "--name", "Sample", "--toc", "Data", "Data", "src"});
  ASSERT_EQ(init.exitCode, 0) << init.err;
  const CliResult build = Run({"build", "sample.arciv", "-o", "sample.big"}, environment);
  ASSERT_EQ(build.exitCode, 0) << build.err;
}

std::map<std::string, std::string> ReadTree(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    // Folders are skipped, so an empty one doesn't show in a comparison.
    if (!entry.is_regular_file()) continue;
    files[std::filesystem::relative(entry.path(), folder).generic_string()] = ReadWholeFile(entry.path().string());
  }
  return files;
}

std::string Lower(std::string text) {
  // Bytes outside A to Z stay as they are, whatever the locale, so UTF-8 text survives.
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return text;
}
