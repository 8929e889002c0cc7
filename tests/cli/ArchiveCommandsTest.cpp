#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "CliFixture.h"

namespace fs = std::filesystem;

namespace {

std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return text;
}

// Every file of a listed folder and its subfolders.
void CollectFiles(const nlohmann::json& folder, std::map<std::string, nlohmann::json>& files) {
  const std::string path = folder["path"];
  for (const nlohmann::json& file : folder["files"])
    files[(path.empty() ? "" : path + "\\") + file["name"].get<std::string>()] = file;
  for (const nlohmann::json& sub : folder["folders"]) CollectFiles(sub, files);
}

void PatchByte(const std::string& path, uint64_t offset) {
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  file.seekg(std::streamoff(offset));
  const char byte = char(file.get() ^ 0x5a);
  file.seekp(std::streamoff(offset));
  file.put(byte);
}

uint32_t DataOffset(const std::string& archive) {
  const std::string bytes = ReadWholeFile(archive);
  uint32_t offset = 0;
  for (int i = 3; i >= 0; --i) offset = (offset << 8) | uint8_t(bytes[176 + i]);
  return offset;
}

}  // namespace

TEST_F(CliFixture, BuiltArchiveListsTestsAndExtractsToTheSourceTree) {
  BuildSample();

  const CliResult list = Run({"list", "sample.big"});
  ASSERT_EQ(list.exitCode, 0) << list.err;
  EXPECT_NE(list.out.find("Archive \"Sample\", 6 files"), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("TOC Data (alias Data)"), std::string::npos);
  EXPECT_NE(list.out.find("scripts\\units\\"), std::string::npos);
  EXPECT_NE(list.out.find("grass.tga"), std::string::npos);
  for (const char* storage : {"Store", "Compress Stream", "Compress Buffer"})
    EXPECT_NE(list.out.find(storage), std::string::npos) << storage;

  const CliResult test = Run({"test", "sample.big"});
  EXPECT_EQ(test.exitCode, 0) << test.err;
  EXPECT_EQ(test.out, "Archive Integrity verified, all CRC checks passed\n");
  EXPECT_EQ(test.err, "") << "standard error is the user's: no pool statistics";

  const CliResult extract = Run({"extract", "sample.big", "out"});
  ASSERT_EQ(extract.exitCode, 0) << extract.err;
  std::map<std::string, std::string> expected;
  for (const auto& [relative, content] : SourceFiles()) expected[Lower(relative)] = content;
  EXPECT_EQ(ReadTree(Path("out")), expected);
}

TEST_F(CliFixture, JsonListingAndStatisticsAgree) {
  BuildSample();
  const CliResult list = Run({"list", "--json", "sample.big"});
  ASSERT_EQ(list.exitCode, 0) << list.err;
  const nlohmann::json document = nlohmann::json::parse(list.out);
  EXPECT_EQ(document["name"], "Sample");
  ASSERT_EQ(document["tocs"].size(), 1u);
  EXPECT_EQ(document["tocs"][0]["name"], "Data");
  EXPECT_EQ(document["tocs"][0]["alias"], "Data");

  std::map<std::string, nlohmann::json> files;
  CollectFiles(document["tocs"][0]["root"], files);
  ASSERT_EQ(files.size(), SourceFiles().size());
  uint64_t size = 0, stored = 0;
  for (const auto& [relative, content] : SourceFiles()) {
    std::string key = Lower(relative);
    std::replace(key.begin(), key.end(), '/', '\\');
    ASSERT_TRUE(files.count(key)) << key;
    EXPECT_EQ(files[key]["size"], content.size()) << key;
    size += files[key]["size"].get<uint64_t>();
    stored += files[key]["stored"].get<uint64_t>();
  }
  EXPECT_EQ(files["tiny.txt"]["storage"], "Store");
  EXPECT_EQ(files["sound\\boom.wav"]["storage"], "Store");
  EXPECT_EQ(files["scripts\\ai.lua"]["storage"], "Compress Buffer");
  EXPECT_EQ(files["readme.txt"]["storage"], "Compress Stream");

  // The viewer's figures: whole kilobytes and their ratio.
  const CliResult info = Run({"info", "sample.big"});
  ASSERT_EQ(info.exitCode, 0) << info.err;
  char expected[256];
  std::snprintf(expected, sizeof expected,
                "sample.big\nNumber of Files: 6 \t Archive Size: %ukb \t Compressed Size: %ukb\nCompression Ratio: "
                "%2.1f:1\n",
                unsigned(size / 1024), unsigned(stored / 1024), double(size / 1024) / double(stored / 1024));
  EXPECT_EQ(info.out, expected);

  const CliResult infoJson = Run({"info", "sample.big", "--json"});
  ASSERT_EQ(infoJson.exitCode, 0) << infoJson.err;
  const nlohmann::json figures = nlohmann::json::parse(infoJson.out);
  EXPECT_EQ(figures["files"], 6);
  EXPECT_EQ(figures["size_kb"], size / 1024);
  EXPECT_EQ(figures["stored_kb"], stored / 1024);
}

TEST_F(CliFixture, ArchivesThatCannotBeOpenedFailEveryCommandCleanly) {
  BuildSample();
  const std::string good = ReadWholeFile(Path("sample.big"));
  const std::vector<std::pair<const char*, std::string>> damages = {
      {"truncated", good.substr(0, 100)},
      {"not an archive", "just some text, nothing like an archive header\n"},
      {"empty", ""},
  };
  for (const auto& [what, bytes] : damages) {
    m_work.Write("bad.big", bytes);
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"list", "bad.big"}, {"list", "--json", "bad.big"}, {"info", "bad.big"}, {"test", "bad.big"},
             {"extract", "bad.big", "out"}}) {
      const CliResult result = Run(args);
      EXPECT_EQ(result.exitCode, 1) << what << " " << args[0] << "\n" << result.err;
      EXPECT_NE(result.err.find("bad.big: Error loading archive."), std::string::npos) << what << " " << args[0];
      EXPECT_EQ(result.out, "") << what << " " << args[0];
    }
  }
  // A damaged data header fails its hash when the archive is opened.
  m_work.Write("bad.big", good);
  PatchByte(Path("bad.big"), 190);
  EXPECT_EQ(Run({"test", "bad.big"}).exitCode, 1);
}

TEST_F(CliFixture, DamagedFileDataFailsTheTestAndNeverCrashes) {
  BuildSample();
  const uint64_t end = fs::file_size(Path("sample.big"));
  const uint32_t dataOffset = DataOffset(Path("sample.big"));
  ASSERT_LT(dataOffset, end);
  for (uint64_t offset : {uint64_t(dataOffset) + (end - dataOffset) / 2, end - 1, end - 40}) {
    fs::copy_file(Path("sample.big"), Path("bad.big"), fs::copy_options::overwrite_existing);
    PatchByte(Path("bad.big"), offset);
    const CliResult test = Run({"test", "bad.big"});
    EXPECT_EQ(test.exitCode, 1) << offset;
    EXPECT_NE(test.err.find("Archive Integrity failed"), std::string::npos) << test.err;
    EXPECT_EQ(Run({"list", "bad.big"}).exitCode, 0);
    // Damaged contents fail the extraction naming the file; a damaged file name in
    // front of the data is not covered by its CRC. Either way the tool ends by itself.
    const CliResult extract = Run({"extract", "bad.big", "out"});
    EXPECT_TRUE(extract.exitCode == 0 || extract.exitCode == 1) << extract.exitCode << extract.err;
    if (extract.exitCode == 1) {
      EXPECT_NE(extract.err.find("File CRC mismatch '"), std::string::npos) << extract.err;
    }
  }
}

TEST_F(CliFixture, FileMissingOnDiskIsLeftOutWithTheWritersWarning) {
  ASSERT_EQ(Run({"init", "sample.arciv", "--name", "Sample", "--toc", "Data", "Data", "src"}).exitCode, 0);
  fs::remove(Path("src/Tiny.txt"));
  const CliResult build = Run({"build", "sample.arciv", "-o", "sample.big"});
  ASSERT_EQ(build.exitCode, 0) << build.err;
  EXPECT_NE(build.err.find("Warning: File '" + Path("src/Tiny.txt") + "' wasn't found."), std::string::npos)
      << build.err;
  const CliResult list = Run({"list", "sample.big"});
  EXPECT_NE(list.out.find("5 files"), std::string::npos) << list.out;
}

TEST_F(CliFixture, MissingRootFailsTheBuildAndLeavesNoArchive) {
  ASSERT_EQ(Run({"init", "sample.arciv", "--name", "Sample", "--toc", "Data", "Data", "src"}).exitCode, 0);
  fs::remove_all(Path("src"));
  const CliResult build = Run({"build", "sample.arciv", "-o", "sample.big"});
  EXPECT_EQ(build.exitCode, 1);
  EXPECT_NE(build.err.find("Root path for file locations"), std::string::npos) << build.err;
  EXPECT_NE(build.err.find("Failed to Create the archive"), std::string::npos) << build.err;
  EXPECT_FALSE(fs::exists(Path("sample.big")));

  const CliResult init = Run({"init", "other.arciv", "--name", "Other", "--toc", "Data", "Data", "src"});
  EXPECT_EQ(init.exitCode, 1);
  EXPECT_NE(init.err.find("Invalid directory specified for Table of Contents Root Folder"), std::string::npos);
  EXPECT_FALSE(fs::exists(Path("other.arciv")));
}

TEST_F(CliFixture, SourceDateEpochMakesBuildsByteIdenticalAfterTouchingTheSources) {
  const std::vector<std::string> epoch = {"SOURCE_DATE_EPOCH=1700000000"};
  BuildSample(epoch);
  const std::string first = ReadWholeFile(Path("sample.big"));
  const auto later = fs::file_time_type::clock::now() + std::chrono::hours(2);
  for (const auto& [relative, content] : SourceFiles()) fs::last_write_time(Path("src/" + relative), later);

  ASSERT_EQ(Run({"build", "sample.arciv", "-o", "again.big"}, epoch).exitCode, 0);
  EXPECT_TRUE(ReadWholeFile(Path("again.big")) == first);
  // Without the clamp the touched times are recorded, so the archives differ.
  ASSERT_EQ(Run({"build", "sample.arciv", "-o", "unclamped.big"}).exitCode, 0);
  EXPECT_FALSE(ReadWholeFile(Path("unclamped.big")) == first);

  const CliResult bad = Run({"build", "sample.arciv", "-o", "bad.big"}, {"SOURCE_DATE_EPOCH=yesterday"});
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_NE(bad.err.find("SOURCE_DATE_EPOCH"), std::string::npos);
}

TEST_F(CliFixture, RelativePathsAreTakenFromTheCurrentFolder) {
  m_work.MakeFolder("sub");
  const CliResult init = RunCli({"init", "../rel.arciv", "--name", "Rel", "--toc", "Data", "Data", "../src"},
                                Path("sub"), m_scratch.Path());
  ASSERT_EQ(init.exitCode, 0) << init.err;
  ASSERT_TRUE(fs::exists(Path("rel.arciv")));
  // The project holds absolute paths, so it builds from any folder.
  const CliResult build = Run({"build", "rel.arciv", "-o", "sub/rel.big"});
  ASSERT_EQ(build.exitCode, 0) << build.err;
  ASSERT_TRUE(fs::exists(Path("sub/rel.big")));
  const CliResult extract = RunCli({"extract", "rel.big", "../tree"}, Path("sub"), m_scratch.Path());
  ASSERT_EQ(extract.exitCode, 0) << extract.err;
  EXPECT_EQ(ReadTree(Path("tree")).size(), SourceFiles().size());
}

TEST_F(CliFixture, TwoTOCsKeepTheirOrderAndExtractIntoOneTree) {
  m_work.Write("extra/Maps/Island.map", "island");
  m_work.Write("extra/Notes.txt", "notes");
  const CliResult init = Run({"init", "two.arciv", "--name", "Two", "--toc", "Extra", "Maps", "extra", "--toc",
                              "Data", "Data", "src"});
  ASSERT_EQ(init.exitCode, 0) << init.err;
  ASSERT_EQ(Run({"build", "two.arciv", "-o", "two.big"}).exitCode, 0);

  const CliResult list = Run({"list", "two.big"});
  const size_t extra = list.out.find("TOC Extra (alias Maps)");
  const size_t data = list.out.find("TOC Data (alias Data)");
  ASSERT_NE(extra, std::string::npos) << list.out;
  EXPECT_LT(extra, data);

  // Stored files of a few bytes: the ratio comes from the bytes, not from 0kb.
  const CliResult info = Run({"info", "two.big"});
  EXPECT_NE(info.out.find("Number of Files: 8 \t"), std::string::npos) << info.out;

  ASSERT_EQ(Run({"extract", "two.big", "out"}).exitCode, 0);
  const std::map<std::string, std::string> tree = ReadTree(Path("out"));
  EXPECT_EQ(tree.size(), SourceFiles().size() + 2);
  EXPECT_EQ(tree.at("maps/island.map"), "island");
  EXPECT_EQ(tree.at("notes.txt"), "notes");
}

TEST_F(CliFixture, StatisticsOfAnArchiveStoringLessThanAKilobyte) {
  m_work.Write("small/a.txt", "alpha");
  m_work.Write("small/b.txt", "beta");
  ASSERT_EQ(Run({"init", "small.arciv", "--name", "Small", "--toc", "S", "S", "small"}).exitCode, 0);
  ASSERT_EQ(Run({"build", "small.arciv", "-o", "small.big"}).exitCode, 0);
  const CliResult info = Run({"info", "small.big"});
  EXPECT_EQ(info.out,
            "small.big\nNumber of Files: 2 \t Archive Size: 0kb \t Compressed Size: 0kb\nCompression Ratio: 1.0:1\n");
}

TEST_F(CliFixture, ProjectsThatCannotBeBuiltFailWithTheReason) {
  const std::vector<std::pair<std::string, std::string>> projects = {
      {"Archive = { ArchiveHeader = { ArchiveName = \"E\" }, TOCList = { } }\n", "has no Table of Contents"},
      {"Archive = { ArchiveHeader = { } }\n", "cannot load the project"},
      {"this is not a project {{{\n", "cannot load the project"},
  };
  for (const auto& [text, message] : projects) {
    m_work.Write("odd.arciv", text);
    const CliResult build = Run({"build", "odd.arciv", "-o", "odd.big"});
    EXPECT_EQ(build.exitCode, 1) << text;
    EXPECT_NE(build.err.find(message), std::string::npos) << build.err;
    EXPECT_FALSE(fs::exists(Path("odd.big")));
  }
}

TEST_F(CliFixture, RebuildsWithAnyNumberOfJobsOrInFullGiveTheSameArchive) {
  BuildSample();
  const std::string first = ReadWholeFile(Path("sample.big"));
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{"--jobs", "1"}, {"-j", "8"}, {"--full"}, {"--full", "--jobs", "1"}}) {
    std::vector<std::string> args = {"build", "sample.arciv", "-o", "sample.big"};
    args.insert(args.end(), options.begin(), options.end());
    const CliResult build = Run(args);
    ASSERT_EQ(build.exitCode, 0) << build.err;
    EXPECT_TRUE(ReadWholeFile(Path("sample.big")) == first) << options.front();
  }
  EXPECT_EQ(Run({"build", "sample.arciv", "-o", "sample.big", "--jobs", "0"}).exitCode, 2);
}

TEST_F(CliFixture, ExtractionRestoresTimesAndNamesADamagedFileWhileTheOthersComeOut) {
  BuildSample({"SOURCE_DATE_EPOCH=1700000000"});
  const auto recorded = [this](const std::string& relative) {
    return std::chrono::duration_cast<std::chrono::seconds>(
               fs::last_write_time(Path("out/" + relative)).time_since_epoch() -
               std::chrono::file_clock::from_sys(std::chrono::sys_seconds{}).time_since_epoch())
        .count();
  };
  ASSERT_EQ(Run({"extract", "sample.big", "out"}).exitCode, 0);
  for (const auto& [relative, content] : SourceFiles()) EXPECT_EQ(recorded(Lower(relative)), 1700000000) << relative;

  // One byte inside the stored sound changes: its CRC no longer matches.
  std::string bytes = ReadWholeFile(Path("sample.big"));
  const size_t sound = bytes.find(std::string(2048, '\x01'));
  ASSERT_NE(sound, std::string::npos);
  bytes[sound + 1000] = '\x02';
  m_work.Write("bad.big", bytes);
  fs::remove_all(Path("out"));
  const CliResult extract = Run({"extract", "bad.big", "out"});
  EXPECT_EQ(extract.exitCode, 1);
  EXPECT_NE(extract.err.find("File CRC mismatch 'boom.wav'"), std::string::npos) << extract.err;
  std::map<std::string, std::string> expected;
  for (const auto& [relative, content] : SourceFiles()) expected[Lower(relative)] = content;
  // Left as found, for inspection.
  expected["sound/boom.wav"][1000] = '\x02';
  EXPECT_EQ(ReadTree(Path("out")), expected);
}
