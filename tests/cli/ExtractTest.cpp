/*
 * Runs the extract command on a sample archive and checks the files, exit status and messages that
 * result. Each test calls BuildSample first, starts the tool through Run, and compares what was
 * written with fixed lists or with SourceFiles. Extracted names come out in lower case while
 * SourceFiles keeps the original spelling, so the two sides use different keys.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "CliFixture.h"

namespace fs = std::filesystem;

using ExtractTest = CliFixture;

TEST_F(ExtractTest, PatternsSelectFilesByNameOrWholePath) {
  BuildSample();
  struct Case {
    std::vector<std::string> patterns;
    std::vector<std::string> files;  // below the destination
  };
  // A pattern without a folder is held against the bare file name, so *.lua also finds
  // scripts/units/tank.lua. Matching ignores case and takes a backslash for a slash.
  const Case cases[] = {
      {{"*.lua"}, {"scripts/ai.lua", "scripts/units/tank.lua"}},
      {{"scripts/units/*"}, {"scripts/units/tank.lua"}},
      {{"SCRIPTS\\AI.LUA", "*.wav"}, {"scripts/ai.lua", "sound/boom.wav"}},
      {{"t?ny.txt"}, {"tiny.txt"}},
  };
  for (const Case& c : cases) {
    // Without this, files from the case before would show up in the next listing.
    fs::remove_all(Path("out"));
    std::vector<std::string> args = {"extract", "sample.big", "out"};
    args.insert(args.end(), c.patterns.begin(), c.patterns.end());
    const CliResult result = Run(args);
    EXPECT_EQ(result.exitCode, 0) << c.patterns[0] << "\n" << result.err;
    std::vector<std::string> files;
    // ReadTree yields its names sorted, so the expected lists have to be in sorted order too.
    for (const auto& [name, content] : ReadTree(Path("out"))) files.push_back(name);
    EXPECT_EQ(files, c.files) << c.patterns[0];
  }

  // A pattern that matches nothing is a mistake worth an exit status.
  fs::remove_all(Path("out"));
  const CliResult none = Run({"extract", "sample.big", "out", "*.lua", "*.png"});
  EXPECT_EQ(none.exitCode, 1);
  EXPECT_EQ(none.err, "parcelwright-cli: sample.big: no file matches '*.png'\n");
  // The two .lua files are still written although *.png fails the run.
  EXPECT_EQ(ReadTree(Path("out")).size(), 2u);
}

TEST_F(ExtractTest, KeepLeavesExistingFilesAloneAndOverwritingIsTheDefault) {
  BuildSample();
  m_work.Write("out/tiny.txt", "mine");
  // Skipping a kept file is no failure, and files not there yet are still written.
  ASSERT_EQ(Run({"extract", "sample.big", "out", "--keep"}).exitCode, 0);
  EXPECT_EQ(m_work.Read("out/tiny.txt"), "mine");
  EXPECT_EQ(m_work.Read("out/readme.txt"), SourceFiles().at("Readme.txt"));
  const CliResult overwrite = Run({"extract", "sample.big", "out"});
  ASSERT_EQ(overwrite.exitCode, 0);
  EXPECT_EQ(m_work.Read("out/tiny.txt"), "small");
}

TEST_F(ExtractTest, StdoutWritesOneFileAsItIs) {
  BuildSample();
  for (const char* name : {"scripts/ai.lua", "Scripts\\AI.lua"}) {
    const CliResult result = Run({"extract", "sample.big", "--stdout", name});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(result.out == SourceFiles().at("Scripts/AI.lua")) << name;
  }
  const CliResult grass = Run({"-q", "extract", "--stdout", "art/textures/grass.tga", "sample.big"});
  EXPECT_TRUE(grass.out == SourceFiles().at("Art/Textures/Grass.TGA"));

  const CliResult missing = Run({"extract", "sample.big", "--stdout", "nothing.txt"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(missing.err, "parcelwright-cli: sample.big: no file 'nothing.txt' in the archive\n");
  EXPECT_EQ(missing.out, "");
  // Status 2 stands for a command line that makes no sense, here a folder together with --stdout
  // and then neither of them; a name missing from the archive gives 1.
  EXPECT_EQ(Run({"extract", "sample.big", "out", "--stdout", "tiny.txt"}).exitCode, 2);
  EXPECT_EQ(Run({"extract", "sample.big"}).exitCode, 2);
}

TEST_F(ExtractTest, AFailedExtractionTellsTheUserWithoutSourceLocations) {
  BuildSample();
  // A folder in the place of tiny.txt makes that file impossible to write.
  m_work.MakeFolder("out/tiny.txt");
  const CliResult result = Run({"extract", "sample.big", "out"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.err.find("Error during extraction, could not open file '" + ShownPath(Path("out/tiny.txt")) +
                            "' on disk for writing."),
            std::string::npos)
      << result.err;
  EXPECT_NE(result.err.find("Archive file partially extracted."), std::string::npos);
  // The log keeps the diagnostic with its source location; the terminal does not.
  EXPECT_FALSE(std::regex_search(result.err, std::regex("\\d+ \\w+\\.c *:"))) << result.err;
  // The pattern takes any number before the file name, so edits that shift lines in that source do
  // not break the test.
  EXPECT_TRUE(std::regex_search(WarningsLog(), std::regex("\\d+ archiveextraction\\.c *: *Error during extraction")))
      << WarningsLog();
}
