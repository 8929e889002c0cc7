/*
 * Runs the command line tool as a separate process and checks its exit codes, its two output
 * streams and the files it leaves. The usual path is init and build on the fixture's source tree,
 * then list, info, test or extract on the result. Damaged archives come from changing or cutting
 * bytes of a good one, which ties the tests to a few byte offsets of the format. Exit code 1
 * stands for a command that failed and 2 for an option value that is refused.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>

#include <nlohmann/json.hpp>
#include <zlib.h>

#include "CliFixture.h"

namespace fs = std::filesystem;

namespace {

// Every file of a listed folder and its subfolders.
void CollectFiles(const nlohmann::json& folder, std::map<std::string, nlohmann::json>& files) {
  const std::string path = folder["path"];
  for (const nlohmann::json& file : folder["files"])
    files[(path.empty() ? "" : path + "\\") + file["name"].get<std::string>()] = file;
  for (const nlohmann::json& sub : folder["folders"]) CollectFiles(sub, files);
}

// Changes one byte in place; offset must lie inside the file. XOR with a value other than zero
// gives a different byte whatever was there, so the damage is certain.
void PatchByte(const std::string& path, uint64_t offset) {
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  file.seekg(std::streamoff(offset));
  const char byte = char(file.get() ^ 0x5a);
  // The read moved the position one byte on, and a file stream needs a seek between reading and
  // writing anyway.
  file.seekp(std::streamoff(offset));
  file.put(byte);
}

// Reads the 32-bit offset at bytes 176 to 179 of the archive, which must be at least 180 bytes
// long.
uint32_t DataOffset(const std::string& archive) {
  const std::string bytes = ReadWholeFile(archive);
  uint32_t offset = 0;
  // The lowest byte comes first in the file, so the loop starts at the highest: bytes 10 02 00 00
  // (hexadecimal) give 0x210, which is 528. The cast to uint8_t keeps a byte of 0x80 or more from
  // being widened as a negative number.
  for (int i = 3; i >= 0; --i) offset = (offset << 8) | uint8_t(bytes[176 + i]);
  return offset;
}

}  // namespace

// The round trip the other tests rest on: listing, integrity test and extraction of one archive
// built from the unchanged source tree.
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
  // Archive names are in lower case, so the source names are lowered before the comparison.
  // Comparing whole maps finds extra files as well as missing or changed ones.
  std::map<std::string, std::string> expected;
  for (const auto& [relative, content] : SourceFiles()) expected[Lower(relative)] = content;
  EXPECT_EQ(ReadTree(Path("out")), expected);
}

TEST_F(CliFixture, JsonListingAndStatisticsAgree) {
  // The sources were written a moment ago, later than this time, so their recorded times are
  // brought down to it. That makes the modified time below a fixed text: 1700000000 is 2023-11-14
  // 22:13:20 UTC.
  BuildSample({"SOURCE_DATE_EPOCH=1700000000"});
  const CliResult list = Run({"list", "--json", "sample.big"});
  ASSERT_EQ(list.exitCode, 0) << list.err;
  const nlohmann::json document = nlohmann::json::parse(list.out);
  EXPECT_EQ(document["name"], "Sample");
  EXPECT_EQ(document["tocs"], nlohmann::json::parse(R"([{"name": "Data", "alias": "Data"}])"));

  // Flat, in the order of the archive's file table: a folder's files, then its
  // subfolders' in turn.
  std::vector<std::string> names;
  // Byte totals summed from the listing; the info command is held against them further down, in
  // both its text and its JSON form.
  uint64_t size = 0, stored = 0;
  for (const nlohmann::json& file : document["files"]) {
    const std::string name = file["name"];
    names.push_back(name);
    // Finds the source file behind a listed name by turning each source path into the archive's
    // form: "Scripts/AI.lua" becomes "scripts\ai.lua". An empty result means the archive lists a
    // file the tree doesn't have, and the assertion stops before at() would throw.
    std::string relative;
    for (const auto& [source, content] : SourceFiles()) {
      std::string key = Lower(source);
      std::replace(key.begin(), key.end(), '/', '\\');
      if (key == name) relative = source;
    }
    ASSERT_FALSE(relative.empty()) << name;
    const std::string& content = SourceFiles().at(relative);
    EXPECT_EQ(file["toc"], "Data");
    EXPECT_EQ(file["size"], content.size()) << name;
    char crc[16];
    // The listing gives a CRC as eight lower-case hexadecimal digits, so the format pads with
    // zeros; without them a CRC below 0x10000000 would not match.
    std::snprintf(crc, sizeof crc, "%08lx", crc32(0, reinterpret_cast<const Bytef*>(content.data()), uInt(content.size())));
    EXPECT_EQ(file["crc"], crc) << name;
    EXPECT_EQ(file["modified"], "2023-11-14T22:13:20Z") << name;
    size += file["size"].get<uint64_t>();
    stored += file["stored"].get<uint64_t>();
  }
  // Within scripts, ai.lua comes before units\tank.lua because a folder's own files precede its
  // subfolders. The indices used for the storage checks below depend on this order.
  EXPECT_EQ(names, (std::vector<std::string>{"readme.txt", "tiny.txt", "art\\textures\\grass.tga", "scripts\\ai.lua",
                                             "scripts\\units\\tank.lua", "sound\\boom.wav"}));
  // Takes an index into the order just checked: 0 is readme.txt, 1 tiny.txt, 3 ai.lua and 5
  // boom.wav.
  const auto storage = [&document](size_t index) { return document["files"][index]["storage"]; };
  EXPECT_EQ(storage(0), "Compress Stream");
  EXPECT_EQ(storage(1), "Store");
  EXPECT_EQ(storage(3), "Compress Buffer");
  EXPECT_EQ(storage(5), "Store");

  // The viewer's figures: whole kilobytes and their ratio.
  const CliResult info = Run({"info", "sample.big"});
  ASSERT_EQ(info.exitCode, 0) << info.err;
  char expected[256];
  // Both sums are cut to whole kilobytes before the ratio is taken: the sources hold 11336 bytes,
  // shown as 11kb. The stored sum includes the 2048 uncompressed bytes of boom.wav, so the divisor
  // is at least 2 and not zero.
  std::snprintf(expected, sizeof expected,
                "sample.big\nNumber of Files: 6 \t Archive Size: %ukb \t Compressed Size: %ukb\nCompression Ratio: "
                "%2.1f:1\n",
                unsigned(size / 1024), unsigned(stored / 1024), double(size / 1024) / double(stored / 1024));
  EXPECT_EQ(info.out, expected);

  // For machines, bytes.
  const CliResult infoJson = Run({"info", "sample.big", "--json"});
  ASSERT_EQ(infoJson.exitCode, 0) << infoJson.err;
  const nlohmann::json figures = nlohmann::json::parse(infoJson.out);
  EXPECT_EQ(figures["files"], 6);
  EXPECT_EQ(figures["size"], size);
  EXPECT_EQ(figures["stored"], stored);
  // The JSON ratio comes from the exact byte counts, so it can differ from the one in the text,
  // which divides whole kilobytes.
  EXPECT_DOUBLE_EQ(figures["ratio"].get<double>(), double(size) / double(stored));
}

// Crosses seven unusable inputs with five command lines, so the commands must agree on the wording
// of each cause.
TEST_F(CliFixture, ArchivesThatCannotBeOpenedFailEveryCommandWithTheCause) {
  BuildSample();
  const std::string good = ReadWholeFile(Path("sample.big"));
  std::string version3 = good;
  // Byte 8 belongs to the version field; the value 3 written here is the number the expected
  // message names.
  version3[8] = 3;
  std::string damagedTables = good;
  // Byte 190 lies in the part covered by the header and table checks, so the archive must be
  // refused on opening and not later, while its files are read.
  damagedTables[190] = char(damagedTables[190] ^ 0x5a);
  struct Case {
    const char* what;
    std::function<void()> make;  // makes bad.big
    std::string cause;
  };
  // The lambdas hold references to the strings above and run in the loop below, while those
  // strings still exist. The missing file case makes nothing, since the loop has already cleared
  // the path.
  const Case cases[] = {
      {"missing file", [] {}, "No such file."},
      {"directory", [&] { m_work.MakeFolder("bad.big"); }, "A folder, not an archive."},
      {"empty file", [&] { m_work.Write("bad.big", ""); }, "An empty file, not a .big archive."},
      {"text file", [&] { m_work.Write("bad.big", "just some text\n"); }, "Not a .big archive (wrong signature)."},
      {"truncated archive", [&] { m_work.Write("bad.big", good.substr(0, good.size() - 10)); },
       "Truncated: the file ends before the archive does."},
      {"wrong version", [&] { m_work.Write("bad.big", version3); },
       "Unsupported version 3 (this program reads version 2)."},
      {"damaged tables", [&] { m_work.Write("bad.big", damagedTables); },
       "Damaged tables: the archive's header or tables fail their checks."},
  };
  for (const Case& c : cases) {
    // The case before may have left a folder under this name, which remove_all deletes as well as
    // a file. It also accepts a path that doesn't exist, as in the first round.
    fs::remove_all(Path("bad.big"));
    c.make();
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"list", "bad.big"}, {"list", "--json", "bad.big"}, {"info", "bad.big"}, {"test", "bad.big"},
             {"extract", "bad.big", "out"}}) {
      const CliResult result = Run(args);
      EXPECT_EQ(result.exitCode, 1) << c.what << " " << args[0] << "\n" << result.err;
      // An exact comparison: one line on standard error with the program, the archive as it was
      // typed and the cause. Standard output must stay empty, with --json too, so a script never
      // gets half a document.
      EXPECT_EQ(result.err, "parcelwright-cli: bad.big: Error loading archive. " + c.cause + "\n")
          << c.what << " " << args[0];
      EXPECT_EQ(result.out, "") << c.what << " " << args[0];
    }
  }
}

// Damages the data part and leaves header and tables alone, so opening and listing must work while
// the integrity test fails.
TEST_F(CliFixture, DamagedFileDataFailsTheTestAndNeverCrashes) {
  BuildSample();
  const uint64_t end = fs::file_size(Path("sample.big"));
  const uint32_t dataOffset = DataOffset(Path("sample.big"));
  ASSERT_LT(dataOffset, end);
  // The places are the middle of the data, the very last byte and one 40 bytes before the end.
  // With data from 528 to 3528 the first would be 528 + 3000 / 2 = 2028.
  for (uint64_t offset : {uint64_t(dataOffset) + (end - dataOffset) / 2, end - 1, end - 40}) {
    // Each round starts from a fresh copy, so an archive has one damaged byte and not those of
    // earlier rounds too.
    fs::copy_file(Path("sample.big"), Path("bad.big"), fs::copy_options::overwrite_existing);
    PatchByte(Path("bad.big"), offset);
    const CliResult test = Run({"test", "bad.big"});
    EXPECT_EQ(test.exitCode, 1) << offset;
    EXPECT_NE(test.err.find("Archive Integrity failed"), std::string::npos) << test.err;
    EXPECT_EQ(Run({"list", "bad.big"}).exitCode, 0);
    // Damaged contents fail the extraction naming the file; a damaged file name in
    // front of the data is not covered by its CRC. Either way the tool ends by itself.
    const CliResult extract = Run({"extract", "bad.big", "out"});
    // A program ended by a signal is reported as 128 plus the signal, such as 139 for a
    // segmentation fault, so a crash fails here.
    EXPECT_TRUE(extract.exitCode == 0 || extract.exitCode == 1) << extract.exitCode << extract.err;
    if (extract.exitCode == 1) {
      EXPECT_NE(extract.err.find("File CRC mismatch '"), std::string::npos) << extract.err;
    }
  }
}

// A file that is gone costs a warning and not the build: the exit code stays 0 and the other five
// files go in.
TEST_F(CliFixture, FileMissingOnDiskIsLeftOutWithTheWritersWarning) {
  ASSERT_EQ(Run({"init", "sample.arciv", "--name", "Sample", "--toc", "Data", "Data", "src"}).exitCode, 0);
  // Removed after init, so the project still names the file when the build looks for it.
  fs::remove(Path("src/Tiny.txt"));
  const CliResult build = Run({"build", "sample.arciv", "-o", "sample.big"});
  ASSERT_EQ(build.exitCode, 0) << build.err;
  EXPECT_NE(build.err.find("Warning: File '" + ShownPath(Path("src/Tiny.txt")) + "' wasn't found."), std::string::npos)
      << build.err;
  const CliResult list = Run({"list", "sample.big"});
  EXPECT_NE(list.out.find("5 files"), std::string::npos) << list.out;
}

// Treats a missing root folder at both stages: first it vanishes between init and build, then it
// is absent when init runs. Unlike a missing file, it is an error each time, and no output file
// may stay behind.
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

// Builds the same contents under different file times and compares whole archives, so any other
// changing value that got into the bytes would show as well.
TEST_F(CliFixture, SourceDateEpochMakesBuildsByteIdenticalAfterTouchingTheSources) {
  const std::vector<std::string> epoch = {"SOURCE_DATE_EPOCH=1700000000"};
  BuildSample(epoch);
  const std::string first = ReadWholeFile(Path("sample.big"));
  // Two hours ahead makes the new times differ from the old ones however coarse the file system's
  // clock is.
  const auto later = fs::file_time_type::clock::now() + std::chrono::hours(2);
  for (const auto& [relative, content] : SourceFiles()) fs::last_write_time(Path("src/" + relative), later);

  // The archive goes to a new name, so there is no earlier output that could count as up to date,
  // and the equality below comes from a real second build.
  ASSERT_EQ(Run({"build", "sample.arciv", "-o", "again.big"}, epoch).exitCode, 0);
  EXPECT_TRUE(ReadWholeFile(Path("again.big")) == first);
  // Without the clamp the touched times are recorded, so the archives differ.
  ASSERT_EQ(Run({"build", "sample.arciv", "-o", "unclamped.big"}).exitCode, 0);
  EXPECT_FALSE(ReadWholeFile(Path("unclamped.big")) == first);

  // A value that isn't a number must stop the build with the variable's name in the message, not
  // be passed over as if it were unset.
  const CliResult bad = Run({"build", "sample.arciv", "-o", "bad.big"}, {"SOURCE_DATE_EPOCH=yesterday"});
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_NE(bad.err.find("SOURCE_DATE_EPOCH"), std::string::npos);
}

TEST_F(CliFixture, RelativePathsAreTakenFromTheCurrentFolder) {
  m_work.MakeFolder("sub");
  // Run would start in the work folder, so RunCli is called with "sub" as the current folder.
  // "../src" then means the fixture's tree, and the project lands beside it, not in "sub".
  const CliResult init =
      RunCli({"init", "../rel.arciv", "--name", "Rel", "--toc", "Data", "Data", "../src"}, Path("sub"));
  ASSERT_EQ(init.exitCode, 0) << init.err;
  ASSERT_TRUE(fs::exists(Path("rel.arciv")));
  // The project holds absolute paths, so it builds from any folder.
  const CliResult build = Run({"build", "rel.arciv", "-o", "sub/rel.big"});
  ASSERT_EQ(build.exitCode, 0) << build.err;
  ASSERT_TRUE(fs::exists(Path("sub/rel.big")));
  const CliResult extract = RunCli({"extract", "rel.big", "../tree"}, Path("sub"));
  ASSERT_EQ(extract.exitCode, 0) << extract.err;
  // Compares just the number of files; their contents are covered by the round trip at the top.
  EXPECT_EQ(ReadTree(Path("tree")).size(), SourceFiles().size());
}

TEST_F(CliFixture, TwoTOCsKeepTheirOrderAndExtractIntoOneTree) {
  m_work.Write("extra/Maps/Island.map", "island");
  m_work.Write("extra/Notes.txt", "notes");
  // After --toc come the name, the alias and the root folder. Extra is given first although Data
  // sorts before it, so the check on the listing would notice sorted TOCs.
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
  // Six files of the source tree and the two written above.
  EXPECT_NE(info.out.find("Number of Files: 8 \t"), std::string::npos) << info.out;

  ASSERT_EQ(Run({"extract", "two.big", "out"}).exitCode, 0);
  const std::map<std::string, std::string> tree = ReadTree(Path("out"));
  // Files of both TOCs lie directly below "out". The "maps" in the path below is the folder
  // extra/Maps in lower case, not the alias, which would otherwise have put notes.txt there too.
  EXPECT_EQ(tree.size(), SourceFiles().size() + 2);
  EXPECT_EQ(tree.at("maps/island.map"), "island");
  EXPECT_EQ(tree.at("notes.txt"), "notes");
}

// The two files hold 5 + 4 = 9 bytes, so both sizes show as 0kb. A ratio taken from those figures
// would divide zero by zero; the expected 1.0 is 9 / 9.
TEST_F(CliFixture, StatisticsOfAnArchiveStoringLessThanAKilobyte) {
  m_work.Write("small/a.txt", "alpha");
  m_work.Write("small/b.txt", "beta");
  ASSERT_EQ(Run({"init", "small.arciv", "--name", "Small", "--toc", "S", "S", "small"}).exitCode, 0);
  ASSERT_EQ(Run({"build", "small.arciv", "-o", "small.big"}).exitCode, 0);
  const CliResult info = Run({"info", "small.big"});
  EXPECT_EQ(info.out,
            "small.big\nNumber of Files: 2 \t Archive Size: 0kb \t Compressed Size: 0kb\nCompression Ratio: 1.0:1\n");
}

// Each project fails at a different point: no TOC to build, an incomplete table, text that doesn't
// parse, and text that parses but fails when it runs. The last two share one message.
TEST_F(CliFixture, ProjectsThatCannotBeBuiltFailWithTheReasonAndKeepDiagnosticsInTheLog) {
  const std::string details = " (details in " + ShownWarningsLog() + ")";
  const std::vector<std::pair<std::string, std::string>> projects = {
      {"Archive = { ArchiveHeader = { ArchiveName = \"E\" }, TOCList = { } }\n", "has no Table of Contents"},
      {"Archive = { ArchiveHeader = { } }\n",
       "cannot load the project. Not a project file: it does not set a complete \"Archive\" table" + details},
      {"this is not a project {{{\n", "cannot load the project. Not a project file: its text does not run" + details},
      {"Archive = nil + 1\n", "cannot load the project. Not a project file: its text does not run" + details},
  };
  for (const auto& [text, message] : projects) {
    m_work.Write("odd.arciv", text);
    const CliResult build = Run({"build", "odd.arciv", "-o", "odd.big"});
    EXPECT_EQ(build.exitCode, 1) << text;
    EXPECT_NE(build.err.find(message), std::string::npos) << build.err;
    EXPECT_FALSE(fs::exists(Path("odd.big")));
    // The user sees the short reason without the script's stack trace or a source position; the
    // pattern matches text like "42 parser.c :".
    EXPECT_EQ(build.err.find("traceback"), std::string::npos) << build.err;
    EXPECT_FALSE(std::regex_search(build.err, std::regex("\\d+ \\w+\\.c *:"))) << build.err;
  }
  // The script's own report went to the log.
  EXPECT_NE(WarningsLog().find("LUA"), std::string::npos) << WarningsLog();
  EXPECT_NE(WarningsLog().find("stack traceback"), std::string::npos) << WarningsLog();

  // No script runs for a missing file, so the message is complete in itself and doesn't point to
  // the log.
  const CliResult missing = Run({"build", "none.arciv", "-o", "none.big"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(missing.err, "parcelwright-cli: " + ShownPath(Path("none.arciv")) + ": cannot load the project. No such file.\n");
}

TEST_F(CliFixture, NamesTheFormatCannotHoldAreLeftOutAndTheArchiveStaysReadable) {
  // The folder path is 127 + 1 + 128 = 256 characters, one more than the 255 allowed. Either
  // folder name alone is short enough for common file systems, so the tree can be created.
  const std::string deep = std::string(127, 'a') + "/" + std::string(128, 'b');
  m_work.Write("long/" + deep + "/far.txt", "far");
  m_work.Write("long/near.txt", "near");
  ASSERT_EQ(Run({"init", "long.arciv", "--name", "Long", "--toc", "Data", "Data", "long"}).exitCode, 0);
  const CliResult build = Run({"build", "long.arciv", "-o", "long.big"});
  ASSERT_EQ(build.exitCode, 0) << build.err;
  // The whole of standard error is compared: one warning for the file and one line with the count.
  // The exit code is still 0, and near.txt is the one file the archive holds.
  EXPECT_EQ(build.err, "Warning: File '" + ShownPath(Path("long/" + deep + "/far.txt")) +
                           "' not added: a folder or file name longer than 255 characters.\n"
                           "warning: 1 file of the project left out (see above)\n");
  EXPECT_EQ(Run({"test", "long.big"}).exitCode, 0);
  EXPECT_NE(Run({"list", "long.big"}).out.find("1 file\n"), std::string::npos);

  // A name of 64 to 127 characters (longer than the dialogs allow) is cut to 63.
  std::string project = m_work.Read("long.arciv");
  const size_t name = project.find("\"Long\"");
  ASSERT_NE(name, std::string::npos) << project;
  // Six characters are replaced, the four letters and their two quotes. The name is edited in the
  // project's text because this length can't be entered in the dialogs.
  project.replace(name, 6, "\"" + std::string(100, 'N') + "\"");
  m_work.Write("long.arciv", project);
  ASSERT_EQ(Run({"build", "long.arciv", "-o", "named.big"}).exitCode, 0);
  EXPECT_NE(Run({"list", "named.big"}).out.find("Archive \"" + std::string(63, 'N') + "\", 1 file"),
            std::string::npos);
}

// The number of jobs may change how the work is shared out but not a byte of the result.
TEST_F(CliFixture, RebuildsWithAnyNumberOfJobsOrInFullGiveTheSameArchive) {
  BuildSample();
  const std::string first = ReadWholeFile(Path("sample.big"));
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{"--jobs", "1"}, {"-j", "8"}, {"--full"}, {"--full", "--jobs", "1"}}) {
    // The output is the archive from the first build, so a run without --full finds it current and
    // leaves it alone.
    std::vector<std::string> args = {"build", "sample.arciv", "-o", "sample.big"};
    args.insert(args.end(), options.begin(), options.end());
    const CliResult build = Run(args);
    ASSERT_EQ(build.exitCode, 0) << build.err;
    EXPECT_TRUE(ReadWholeFile(Path("sample.big")) == first) << options.front();
    // Nothing changed: only a full build writes the archive again.
    const bool full = std::find(args.begin(), args.end(), "--full") != args.end();
    // The parentheses pick the message first, and the string object then makes the plus a
    // concatenation.
    EXPECT_EQ(build.out, (full ? "Archive Created Successfully: " : "Archive is up to date: ") + std::string("sample.big\n"))
        << options.front();
  }
  // Zero jobs is refused as a usage error with code 2, which keeps it apart from the 1 of a failed
  // build.
  EXPECT_EQ(Run({"build", "sample.arciv", "-o", "sample.big", "--jobs", "0"}).exitCode, 2);
}

TEST_F(CliFixture, ExtractionRestoresTimesAndNamesADamagedFileWhileTheOthersComeOut) {
  BuildSample({"SOURCE_DATE_EPOCH=1700000000"});
  // Gives an extracted file's time in seconds since 1970. The file clock may count from another
  // epoch, so the file clock's own value for 1970 is subtracted first.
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
  // The .wav file is stored uncompressed, so its 2048 equal bytes stand in the archive as they are
  // and can be searched for.
  const size_t sound = bytes.find(std::string(2048, '\x01'));
  ASSERT_NE(sound, std::string::npos);
  bytes[sound + 1000] = '\x02';
  m_work.Write("bad.big", bytes);
  // Files left from the first extraction could otherwise pass for files that this one wrote.
  fs::remove_all(Path("out"));
  const CliResult extract = Run({"extract", "bad.big", "out"});
  EXPECT_EQ(extract.exitCode, 1);
  EXPECT_NE(extract.err.find("File CRC mismatch 'boom.wav'"), std::string::npos) << extract.err;
  std::map<std::string, std::string> expected;
  for (const auto& [relative, content] : SourceFiles()) expected[Lower(relative)] = content;
  // Left as found, for inspection.
  expected["sound/boom.wav"][1000] = '\x02';
  // The five undamaged files must be complete, and the damaged one must be there with its changed
  // byte at position 1000, although the command failed.
  EXPECT_EQ(ReadTree(Path("out")), expected);
}
