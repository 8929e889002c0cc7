/*
 * Tests that an archive can be turned into a folder of files plus a project, and that building
 * this project gives the archive back. Build or ArchiveImage makes an archive, RunUnbuild extracts
 * it and writes the project, and RoundTrip loads that project from disk and builds it again.
 * Archives made by Build must come back byte for byte, while those composed by ArchiveImage are
 * compared through Describe. Build, RunUnbuild and RoundTrip return an empty string on success and
 * a message otherwise, so a failed assertion shows the reason.
 */
#include "project/Unbuild.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "filesystem/Archive.h"
#include "filesystem/ArchiveBuilder.h"
#include "filesystem/ArchiveExtraction.h"
#include "filesystem/ArchiveFileReader.h"
#include "filesystem/ArchiveImage.h"
#include "host/HostPath.h"
#include "host/WideText.h"
#include "project/FeedWriter.h"
#include "project/ProjectFileFixture.h"
#include "project/ProjectTreeDump.h"
#include "support/PathText.h"

namespace {

namespace fs = std::filesystem;

// Takes seconds since 1970. The epoch of file_clock differs between standard libraries, so the
// time is converted from the system clock instead of being counted in file_clock directly.
void SetTime(const std::string& path, int64_t seconds) {
  fs::last_write_time(NativePath(path), std::chrono::file_clock::from_sys(std::chrono::sys_seconds{std::chrono::seconds{seconds}}));
}

// The stream is a temporary that closes at the end of the statement, so the file is complete when
// this returns. Binary mode keeps Windows from turning line feeds into two bytes.
void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(NativePath(path), std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
}

// Builds the project into path as the build command does; the writer's last text on failure.
std::string Build(const ArchiveMemImage& image, const std::string& path) {
  ArchiveBuilder builder(path, WriterArchiveName(host::ToWide(image.GetArchiveName())));
  if (!FeedWriter(image, builder)) return "the writer refused the project";
  bool success = false;
  float progress = 0;
  std::string text;
  // The steps do the work, so the body is empty. The result in success is read once BuildStep has
  // returned false, and text then holds what was last reported.
  while (builder.BuildStep(success, progress, text)) {
  }
  return success ? std::string() : "build failed: " + text;
}

// "first+count" of an iterator range; end iterators have no index of their own.
template <class Iterator>
std::string Range(Iterator begin, const Iterator& end) {
  // This test has to come before GetIndex. A range over entries 3, 4 and 5 gives "3+3", an empty
  // one "none".
  if (begin == end) return "none";
  const std::string first = std::to_string(begin.GetIndex());
  size_t count = 0;
  for (; begin != end; ++begin) ++count;
  return first + "+" + std::to_string(count);
}

// What a reader sees of an archive apart from where each file's data lies and how it
// was deflated: the name, every table entry, and each file's length, CRC, time and
// storage type, with its contents checked against the CRC.
std::string Describe(const std::string& path) {
  const std::unique_ptr<Archive> archive = OpenArchive(path);
  if (!archive) return "not an archive";
  const ArchiveHeader& header = archive->GetHeader();
  std::string text = host::ToNarrow(std::u16string_view(header.ArchiveName)) + "\n";
  // The ranges tie the tables together: a folder or file that moved to another index changes these
  // lines even if its name and contents stayed the same.
  for (TOCIterator toc = archive->TOC_begin(); toc != archive->TOC_end(); ++toc) {
    text += std::string("toc ") + toc.GetName() + " | " + toc.GetAlias() + " " +
            Range(toc.Folder_begin(), toc.Folder_end()) + " " + Range(toc.File_begin(), toc.File_end()) + "\n";
  }
  ArchiveFileReader reader(*archive);
  for (FolderIterator folder = archive->Folder_begin(); folder != archive->Folder_end(); ++folder) {
    text += std::string("folder '") + folder.GetName() + "' " + Range(folder.Folder_begin(), folder.Folder_end()) +
            " " + Range(folder.File_begin(), folder.File_end()) + "\n";
    for (FileIterator file = folder.File_begin(); file != folder.File_end(); ++file) {
      // The callback throws the bytes away, as Read is wanted for its verdict. It has to run
      // before the next statement, which takes the CRC and time of this file from the reader's
      // data header.
      const bool sound = reader.Read(file, [](const uint8_t*, size_t) { return true; }) == ArchiveFileReader::Read_Ok;
      text += "  " + std::to_string(file.GetIndex()) + " " + file.GetName() + " ct " +
              std::to_string(file.GetCompressionType()) + " length " + std::to_string(file.GetFileSize()) + " crc " +
              std::to_string(reader.GetDataHeader().CRC) + " time " +
              std::to_string(reader.GetDataHeader().ModificationTime) + (sound ? "" : " DAMAGED") + "\n";
    }
  }
  return text;
}

// Adds the whole way from an archive to a project and back to the project fixture. RunUnbuild
// leaves the project's path in m_projectPath, where RoundTrip picks it up, so the path belongs to
// the latest run.
class UnbuildTest : public ProjectFileFixture {
 protected:
  // Extracts every file as the unbuild command does and writes the project. Empty
  // when all went well, else the extraction's errors or the write's problem.
  std::string RunUnbuild(const std::string& archivePath, const std::string& destination) {
    // Declared before the unbuild and the extraction, which are both constructed from it, so that
    // it is destroyed after them.
    const std::unique_ptr<Archive> archive = OpenArchive(archivePath);
    if (!archive) return "the archive does not open";
    const Unbuild unbuild(*archive, destination);
    m_projectPath = unbuild.GetProjectPath();
    ArchiveExtraction extraction(*archive, destination);
    // Has to happen before the first Step, so that the settings hold for every file.
    unbuild.Configure(extraction);
    std::string errors;
    // A failed or damaged file does not end the loop. The errors are gathered, one per line, until
    // the extraction reports that it is finished.
    for (ArchiveExtraction::StepResult result; (result = extraction.Step()) != ArchiveExtraction::Step_Finished;) {
      if (result == ArchiveExtraction::Step_Failed || result == ArchiveExtraction::Step_Damaged)
        errors += extraction.GetErrorText() + "\n";
    }
    // With any file missing or damaged the project is not written at all.
    if (!errors.empty()) return errors;
    std::string problem;
    return unbuild.WriteProject(problem) ? std::string() : "not written: " + problem;
  }

  // Unbuilds the archive into folder "unbuilt" and builds the project it wrote into
  // "rebuilt.big"; empty when both went well.
  std::string RoundTrip(const std::string& archivePath) {
    if (std::string error = RunUnbuild(archivePath, m_folder / "unbuilt"); !error.empty()) return error;
    ArchiveMemImage project;
    // Loading from disk makes the written project file part of the test. Building from the image
    // inside Unbuild would pass even if something were lost in writing or reading it.
    if (!ProjectFileIO::LoadProjectFile(project, m_projectPath)) return "the project does not load";
    return Build(project, m_folder / "rebuilt.big");
  }

  std::string m_projectPath;
};

// One file to write and add. The field toc is an index into the tocs of the same RoundTripCase,
// and a storage left at its default leaves the choice to the rules.
struct SourceFile {
  size_t toc;
  std::string path;  // below the TOC's root, '/' separated, in the case it is written
  std::string content;
  int32_t storage = ProjectFile::kStorageByRules;
};

struct SourceTOC {
  std::string name;
  std::string alias;
  std::string root;  // below the test's "src" folder; TOCs may share one
};

// One archive to build, unbuild and rebuild. GoogleTest takes the label into the test's name, so
// it must be unique and made of letters and digits, without spaces.
struct RoundTripCase {
  std::string label;
  std::string archiveName;
  std::vector<SourceTOC> tocs;
  std::vector<SourceFile> files;  // in the order they are added: the order of the archive's data
};

// GoogleTest calls this to show the parameter, which otherwise appears as a dump of the object's
// bytes.
void PrintTo(const RoundTripCase& roundTrip, std::ostream* out) { *out << roundTrip.label; }

// Not compressible to a pattern, so that deflaters differ in what they make of it.
std::string Text(size_t size, unsigned seed) {
  std::string text;
  // The string has 27 characters, so the index from 0 to 26 stays inside it. The unsigned
  // arithmetic wraps around, and the same size and seed give the same text again, which cases that
  // name one file twice rely on.
  for (uint32_t x = seed * 2654435761u + 1; text.size() < size; x = x * 1103515245u + 12345u)
    text += "lorem ipsum dolor sit amet "[(x >> 16) % 27];
  return text;
}

// The cases cover the storage types with and without overrides, files of several TOCs mixed in the
// data, two TOCs over one root along with one that has no files, and names outside ASCII.
const RoundTripCase kRoundTrips[] = {
    {"EveryStorageTypeAndEmptyFiles",
     "Storage",
     {{"Data", "Data", "data"}},
     {{0, "readme.txt", "tiny"},
      {0, "notes.txt", Text(3000, 1)},
      {0, "scripts/ai.lua", Text(5000, 2)},
      {0, "scripts/empty.lua", "", FCT_BufferCompress},
      {0, "empty.txt", ""},
      {0, "stored.txt", Text(2000, 3), FCT_Store},
      {0, "buffer.dat", Text(16384, 4), FCT_BufferCompress},
      {0, "stream.lua", Text(40000, 5), FCT_StreamCompress},
      // Longer than what is deflated whole, so streamed through the other deflater.
      {0, "maps/huge.map", Text(4 * 1024 * 1024 + 3, 6)}}},
    {"SeveralTOCsAddedOutOfOrder",
     "Mod",
     {{"Data", "Data", "data"}, {"Locale", "Loc", "locale"}, {"Sound", "Data", "sound"}},
     {{0, "z.txt", Text(500, 7)},
      {2, "boom.wav", Text(800, 8)},
      {0, "b/deep/er/x.txt", Text(300, 9)},
      {0, "a.txt", Text(400, 10)},
      {1, "english/words.ucs", Text(900, 11)},
      {0, "a/y.txt", "y"},
      {0, "b/w.txt", Text(200, 12)},
      {1, "french/mots.ucs", Text(950, 13)}}},
    {"TwoTOCsOverOneRootAndATOCWithoutFiles",
     "Shared",
     {{"Art", "Data", "shared"}, {"Scripts", "Data", "shared"}, {"Nothing", "Data", "nothing"}},
     {{0, "art/grass.tga", Text(6000, 14)},
      {1, "scripts/ai.lua", Text(7000, 15)},
      {0, "readme.txt", Text(120, 16)},
      {1, "readme.txt", Text(120, 16)},
      {1, "art/grass.tga", Text(6000, 14), FCT_Store}}},
    {"UnicodeNamesAndPerFileOverrides",
     "Île Déserte – Ünïcode",
     {{"Données", "Dönnees", "données"}},
     {{0, "Ünïcode/naïve café.txt", Text(700, 17), FCT_Store},
      {0, "日本語/テキスト.lua", Text(800, 18), FCT_StreamCompress},
      {0, "Ünïcode/Ärger.LUA", Text(900, 19)},
      {0, "straße.wav", Text(1000, 20), FCT_BufferCompress}}},
};

class UnbuildRoundTripTest : public UnbuildTest, public testing::WithParamInterface<RoundTripCase> {};

// Builds an archive from files on disk, sends it through RoundTrip and compares the two archives.
// Since the project has to carry names, order, storage types and times, a loss in any of them
// shows as a difference in the bytes.
TEST_P(UnbuildRoundTripTest, RebuildsTheArchiveByteForByte) {
  const RoundTripCase& roundTrip = GetParam();
  ArchiveMemImage image;
  image.SetArchiveName(roundTrip.archiveName);
  for (const SourceTOC& toc : roundTrip.tocs)
    ASSERT_TRUE(image.CreateTOC(toc.name, toc.alias, m_folder.MakeFolder("src/" + toc.root), m_prompt));
  // Times far from now: an extraction that did not restore them could not rebuild the archive.
  int64_t time = 1000000000;
  for (const SourceFile& file : roundTrip.files) {
    // TOCs with a common root share the files below it. In the third case src/shared/readme.txt is
    // written twice, so both entries must give the same text, or the second would change the file
    // of the first.
    const std::string path = m_folder.Write("src/" + roundTrip.tocs[file.toc].root + "/" + file.path, file.content);
    // Every file gets its own time, 1000003607 for the first and 1000007214 for the second, so
    // that a time restored to the wrong file is noticed too.
    SetTime(path, time += 3607);
    ASSERT_EQ(image.AddProjectFile(file.toc, path), ArchiveMemImage::AddFile_Added) << path;
    // AddProjectFile takes no storage type, so the file just added is looked up by its path and
    // given one. Searching this TOC alone lets art/grass.tga be stored in one TOC and follow the
    // rules in the other.
    image.GetTOC(file.toc)->m_rootFolder.ForEachFile([&](ProjectFile& added) {
      if (added.m_path == path) added.m_storage = file.storage;
    });
  }
  const std::string original = m_folder / "original.big";
  ASSERT_EQ(Build(image, original), "");

  ASSERT_EQ(RoundTrip(original), "");
  const std::string rebuilt = ReadWholeFile(m_folder / "rebuilt.big");
  // Two empty strings would compare equal below, so the rebuilt archive must also hold something.
  EXPECT_FALSE(rebuilt.empty());
  // Compared with == inside EXPECT_TRUE because EXPECT_EQ would print megabytes of binary data.
  // The two descriptions show where the archives differ.
  EXPECT_TRUE(rebuilt == ReadWholeFile(original)) << Describe(original) << "\n----\n" << Describe(m_folder / "rebuilt.big");
}

INSTANTIATE_TEST_SUITE_P(Archives, UnbuildRoundTripTest, testing::ValuesIn(kRoundTrips),
                         [](const testing::TestParamInfo<RoundTripCase>& info) { return info.param.label; });

TEST_F(UnbuildTest, TheProjectHoldsEveryFileWithItsStorageTypeInTheOrderOfTheData) {
  const std::vector<ImageTOC> tocs = {
      {"Data",
       "Game",
       {{"art\\b.tga", Text(100, 1), FCT_StreamCompress, 11},
        {"readme.txt", "r", FCT_Store, 12},
        {"scripts\\ai.lua", Text(300, 2), FCT_BufferCompress, 13},
        {"art\\a.tga", "", FCT_StreamCompress, 14}}},
      {"Data", "Other", {{"readme.txt", "other", FCT_Store, 15}}},
  };
  const std::string archivePath = m_folder / "game.big";
  WriteBytes(archivePath, ArchiveImage::Compose(tocs, u"Game Data").bytes);
  const std::unique_ptr<Archive> archive = OpenArchive(archivePath);
  ASSERT_TRUE(archive);
  const std::string destination = m_folder / "out";
  // Nothing is extracted in this test, so the names, sizes and storage types checked below have to
  // come from the archive itself.
  const Unbuild unbuild(*archive, destination);

  // The project is named after the archive's file, game.big, and not after the name stored inside
  // it, "Game Data".
  EXPECT_EQ(unbuild.GetProjectPath(), destination + HostForm("/game.arciv"));
  EXPECT_EQ(unbuild.GetTOCFolders(), (std::vector<std::string>{"Data", "Data (2)"}));
  const ArchiveMemImage& image = unbuild.GetImage();
  EXPECT_EQ(image.GetArchiveName(), "Game Data");
  ASSERT_EQ(image.GetTOCCount(), 2u);
  const ProjectTOC& data = *image.GetTOC(0);
  EXPECT_EQ(data.m_name, "Data");
  EXPECT_EQ(data.m_alias, "Game");
  EXPECT_EQ(data.m_rootPath, destination + HostForm("/Data/"));
  // The default rules are there although each file has a storage type of its own, so they can
  // serve files added to the project later.
  EXPECT_EQ(data.m_storageRules, StorageRule::DefaultRules());
  // Folders come in the order of their first file; every file has its own storage type.
  EXPECT_EQ(DumpTree(data.m_rootFolder), "readme.txt art/{b.tga a.tga} scripts/{ai.lua}");
  std::vector<std::string> files;
  data.m_rootFolder.ForEachFile([&](const ProjectFile& file) {
    files.push_back(file.m_name + " " + std::to_string(file.m_storage) + " " + std::to_string(file.m_size));
  });
  // The numbers are storage type and length. The empty a.tga keeps type 1, the FCT_StreamCompress
  // it has in the archive.
  EXPECT_EQ(files, (std::vector<std::string>{"readme.txt 0 1", "b.tga 1 100", "a.tga 1 0", "ai.lua 2 300"}));
  EXPECT_EQ(image.GetTOC(1)->m_rootPath, destination + HostForm("/Data (2)/"));
  EXPECT_EQ(DumpTree(image.GetTOC(1)->m_rootFolder), "readme.txt");
}

// Files of a folder that lie apart in the data, and streams another deflater made:
// the project cannot keep that order or those bytes, but everything a reader sees.
TEST_F(UnbuildTest, AnArchiveMadeElsewhereComesBackWithTheSameTablesAndContents) {
  // In the data readme.txt lies between art\b.tga and art\a.tga, which a project listing its files
  // folder by folder cannot express.
  const std::vector<ImageTOC> tocs = {
      {"Data",
       "Game",
       {{"art\\b.tga", Text(20000, 1), FCT_StreamCompress, 1500000000},
        {"readme.txt", Text(50, 2), FCT_Store, 1500000100},
        {"art\\a.tga", Text(30000, 3), FCT_BufferCompress, 1500000200},
        {"empty.lua", "", FCT_BufferCompress, 1500000300},
        {"art\\sub\\c.tga", Text(9000, 4), FCT_StreamCompress, 1500000400}}},
      {"Locale", "Loc", {{"english.ucs", Text(12000, 5), FCT_StreamCompress, 1500000500}}},
  };
  const std::string original = m_folder / "game.big";
  WriteBytes(original, ArchiveImage::Compose(tocs, u"Elsewhere").bytes);
  ASSERT_EQ(RoundTrip(original), "");
  const std::string rebuilt = m_folder / "rebuilt.big";
  EXPECT_EQ(Describe(rebuilt), Describe(original));
  // Two archives with the same damage would have equal descriptions, so this makes sure that the
  // files can be read at all.
  EXPECT_EQ(Describe(original).find("DAMAGED"), std::string::npos);
  // The rebuilt archive holds its own deflate streams, in its own order.
  EXPECT_NE(ReadWholeFile(rebuilt), ReadWholeFile(original));
}

TEST_F(UnbuildTest, TOCsWhoseNamesClashOrCannotBeFolderNamesGetFoldersOfTheirOwn) {
  // Each x.txt holds the position of its TOC, counted from 1, so that a file landing in the wrong
  // folder is noticed.
  const std::vector<ImageTOC> tocs = {
      {"Data", "A", {{"x.txt", "1"}}},    {"data", "B", {{"x.txt", "2"}}},  {"a/b:c*", "C", {{"x.txt", "3"}}},
      {"mod.arciv", "D", {{"x.txt", "4"}}}, {"..", "E", {{"x.txt", "5"}}},   {"Data", "F", {{"x.txt", "6"}}},
      {"con", "G", {{"x.txt", "7"}}},       {"Nul .txt", "H", {{"x.txt", "8"}}}, {"COM1", "I", {{"x.txt", "9"}}},
      {"lpt9.a.b", "J", {{"x.txt", "10"}}}, {"CONSOLE", "K", {{"x.txt", "11"}}}, {"COM0", "L", {{"x.txt", "12"}}},
  };
  const std::string original = m_folder / "mod.big";
  WriteBytes(original, ArchiveImage::Compose(tocs).bytes);
  ASSERT_EQ(RoundTrip(original), "");
  const std::string out = m_folder / "unbuilt";
  // Clashes are found without regard to case, so "data" becomes "data (2)" and the next "Data"
  // takes 3. The project file mod.arciv already claims its name in the destination. Characters
  // that cannot stand in a folder name turn into underscores, as do the dots of "..". Windows
  // device names get an underscore in front, even with an extension, while CONSOLE and COM0 are no
  // device names and stay.
  const std::vector<std::string> folders = {"Data",      "data (2)",  "a_b_c_",  "mod.arciv (2)", "__",      "Data (3)",
                                           "_con",      "_Nul .txt", "_COM1",   "_lpt9.a.b",     "CONSOLE", "COM0"};
  for (size_t i = 0; i < folders.size(); ++i) EXPECT_EQ(ReadWholeFile(out + "/" + folders[i] + "/x.txt"), std::to_string(i + 1));
  // The changed folder names must not leak into the rebuilt archive, whose TOCs carry their first
  // names again.
  EXPECT_EQ(Describe(m_folder / "rebuilt.big"), Describe(original));
}

// The archive lies at dest/Data/mod.big and holds a mod.big in its TOC Data, so unbuilding into
// dest would write that file over the archive being read. OverwrittenArchive returns the path in
// this case and an empty string for another destination.
TEST_F(UnbuildTest, AnExtractedFileThatWouldReplaceTheArchiveIsNamed) {
  m_folder.Write("src/mod.big", "an archive holding a file of its own name");
  ArchiveMemImage image;
  image.SetArchiveName("Self");
  ASSERT_TRUE(image.CreateTOC("Data", "Data", m_folder / "src", m_prompt));
  ASSERT_EQ(image.AddProjectFile(0, m_folder / "src/mod.big"), ArchiveMemImage::AddFile_Added);
  const std::string archivePath = m_folder / "dest/Data/mod.big";
  m_folder.MakeFolder("dest/Data");
  ASSERT_EQ(Build(image, archivePath), "");
  const std::unique_ptr<Archive> archive = OpenArchive(archivePath);
  ASSERT_TRUE(archive);
  EXPECT_EQ(Unbuild(*archive, m_folder / "dest").OverwrittenArchive(), archivePath);
  EXPECT_EQ(Unbuild(*archive, m_folder / "elsewhere").OverwrittenArchive(), "");
}

TEST_F(UnbuildTest, OnlyAMissingOrEmptyFolderIsUsableAsItIs) {
  EXPECT_EQ(Unbuild::CheckDestination(m_folder / "missing"), Unbuild::Destination_Usable);
  EXPECT_EQ(Unbuild::CheckDestination(m_folder.MakeFolder("empty")), Unbuild::Destination_Usable);
  // A hidden file is enough to make the folder count as not empty.
  m_folder.Write("full/.hidden", "");
  EXPECT_EQ(Unbuild::CheckDestination(m_folder / "full"), Unbuild::Destination_NotEmpty);
  EXPECT_EQ(Unbuild::CheckDestination(m_folder.Write("file", "")), Unbuild::Destination_NotFolder);
}

}  // namespace
