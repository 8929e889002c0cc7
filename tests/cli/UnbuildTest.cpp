/*
 * Runs the command line tool to turn archives back into projects, and checks exit codes, messages
 * and the folder tree that results. A test first makes an archive in the fixture's work folder,
 * with BuildSample or with init and build, then unbuilds it and compares the tree with a map from
 * relative path to content. Two tests go on to build the extracted project again and compare the
 * new archive with the first one.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "CliFixture.h"

namespace fs = std::filesystem;

namespace {

class UnbuildTest : public CliFixture {
 protected:
  // The sample's files as an archive holds them: below the TOC's folder, in lower case.
  static std::map<std::string, std::string> SampleBelow(const std::string& folder) {
    std::map<std::string, std::string> files;
    // The folder keeps its case and only the relative part is lowered: "Tiny.txt" below "Data"
    // becomes "Data/tiny.txt".
    for (const auto& [relative, content] : SourceFiles()) files[folder + "/" + Lower(relative)] = content;
    return files;
  }
};

TEST_F(UnbuildTest, TheProjectRebuildsTheArchiveByteForByte) {
  BuildSample({"SOURCE_DATE_EPOCH=1700000000"});
  const CliResult unbuild = Run({"unbuild", "sample.big", "mod"});
  ASSERT_EQ(unbuild.exitCode, 0) << unbuild.err;
  EXPECT_EQ(unbuild.out, "Created project " + ShownPath(Path("mod/sample.arciv")) + ": 1 TOC, 6 files extracted\n");
  std::map<std::string, std::string> expected = SampleBelow("Data");
  // The project file is compared with itself, so this check only proves that it exists and that
  // nothing else was written. Its content is put to the test by the second build.
  expected["sample.arciv"] = m_work.Read("mod/sample.arciv");
  EXPECT_EQ(ReadTree(Path("mod")), expected);

  // Built from another folder, where no file of the project lies.
  const CliResult build = RunCli({"build", Path("mod/sample.arciv"), "-o", Path("again.big")}, m_scratch.Path());
  ASSERT_EQ(build.exitCode, 0) << build.err;
  // Compared inside EXPECT_TRUE so that a failure does not print two binary archives.
  EXPECT_TRUE(m_work.Read("again.big") == m_work.Read("sample.big"));
}

// Windows opens a device for such a name in a plain path; an archive may hold them all the
// same, and they must come out and go back in.
TEST_F(UnbuildTest, FilesNamedLikeWindowsDevicesComeOutAndGoBackIn) {
  const std::map<std::string, std::string> files = {{"aux.txt", "a"}, {"con/nul.dat", "n"}, {"com1", "c"}};
  for (const auto& [relative, content] : files) m_work.Write("devices/" + relative, content);
  const CliResult init = Run({"init", "devices.arciv", "--name", "Devices", "--toc", "Data", "Data", "devices"});
  ASSERT_EQ(init.exitCode, 0) << init.err;
  EXPECT_EQ(init.err, "");
  const CliResult build = Run({"build", "devices.arciv", "-o", "devices.big"}, {"SOURCE_DATE_EPOCH=1700000000"});
  ASSERT_EQ(build.exitCode, 0) << build.err;

  ASSERT_EQ(Run({"unbuild", "devices.big", "mod"}).exitCode, 0);
  std::map<std::string, std::string> expected;
  for (const auto& [relative, content] : files) expected["Data/" + relative] = content;
  expected["devices.arciv"] = m_work.Read("mod/devices.arciv");
  EXPECT_EQ(ReadTree(Path("mod")), expected);
  const CliResult again = Run({"build", "mod/devices.arciv", "-o", "again.big"}, {"SOURCE_DATE_EPOCH=1700000000"});
  ASSERT_EQ(again.exitCode, 0) << again.err;
  EXPECT_EQ(again.err, "");
  EXPECT_TRUE(m_work.Read("again.big") == m_work.Read("devices.big"));
}

TEST_F(UnbuildTest, AFolderWithSomethingInItIsUsedOnlyWithForce) {
  BuildSample();
  m_work.Write("mod/notes.txt", "mine");
  m_work.Write("mod/Data/tiny.txt", "an older tiny");
  const CliResult refused = Run({"unbuild", "sample.big", "mod"});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_EQ(refused.err, "parcelwright-cli: mod: the folder is not empty; give --force to write the project into it anyway\n");
  // Still just notes.txt and Data/tiny.txt: the refusal comes before anything is written.
  EXPECT_EQ(ReadTree(Path("mod")).size(), 2u);

  const CliResult forced = Run({"-q", "unbuild", "sample.big", "mod", "--force"});
  ASSERT_EQ(forced.exitCode, 0) << forced.err;
  EXPECT_EQ(m_work.Read("mod/notes.txt"), "mine");
  EXPECT_EQ(m_work.Read("mod/Data/tiny.txt"), "small");
  EXPECT_TRUE(fs::is_regular_file(Path("mod/sample.arciv")));

  // --force lifts the check for an empty folder, but it cannot turn a regular file into a
  // destination.
  m_work.Write("file", "");
  const CliResult notFolder = Run({"unbuild", "sample.big", "file", "--force"});
  EXPECT_EQ(notFolder.exitCode, 1);
  EXPECT_EQ(notFolder.err, "parcelwright-cli: file: not a folder\n");
}

TEST_F(UnbuildTest, ADamagedFileIsNamedTheOthersComeOutAndNoProjectIsWritten) {
  BuildSample();
  // One byte inside the stored sound changes: its CRC no longer matches.
  std::string bytes = m_work.Read("sample.big");
  // The search works because the sound lies in the archive uncompressed, as a run of 2048 equal
  // bytes. The run starts the file, so offset 1000 from here is also index 1000 of boom.wav in the
  // expected tree below.
  const size_t sound = bytes.find(std::string(2048, '\x01'));
  ASSERT_NE(sound, std::string::npos);
  bytes[sound + 1000] = '\x02';
  m_work.Write("bad.big", bytes);

  const CliResult result = Run({"unbuild", "bad.big", "mod"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err,
            "parcelwright-cli: File CRC mismatch 'boom.wav'\n"
            "parcelwright-cli: bad.big: Archive Integrity failed, 1 damaged file extracted as found\n"
            "parcelwright-cli: No project written: the files that did come out are in mod\n");
  std::map<std::string, std::string> expected = SampleBelow("Data");
  // The damaged file comes out with its changed byte, and the map has no entry for sample.arciv,
  // so a project written in spite of the damage would fail the comparison.
  expected["Data/sound/boom.wav"][1000] = '\x02';
  EXPECT_EQ(ReadTree(Path("mod")), expected);
}

}  // namespace
