/*
 * Checks what the init command puts into a project: which source files it leaves out and reports,
 * and where --store patterns land among the rules. The second test also builds the project and
 * reads the archive's JSON listing, so it sees the rules' effect and not just their text.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "CliFixture.h"

namespace fs = std::filesystem;

using InitTest = CliFixture;

TEST_F(InitTest, NamesEveryFileItLeavesOutAndCountsWhatItAdded) {
  // On a file system that tells case apart this stands beside Tiny.txt, but the project takes one
  // of the two.
  m_work.Write("src/tiny.TXT", "the same name as Tiny.txt, ignoring case");
  std::string warnings;
  // Under Wine a dangling Unix link is no file at all.
  if (!ProgramRunsOnWindows()) {
    fs::create_symlink(Path("nowhere.txt"), Path("src/Scripts/dangling.lua"));
    warnings = "warning: File " + Path("src/Scripts/dangling.lua") + " not added. File not found.\n";
  }
  // The whole error output is compared below, so the warnings must be appended in the order init
  // reports them: src/Scripts before src/tiny.TXT.
  warnings += "warning: File " + ShownPath(Path("src/tiny.TXT")) + " not added. Duplicate file.\n";
  const CliResult init = Run({"init", "p.arciv", "--name", "P", "--toc", "Data", "Data", "src"});
  EXPECT_EQ(init.exitCode, 0) << init.err;
  EXPECT_EQ(init.err, warnings);
  // The six are the sample's own files; the dangling link and the duplicate make two left out, or
  // one where no link was made.
  EXPECT_EQ(init.out, "Created project p.arciv: 1 TOC, 6 files added, " +
                          std::string(ProgramRunsOnWindows() ? "1" : "2") + " left out\n");
}

TEST_F(InitTest, StorePatternsComeAheadOfTheDefaultRules) {
  // Runs of one letter compress very well, so Store cannot be blamed on the contents.
  m_work.Write("src/Art/Splash.png", std::string(5000, 'p'));
  m_work.Write("src/Music/Theme.ogg", std::string(5000, 'o'));
  ASSERT_EQ(Run({"init", "p.arciv", "--name", "P", "--toc", "Data", "Data", "src", "--store", "*.png", "--store",
                 "*.OGG"})
                .exitCode,
            0);
  ASSERT_EQ(Run({"build", "p.arciv", "-o", "p.big"}).exitCode, 0);
  const nlohmann::json listing = nlohmann::json::parse(Run({"list", "--json", "p.big"}).out);
  std::map<std::string, std::string> storage;
  // Listed names are in lower case with backslashes. A file absent from the listing reads as an
  // empty string below and fails its check.
  for (const nlohmann::json& file : listing["files"]) storage[file["name"]] = file["storage"];
  EXPECT_EQ(storage["art\\splash.png"], "Store");
  EXPECT_EQ(storage["music\\theme.ogg"], "Store");
  // The default rules still decide the rest.
  EXPECT_EQ(storage["scripts\\ai.lua"], "Compress Buffer");
  EXPECT_EQ(storage["readme.txt"], "Compress Stream");
  // Ahead of them, in the order given.
  const std::string project = m_work.Read("p.arciv");
  // Offsets in the project text stand for the order of the rules: *.png, then *.OGG, then the
  // quoted catch-all.
  EXPECT_LT(project.find("*.png"), project.find("*.OGG")) << project;
  EXPECT_LT(project.find("*.OGG"), project.find("\"*.*\"")) << project;
}
