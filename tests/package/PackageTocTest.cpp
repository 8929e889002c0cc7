/*
 * Checks the package's table of contents byte by byte and through the reader's getters, then
 * damages it in many ways. Sound packages come from the writer or WriteRawPackage; damage is made
 * by storing false values in raw records or by overwriting bytes of a finished file. Failures are
 * of two kinds that the tests keep apart: wrong roles, paths and missing files make ReadTOC return
 * false, while bad contents throw a PIException, whose text ReadTocError returns. Positions are
 * counted from the end because the trailer and the TOC are found from there.
 */
#include "package/PIException.h"
#include "package/PIPackage.h"
#include "package/PackageFormat.h"

#include "PackageFixture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

using namespace PackerInternalInfo;

namespace {

std::string Trailer() {
  std::string trailer(kFormatVersion);
  trailer.resize(kFormatVersionSize, '\0');
  return trailer + std::string(kPackageSignature.begin(), kPackageSignature.end());
}

// Overwrites bytes counted back from the end of a file.
void PatchFromEnd(const std::string& path, size_t distance, const std::string& bytes) {
  // The replacement covers as many bytes as it brings, so the file keeps its length and the other
  // fields stay in place. The distance must be at least the length of the new bytes and at most
  // the file's size, or the file would grow or the replace would throw.
  std::string content = ReadWholeFile(path);
  content.replace(content.size() - distance, bytes.size(), bytes);
  std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

// Message of the PIException that ReadTOC throws, or "" when it does not throw.
std::string ReadTocError(PIPackage& package, const std::string& path) {
  // A ReadTOC that quietly returns false also ends in the empty string, so only a message tells
  // which failure it was.
  try {
    package.ReadTOC(W(path), u"");
  } catch (const PIException& e) {
    return e.what();
  }
  return "";
}

// An empty package's TOC: no records, every group absent, empty strings.
constexpr size_t kEmptyTocSize = 44;

}  // namespace

TEST(PackageToc, LayoutIsByteExactAndReadsBack) {
  TempFolder temp;
  const std::string package = temp.Write("setup", kStub);
  const std::string data = temp.Write("a.txt", "AAA");
  const std::string readme = temp.Write("readme.txt", "hi");
  PIPackage writer(PIPackage::Role_Writer);
  writer.SetCaption(u"Cap");
  writer.SetVersion(u"1.0.0");
  writer.SetVersionFile(true, true, u"mod.ver", u"");
  writer.SetInfoFile(true, true, u"Read", u"OK", u"readme.txt", u"", W(readme));
  writer.SetDestination(true, u"Software\\X", u"Path", 0x80000002);
  writer.SetShortcut(true, u"game", u"bin", u"Game.lnk", u"", u"-w");
  ASSERT_TRUE(writer.AddFileRecord(u"a.txt", u"data", W(data)));
  ASSERT_TRUE(writer.PackFiles(W(package), u""));

  const uint32_t dataOffset = kStub.size();
  // Data comes first, in the order files then info file: "AAA" at 21 and "hi" at 24. In the TOC
  // the fields a reader needs first stand last. A flag follows its group's fields, a count follows
  // its string or records, and the caption is the last string before the trailer. The shortcut,
  // for example, is stored from its arguments back to its target name and then its flag, the
  // reverse of SetShortcut's parameters.
  const std::string expected =
      std::string(kStub) + "AAA" + "hi" +
      Le32(dataOffset) + Le32(3) + TocString(u"data\\") + TocString(u"a.txt") + Le32(1) +
      TocString(u"-w") + TocString(u"") + TocString(u"Game.lnk") + TocString(u"bin") + TocString(u"game") + Le32(1) +
      Le32(0x80000002) + TocString(u"Path") + TocString(u"Software\\X") + Le32(1) +
      Le32(dataOffset + 3) + Le32(2) + TocString(u"") + TocString(u"readme.txt") + TocString(u"OK") +
      TocString(u"Read") + Le32(1) + Le32(1) +
      TocString(u"mod.ver") + TocString(u"") + Le32(1) + Le32(1) +
      TocString(u"") + TocString(u"") + TocString(u"1.0.0") + TocString(u"") + TocString(u"Cap") + Trailer();
  EXPECT_EQ(ReadWholeFile(package), expected);

  PIPackage reader(PIPackage::Role_Reader);
  ASSERT_TRUE(reader.ReadTOC(W(package), u""));
  EXPECT_EQ(reader.PackagePath(), W(package));
  EXPECT_EQ(reader.Caption(), u"Cap");
  EXPECT_EQ(reader.Version(), u"1.0.0");
  EXPECT_TRUE(reader.HasVersionFile());
  EXPECT_TRUE(reader.AllowOverwriteNewer());
  EXPECT_EQ(reader.VersionFileName(), u"mod.ver");
  std::u16string text;
  EXPECT_TRUE(reader.GetInfoLabel(text));
  EXPECT_EQ(text, u"Read");
  EXPECT_TRUE(reader.GetAgreementText(text));
  EXPECT_EQ(text, u"OK");
  EXPECT_TRUE(reader.NeedsAgreement());
  EXPECT_EQ(reader.InfoFile().name, u"readme.txt");
  std::u16string destination, value;
  uint32_t root = 0;
  reader.GetDestination(&destination, &value, &root);
  EXPECT_TRUE(reader.UsesRegistry());
  EXPECT_EQ(destination, u"Software\\X");
  EXPECT_EQ(value, u"Path");
  EXPECT_EQ(root, 0x80000002u);
  EXPECT_TRUE(reader.HasShortcut());
  EXPECT_EQ(reader.ShortcutTargetName(), u"game");
  EXPECT_EQ(reader.ShortcutTargetFolder(), u"bin");
  EXPECT_EQ(reader.ShortcutName(), u"Game.lnk");
  EXPECT_EQ(reader.ShortcutArguments(), u"-w");
  ASSERT_EQ(reader.Files().size(), 1u);
  EXPECT_EQ(reader.Files()[0].folder, u"data\\");
  EXPECT_EQ(reader.Files()[0].offset, dataOffset);
  EXPECT_EQ(reader.TotalSize(), 5u);

  char info[8] = {};
  EXPECT_TRUE(reader.GetFirstInfoText(info, sizeof info));
  EXPECT_STREQ(info, "hi");
  // The size counts bytes of text and leaves no room for a terminator: 1 yields the single byte
  // "h", and the zeroed second element is what ends the string for the comparison.
  char first[2] = {};
  EXPECT_TRUE(reader.GetFirstInfoText(first, 1));
  EXPECT_STREQ(first, "h");
  EXPECT_FALSE(reader.GetFirstInfoText(nullptr, 8));
}

TEST(PackageToc, EmptyStringsAreFourZeroBytesAndRefusedGroupsLeaveOnlyTheirFlag) {
  TempFolder temp;
  const std::string package = temp.Write("setup", kStub);
  PIPackage writer(PIPackage::Role_Writer);
  // Each call has one bad argument: an empty name, a barred character in a folder, an info file
  // that isn't on disk, and a wildcard in the shortcut's folder. A refused group is dropped whole,
  // so the agreement given with the missing info file is not required either.
  writer.SetVersionFile(true, false, u"", u"");
  writer.SetVersionFile(true, false, u"mod.ver", u"a|b");
  writer.SetInfoFile(true, true, u"Read", u"OK", u"readme.txt", u"", W(temp / "missing"));
  writer.SetShortcut(true, u"game", u"bin*", u"Game.lnk", u"", u"");
  EXPECT_FALSE(writer.HasVersionFile());
  EXPECT_FALSE(writer.HasInfoFile());
  EXPECT_FALSE(writer.NeedsAgreement());
  EXPECT_FALSE(writer.HasShortcut());
  ASSERT_TRUE(writer.PackFiles(W(package), u""));
  // The 44 zero bytes are eleven fields of four: the file count, four group flags, the destination
  // folder and the five description strings.
  EXPECT_EQ(ReadWholeFile(package), std::string(kStub) + std::string(kEmptyTocSize, '\0') + Trailer());

  PIPackage reader(PIPackage::Role_Reader);
  ASSERT_TRUE(reader.ReadTOC(W(package), u""));
  EXPECT_EQ(reader.TotalSize(), 0u);
  EXPECT_TRUE(reader.Files().empty());
  EXPECT_EQ(reader.GetInfoTextSize(), 0u);
}

TEST(PackageToc, DestinationWithoutRegistryKeepsOnlyTheFolder) {
  TempFolder temp;
  const std::string package = temp.Write("setup", kStub);
  PIPackage writer(PIPackage::Role_Writer);
  writer.SetDestination(false, u"/opt/game", u"Path", 5);
  ASSERT_TRUE(writer.PackFiles(W(package), u""));
  PIPackage reader(PIPackage::Role_Reader);
  ASSERT_TRUE(reader.ReadTOC(W(package), u""));
  // Preset to values the package doesn't hold, to show that GetDestination writes all its outputs
  // and that the value name and root given without the registry were not kept.
  std::u16string destination, value = u"untouched";
  uint32_t root = 7;
  reader.GetDestination(&destination, &value, &root);
  EXPECT_EQ(destination, u"/opt/game");
  EXPECT_EQ(value, u"");
  EXPECT_EQ(root, 0u);
  EXPECT_FALSE(reader.UsesRegistry());
}

TEST(PackageToc, RecordsComeBackInReverseOrder) {
  TempFolder temp;
  const std::string package = PackStub(temp, {{"", "one", "1"}, {"", "two", "22"}, {"sub", "three", "333"}});
  PIPackage reader(PIPackage::Role_Reader);
  ASSERT_TRUE(reader.ReadTOC(W(package), u""));
  ASSERT_EQ(reader.Files().size(), 3u);
  EXPECT_EQ(reader.Files()[0].name, u"three");
  EXPECT_EQ(reader.Files()[1].name, u"two");
  EXPECT_EQ(reader.Files()[2].name, u"one");
  // Just the records are reversed. Their data lies in the order of adding, so "one" still starts
  // right after the stub.
  EXPECT_EQ(reader.Files()[2].offset, kStub.size());
  EXPECT_EQ(reader.TotalSize(), 6u);
}

TEST(PackageToc, QuietFailuresReturnFalse) {
  TempFolder temp;
  const std::string package = PackStub(temp, {{"", "one", "1"}});
  PIPackage writer(PIPackage::Role_Writer);
  EXPECT_FALSE(writer.ReadTOC(W(package), u""));
  PIPackage reader(PIPackage::Role_Reader);
  EXPECT_FALSE(reader.ReadTOC(u"", W(temp.Path())));
  EXPECT_FALSE(reader.ReadTOC(u"setup", W(temp.Path() + "/a|b")));
  EXPECT_FALSE(reader.ReadTOC(W(temp / "missing"), u""));
  // folder, separator and name: 260 characters are read, 261 are refused.
  const std::string longFolder = temp.MakeFolder(std::string(254 - temp.Path().size() - 1, 'x'));
  std::filesystem::copy_file(package, longFolder + "/setup");
  std::filesystem::copy_file(package, longFolder + "/setupX");
  // Both copies exist and hold the same sound package, so length alone separates them: 254 + 1 + 5
  // is 260, and the X makes 261.
  EXPECT_TRUE(reader.ReadTOC(u"setup", W(longFolder)));
  EXPECT_FALSE(reader.ReadTOC(u"setupX", W(longFolder)));
  EXPECT_FALSE(reader.AddFileRecord(u"one", u"", W(package)));
  EXPECT_FALSE(reader.PackFiles(W(package), u""));
}

TEST(PackageToc, DamagedTrailerIsCorruptedBeforeTheVersionIsLookedAt) {
  TempFolder temp;
  const std::string program = temp.Write("program", PatternBytes(300));
  const std::string tiny = temp.Write("tiny", "0.2");
  const std::string truncated = PackStub(temp, {{"", "one", "1"}}, "truncated");
  std::string bytes = ReadWholeFile(truncated);
  bytes.pop_back();
  std::ofstream(truncated, std::ios::binary | std::ios::trunc) << bytes;
  const std::string newer = PackStub(temp, {{"", "one", "1"}}, "newer");
  // The trailer starts with the version, so this distance reaches its first byte and the signature
  // behind it stays intact.
  PatchFromEnd(newer, kTrailerSize, "0.3");
  const std::string signatureOnly =
      temp.Write("signature", std::string(kPackageSignature.begin(), kPackageSignature.end()));

  // The signature is checked first, so a file without a whole one is corrupted and not of another
  // version. A file that is nothing but the signature has no room for the version field and counts
  // as corrupted too.
  const std::pair<std::string, const char*> cases[] = {
      {program, "Unpacker file is corrupted"},     {tiny, "Unpacker file is corrupted"},
      {truncated, "Unpacker file is corrupted"},   {signatureOnly, "Unpacker file is corrupted"},
      {newer, "Unpacker file version mismatch"},
  };
  for (const auto& [path, message] : cases) {
    PIPackage reader(PIPackage::Role_Reader);
    EXPECT_EQ(ReadTocError(reader, path), message) << path;
  }
}

// Lengths, counts and ranges that reach outside the file or into the TOC.
TEST(PackageToc, DamagedTocIsRejectedAndLeavesThePackageAsItWas) {
  TempFolder temp;
  const std::string good = PackStub(temp, {{"", "one", "1"}}, "good");
  const uint64_t emptySize = kStub.size() + kEmptyTocSize + kTrailerSize;
  // The caption's byte count is the last field of the TOC, directly before the trailer, and the
  // file count is the first field of an empty TOC.
  const size_t captionCount = kTrailerSize + 4;
  const size_t fileCount = kTrailerSize + kEmptyTocSize;

  struct Patch {
    const char* what;
    size_t distance;
    uint32_t value;
  };
  // A record takes at least 16 bytes: offset, size and two empty strings. Two of them need 32, but
  // just the 21 bytes of the stub lie before the count. 0x10000000 records would need 2^32 bytes,
  // which is 0 in 32-bit arithmetic, so a check of the product must be wider. An odd length can't
  // hold whole UTF-16 units.
  const Patch patches[] = {
      {"caption longer than the file", captionCount, 0x7ffffffe},
      {"caption reaching before the start", captionCount, static_cast<uint32_t>(emptySize - captionCount + 2)},
      {"odd caption length", captionCount, 3},
      {"file count beyond the file", fileCount, 0x10000000},
      {"file count larger than the bytes before it", fileCount, 2},
  };
  for (const Patch& patch : patches) {
    const std::string path = WriteRawPackage(temp / "damaged", {});
    PatchFromEnd(path, patch.distance, Le32(patch.value));
    PIPackage reader(PIPackage::Role_Reader);
    // The same reader first takes in a good package, so the checks below can show that a failed
    // read leaves its caption and path alone.
    ASSERT_TRUE(reader.ReadTOC(W(good), u""));
    EXPECT_EQ(ReadTocError(reader, path), "Unpacker file is corrupted") << patch.what;
    EXPECT_EQ(reader.Caption(), u"Caption") << patch.what;
    EXPECT_EQ(reader.PackagePath(), W(good)) << patch.what;
  }

  const uint32_t tocStart = kStub.size() + 4;
  // The four bytes of data lie at 21 to 24 and the TOC starts at 25. 0xfffffff0 + 0x20 wraps to
  // 0x10 in 32 bits and would seem to end well before the TOC, so the sum needs more bits. A size
  // of 0 doesn't excuse an offset outside the data.
  const std::pair<const char*, RawFile> ranges[] = {
      {"data inside the TOC", {u"", u"a", "data", tocStart, 1}},
      {"data past the end", {u"", u"a", "data", -1, 0x7fffffff}},
      {"offset and size wrapping 32 bits", {u"", u"a", "data", 0xfffffff0, 0x20}},
      {"empty record placed past the TOC", {u"", u"a", "", 0x7fffffff, 0}},
  };
  for (const auto& [what, file] : ranges) {
    const std::string path = WriteRawPackage(temp / "damaged", {file});
    PIPackage reader(PIPackage::Role_Reader);
    EXPECT_EQ(ReadTocError(reader, path), "Unpacker file is corrupted") << what;
  }

  PIPackage reader(PIPackage::Role_Reader);
  EXPECT_TRUE(reader.ReadTOC(W(WriteRawPackage(temp / "edge", {{u"", u"a", "data", -1, 4}})), u""))
      << "data ending where the TOC starts";
}

// Records that share bytes of data, or a place below the destination, or whose names
// could not be names where the format comes from.
TEST(PackageToc, RecordsSharingDataOrAPlaceOrHoldingControlCharactersAreCorrupted) {
  TempFolder temp;
  const int64_t first = static_cast<int64_t>(kStub.size());
  std::vector<RawFile> sharedStream = {{u"", u"f0", "data"}};
  // These 63 records bring no data of their own but point at the four bytes of f0, so a small file
  // would unpack to 64 times its data. Their names differ, which leaves the sharing as the sole
  // reason to refuse them.
  for (int i = 1; i < 64; ++i) sharedStream.push_back({u"", u"f" + W(std::to_string(i)), "", first, 4});
  // In the second case "a" owns bytes 21 to 24 and "b" claims 24 and 25, so one common byte is
  // enough. Folders are compared after "." and ".." are resolved and without regard to case: both
  // "x\.\" and "y\..\x" lead to x.
  const std::pair<const char*, std::vector<RawFile>> corrupted[] = {
      {"64 records over one stream", sharedStream},
      {"one byte shared", {{u"", u"a", "data"}, {u"", u"b", "more", first + 3, 2}}},
      {"two records with one name", {{u"", u"a", "1"}, {u"", u"a", "2"}}},
      {"one folder spelled twice", {{u"x\\", u"a", "1"}, {u"x\\.\\", u"a", "2"}}},
      {"one folder reached through ..", {{u"x\\", u"a", "1"}, {u"y\\..\\x", u"a", "2"}}},
      {"line feed in a name", {{u"", u"a\nb", "1"}}},
      {"escape in a folder", {{u"x\x1b[2J\\", u"a", "1"}}},
      {"delete in a name", {{u"", u"a\x7f", "1"}}},
      {"C1 control in a name", {{u"", u"a\u009b2J", "1"}}},
      // Without regard to case these are one place, on the disks packages are made for.
      {"names differing in case", {{u"", u"a", "1"}, {u"", u"A", "2"}}},
      {"folders differing in case", {{u"X\\", u"a", "1"}, {u"x\\", u"a", "2"}}},
  };
  for (const auto& [what, files] : corrupted) {
    PIPackage reader(PIPackage::Role_Reader);
    EXPECT_EQ(ReadTocError(reader, WriteRawPackage(temp / "damaged", files)), "Unpacker file is corrupted") << what;
  }
  // The near misses that must pass: equal names in different folders, and data at 21 to 22
  // followed directly by 23 to 24.
  const std::pair<const char*, std::vector<RawFile>> sound[] = {
      {"same name in two folders", {{u"x\\", u"a", "1"}, {u"", u"a", "2"}}},
      {"adjacent data", {{u"", u"a", "12"}, {u"", u"b", "34"}}},
  };
  for (const auto& [what, files] : sound) {
    PIPackage reader(PIPackage::Role_Reader);
    EXPECT_TRUE(reader.ReadTOC(W(WriteRawPackage(temp / "sound", files)), u"")) << what;
  }
}

// The version file's and the shortcut's names become names on disk, and the shortcut's
// arguments a line of its desktop entry. The writer refuses control characters there, so
// each is put in place of a marker after writing.
TEST(PackageToc, ControlCharactersInVersionFileOrShortcutAreCorrupted) {
  TempFolder temp;
  using Configure = std::function<void(PIPackage&, char16_t)>;
  const struct {
    const char* what;
    char16_t control;
    Configure configure;
  } cases[] = {
      {"version file name", u'\x1b',
       [](PIPackage& p, char16_t c) { p.SetVersionFile(true, false, u"mod" + std::u16string(1, c) + u"]0;x.ver", u""); }},
      {"version file folder", u'\u0085',
       [](PIPackage& p, char16_t c) { p.SetVersionFile(true, false, u"mod.ver", u"v" + std::u16string(1, c)); }},
      {"shortcut name", u'\r',
       [](PIPackage& p, char16_t c) {
         p.SetShortcut(true, u"run", u"", u"Run" + std::u16string(1, c) + u".desktop", u"", u"");
       }},
      {"shortcut target", u'\x1b',
       [](PIPackage& p, char16_t c) { p.SetShortcut(true, u"run" + std::u16string(1, c), u"", u"Run.desktop", u"", u""); }},
      {"shortcut arguments", u'\n',
       [](PIPackage& p, char16_t c) {
         p.SetShortcut(true, u"run", u"", u"Run.desktop", u"", u"-x" + std::u16string(1, c) + u"Exec=y");
       }},
  };
  constexpr char16_t kMarker = u'\u2603';
  for (const auto& [what, control, configure] : cases) {
    PIPackage writer(PIPackage::Role_Writer);
    // With the real control character the writer must drop the group, which is why the package
    // below is packed with a harmless marker instead.
    configure(writer, control);
    EXPECT_FALSE(writer.HasVersionFile() || writer.HasShortcut()) << what;

    const std::string path = PackStub(temp, {{"", "run", "#!/bin/sh\n"}}, "setup",
                                      [&configure](PIPackage& p) { configure(p, kMarker); });
    std::string bytes = ReadWholeFile(path);
    const std::string marker{'\x03', '\x26'};
    // The marker U+2603 is stored low byte first, as 03 26. The search runs from the end, where
    // the TOC lies, and not from the stub and data. Two bytes replace two, so the string's byte
    // count stays right and the control character is the only damage.
    const size_t at = bytes.rfind(marker);
    ASSERT_NE(at, std::string::npos) << what;
    bytes.replace(at, 2, {static_cast<char>(control & 0xff), static_cast<char>(control >> 8)});
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    PIPackage reader(PIPackage::Role_Reader);
    EXPECT_EQ(ReadTocError(reader, path), "Unpacker file is corrupted") << what;
  }
  // Counterpart of the cases above: a letter beyond ASCII and a space in the arguments are no
  // control characters and must be accepted.
  const std::string sound = PackStub(temp, {{"", "run", "#!/bin/sh\n"}}, "setup", [](PIPackage& p) {
    p.SetVersionFile(true, false, u"caf\u00e9.ver", u"v");
    p.SetShortcut(true, u"run", u"", u"Run.desktop", u"", u"--mod sample");
  });
  PIPackage reader(PIPackage::Role_Reader);
  EXPECT_TRUE(reader.ReadTOC(W(sound), u""));
}

TEST(PackageToc, WriterRefusesNamesReadersWouldRefuse) {
  TempFolder temp;
  const std::u16string source = W(temp.Write("src", "data"));
  PIPackage writer(PIPackage::Role_Writer);
  EXPECT_FALSE(writer.AddFileRecord(u"a\nb", u"", source));
  EXPECT_FALSE(writer.AddFileRecord(u"a", u"x\ty", source));
  EXPECT_FALSE(writer.AddFileRecord(u"x/a", u"", source));
  ASSERT_TRUE(writer.AddFileRecord(u"b", u"data/art", source));
  EXPECT_EQ(writer.Files().back().folder, u"data\\art\\") << "the package's separator, whatever the host's";
  ASSERT_TRUE(writer.AddFileRecord(u"a", u"x", source));
  EXPECT_EQ(writer.FindDuplicateRecord(), nullptr);
  // Adding a second record for the same place succeeds, as the clash is found by
  // FindDuplicateRecord and not by AddFileRecord. The later record is returned, its folder still
  // spelled as it was given, so the comparison resolves the "." without changing what is stored.
  ASSERT_TRUE(writer.AddFileRecord(u"a", u"x\\.\\", source));
  ASSERT_NE(writer.FindDuplicateRecord(), nullptr);
  EXPECT_EQ(writer.FindDuplicateRecord()->folder, u"x\\.\\");
}
