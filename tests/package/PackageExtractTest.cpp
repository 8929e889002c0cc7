/*
 * Packs small packages into temporary folders, extracts them and checks the files on disk, the
 * progress reports and the outcome of the call. A test builds a package with the fixture, opens it
 * through Read and runs it through Extract, which turns a return value or a PIException into text
 * so that both kinds of failure compare alike. Progress travels through Record into a ProgressLog.
 * Records come back in reverse, so the last file packed is the first extracted.
 */
#include "host/FileSystem.h"
#include "package/PIException.h"
#include "package/PIPackage.h"
#include "host/WideText.h"

#include "PackageFixture.h"
#include "support/FileSizeLimit.h"
#include "support/TempFolder.h"
#include "support/SystemSkips.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace PackerInternalInfo;

namespace {

struct ProgressLog {
  std::vector<std::pair<std::u16string, uint32_t>> reports;
  std::u16string stopAt;  // a report for this path throws
};

// Logs the report before comparing the path, so the report that throws is in the log too. The cast
// holds only if the user pointer given to SetProgressCallback is a ProgressLog that is still
// alive.
void Record(const std::u16string& displayPath, uint32_t copied, uint32_t, void* user) {
  auto* log = static_cast<ProgressLog*>(user);
  log->reports.emplace_back(displayPath, copied);
  if (displayPath == log->stopAt) throw PIException("stop");
}

// A failed ReadTOC is noted with EXPECT_TRUE because ASSERT_TRUE can't be used in a function that
// returns a value; the test then goes on with whatever the reader holds.
PIPackage Read(const std::string& package) {
  PIPackage reader(PIPackage::Role_Reader);
  EXPECT_TRUE(reader.ReadTOC(W(package), u""));
  return reader;
}

// Text of the PIException that ExtractFiles throws, or "returned true/false".
std::string Extract(PIPackage& reader, const std::string& destination) {
  try {
    return reader.ExtractFiles(W(destination)) ? "returned true" : "returned false";
  } catch (const PIException& e) {
    return e.what();
  }
}

}  // namespace

TEST(PackageExtract, RoundTripCreatesNestedDestinationAndReportsDisplayPaths) {
  TempFolder temp;
  const std::string art = PatternBytes(70000);
  const std::string package = PackStub(temp, {{"data\\art", "a.txt", art}, {"", "b.bin", "bee"}});
  PIPackage reader = Read(package);
  ProgressLog log;
  reader.SetProgressCallback(Record, 65536, &log);
  const std::string before = host::CurrentFolder();

  EXPECT_EQ(Extract(reader, temp / "New/Mod"), "returned true");
  EXPECT_EQ(temp.Read("New/Mod/data/art/a.txt"), art);
  EXPECT_EQ(temp.Read("New/Mod/b.bin"), "bee");
  EXPECT_EQ(host::CurrentFolder(), before);
  // b.bin comes first because the records are read back in reverse. Paths are reported with the
  // package's backslash whatever the host, and counts are running totals within one file.
  const decltype(log.reports) expected = {{u"b.bin", 3}, {u"data\\art\\a.txt", 65536}, {u"data\\art\\a.txt", 70000}};
  EXPECT_EQ(log.reports, expected);

  EXPECT_EQ(Extract(reader, temp / "New/Mod"), "returned true") << "a package extracts any number of times";
}

TEST(PackageExtract, OneReportPerIntervalAndOneForTheRest) {
  struct Case {
    uint32_t size;
    uint32_t interval;
    std::vector<uint32_t> reports;
  };
  // The interval is rounded down to whole chunks of 65536 bytes, but never below one chunk. 131072
  // + 5 becomes 131072, so 200000 bytes give a report there and one at the end. A size that is an
  // exact multiple, such as 65536, gets no second report for an empty rest.
  const Case cases[] = {
      {1, 65536, {1}},
      {65536, 65536, {65536}},
      {65537, 65536, {65536, 65537}},
      {200000, 65536, {65536, 131072, 196608, 200000}},
      {200000, 131072 + 5, {131072, 200000}},
      {65537, 1000, {65536, 65537}},  // a smaller interval counts as one chunk
  };
  for (const Case& c : cases) {
    TempFolder temp;
    PIPackage reader = Read(PackStub(temp, {{"", "f", PatternBytes(c.size)}}));
    ProgressLog log;
    reader.SetProgressCallback(Record, c.interval, &log);
    EXPECT_EQ(Extract(reader, temp / "out"), "returned true");
    std::vector<uint32_t> counts;
    for (const auto& report : log.reports) counts.push_back(report.second);
    EXPECT_EQ(counts, c.reports) << c.size << " bytes, interval " << c.interval;
    EXPECT_EQ(temp.Read("out/f"), PatternBytes(c.size));
  }
}

TEST(PackageExtract, ReadOnlyFileInTheWayIsReplaced) {
  TempFolder temp;
  PIPackage reader = Read(PackStub(temp, {{"sub", "a.txt", "new content"}}));
  const std::string existing = temp.Write("out/sub/a.txt", "old");
  ASSERT_TRUE(host::SetWritable(existing, false));
  EXPECT_EQ(Extract(reader, temp / "out"), "returned true");
  EXPECT_EQ(ReadWholeFile(existing), "new content");
  EXPECT_NE(host::StatusOf(existing) & host::FileStatus_Writable, 0u);
}

TEST(PackageExtract, ThrowingCallbackEndsExtractionAfterTheFirstFile) {
  TempFolder temp;
  const std::string first = PatternBytes(70000, 1);
  // Records come back reversed: "first" is extracted first.
  PIPackage reader = Read(PackStub(temp, {{"", "second", PatternBytes(70000, 2)}, {"", "first", first}}));
  temp.Write("out/second", "an earlier second");
  ProgressLog log;
  // The first report for "second" comes at 65536 of its 70000 bytes, so the exception strikes in
  // the middle of the copy, after "first" is complete.
  log.stopAt = u"second";
  reader.SetProgressCallback(Record, 65536, &log);
  const std::string before = host::CurrentFolder();
  EXPECT_EQ(Extract(reader, temp / "out"), "stop");
  EXPECT_EQ(temp.Read("out/first"), first);
  EXPECT_EQ(temp.Read("out/second"), "an earlier second") << "an unfinished file never takes the name";
  EXPECT_EQ(host::ListFolder(temp / "out").size(), 2u) << "and leaves nothing beside it";
  EXPECT_EQ(host::CurrentFolder(), before) << "the current folder is restored when an exception leaves";
}

TEST(PackageExtract, DestinationProblems) {
  TempFolder temp;
  PIPackage reader = Read(PackStub(temp, {{"", "a", "x"}}));
  temp.Write("file", "not a folder");
  const std::string barred = temp / "a|b";
  const std::string underFile = temp / "file/sub";
  // The temporary path, one separator and the x's add up to 260 characters, the longest
  // destination accepted. The limit is on the destination alone: the file "/a" below it has a path
  // of 262 characters and is still written.
  const std::string longest = temp / std::string(260 - temp.Path().size() - 1, 'x');
  const std::string tooLong = longest + "y";
  EXPECT_EQ(Extract(reader, barred), "Invalid destination path name: " + barred);
  EXPECT_EQ(Extract(reader, tooLong), "returned false");
  EXPECT_EQ(Extract(reader, underFile), "Failed to open or create " + underFile);
  EXPECT_EQ(Extract(reader, longest), "returned true");
  EXPECT_EQ(ReadWholeFile(longest + "/a"), "x");

  PIPackage empty = Read(PackStub(temp, {}, "empty"));
  EXPECT_EQ(Extract(empty, temp / "out"), "Nothing to extract");
  PIPackage unread(PIPackage::Role_Reader);
  EXPECT_EQ(Extract(unread, temp / "out"), "returned false");
  PIPackage writer(PIPackage::Role_Writer);
  EXPECT_EQ(Extract(writer, temp / "out"), "returned false");
}

TEST(PackageExtract, PackageWithOnlyTheInfoFile) {
  TempFolder temp;
  const std::string package = temp.Write("setup", kStub);
  PIPackage writer(PIPackage::Role_Writer);
  // With no file records at all, the info file must still count as something to extract, and its
  // five bytes are the whole total.
  writer.SetInfoFile(true, false, u"Read me", u"", u"readme.txt", u"docs", W(temp.Write("src/readme", "hello")));
  ASSERT_TRUE(writer.PackFiles(W(package), u""));
  PIPackage reader = Read(package);
  EXPECT_EQ(reader.TotalSize(), 5u);
  EXPECT_EQ(Extract(reader, temp / "out"), "returned true");
  EXPECT_EQ(temp.Read("out/docs/readme.txt"), "hello");
}

TEST(PackageExtract, FullDiskFailsTheFileKeepsTheEarlierOneAndGoesOn) {
  SKIP_ON_WINDOWS(kNoFileSizeLimit);
  TempFolder temp;
  // Records come back reversed: big.bin is extracted first.
  PIPackage reader = Read(PackStub(temp, {{"", "small.txt", "fits"}, {"", "big.bin", PatternBytes(200000)}}));
  temp.Write("out/big.bin", "the good file of an earlier install");
  std::string result;
  {
    // The block keeps the limit to the extraction alone. big.bin passes 100000 bytes midway and
    // fails, yet small.txt is still written afterwards, so the exception has to be held back until
    // the remaining records are done.
    FileSizeLimit limit(100000);
    result = Extract(reader, temp / "out");
  }
  EXPECT_EQ(result, "Failed to extract big.bin");
  EXPECT_EQ(temp.Read("out/big.bin"), "the good file of an earlier install");
  EXPECT_EQ(temp.Read("out/small.txt"), "fits");
  EXPECT_EQ(host::ListFolder(temp / "out").size(), 2u);
}

TEST(PackageExtract, RecordsThatWouldLeaveTheDestinationAreRefused) {
  TempFolder temp;
  const std::string root = temp.MakeFolder("root");
  const std::string destination = temp / "root/dest";
  // Each record is followed in the TOC by ok.txt, which is therefore extracted first. Names may
  // not be dot entries or contain separators, folders may not climb out or be absolute, and a
  // record of no bytes is refused here although ReadTOC accepts it.
  const RawFile hostile[] = {
      {u"", u"..", "x"},
      {u"", u".", "x"},
      {u"", u"sub\\evil", "x"},
      {u"", u"sub/evil", "x"},
      {u"..\\", u"evil", "x"},
      {u"a\\..\\..\\", u"evil", "x"},
      {u"x.y\\..\\..\\", u"evil", "x"},
      {W(root + "/"), u"evil", "x"},
      {u"C:\\", u"evil", "x"},
      {u"", u"zero", ""},
#ifdef _WIN32
      // The stream of a file "evil", and a share's root.
      {u"", u"evil:stream", "x"},
      {u"\\\\server\\share\\", u"evil", "x"},
#endif
  };
  for (const RawFile& file : hostile) {
    // This folder has to exist, or "sub/evil" could fail merely for want of it and hide a missing
    // check on the name.
    temp.MakeFolder("root/dest/sub");
    const std::string package = WriteRawPackage(temp / "setup", {file, {u"", u"ok.txt", "fine"}});
    PIPackage reader = Read(package);
    EXPECT_EQ(Extract(reader, destination), "Failed to extract " + host::ToNarrow(file.name))
        << host::ToNarrow(file.folder + file.name);
    EXPECT_EQ(temp.Read("root/dest/ok.txt"), "fine") << "files before the refused one stay";
    EXPECT_FALSE(host::PathExists(root + "/evil"));
    EXPECT_FALSE(host::PathExists(temp / "evil"));
    EXPECT_FALSE(host::PathExists(destination + "/sub/evil"));
    EXPECT_FALSE(host::PathExists(destination + "/evil"));
  }
}

TEST(PackageExtract, ScriptsProgramsAndTheShortcutTargetBecomeExecutable) {
  SKIP_ON_WINDOWS("Windows has no execute bits: it runs files by their extension");
  struct Case {
    const char* name;
    std::string content;
    mode_t mode;  // with the umask 027
  };
  // The first bytes or the shortcut decide, not the extension: "#!" and the full four-byte ELF
  // mark count, a part of either does not. The umask turns 0777 into 0750 and 0666 into 0640. The
  // literals are split after \x7f because E is a hex digit and would be read into the escape.
  const Case cases[] = {
      {"run.sh", "#!/bin/sh\n", 0750},
      {"game", std::string("\x7f" "ELF\2\1\1", 7), 0750},
      {"start", "plain text, but the shortcut starts it", 0750},
      {"readme.txt", "#not a script", 0640},
      {"elf.txt", "\x7f" "EL", 0640},
      {"x", "#", 0640},
  };
  TempFolder temp;
  std::vector<SourceFile> files;
  for (const Case& c : cases) files.push_back({"bin", c.name, c.content});
  const std::string package = PackStub(temp, files, "setup", [](PIPackage& writer) {
    writer.SetShortcut(true, u"start", u"bin", u"Start.desktop", u"", u"");
  });
  PIPackage reader = Read(package);
  const mode_t previous = ::umask(027);
  EXPECT_EQ(Extract(reader, temp / "out"), "returned true");
  ::umask(previous);
  for (const Case& c : cases) {
    struct stat info {};
    ASSERT_EQ(::stat((temp / "out/bin/" + c.name).c_str(), &info), 0) << c.name;
    EXPECT_EQ(info.st_mode & 0777, c.mode) << c.name;
  }
}
