/*
 * Builds the packages the tests read, in two ways. PackStub and PackWithTerms go through the real
 * writer, while WriteRawPackage lays out the bytes itself and so can store offsets, sizes and
 * names the writer would refuse. Le32 and TocString encode single TOC fields for comparing or
 * patching bytes.
 */
#include "PackageFixture.h"

#include "package/PIPackage.h"
#include "package/PackageFormat.h"
#include "package/TocWriter.h"
#include "host/WideText.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace PackerInternalInfo;

std::u16string W(std::string_view text) { return host::ToWide(text); }

std::string PatternBytes(size_t size, unsigned seed) {
  std::string bytes(size, '\0');
  // 31 * 65536 is a multiple of 256, so without the middle term the 65536-byte chunks would all be
  // equal and swapped chunks would go unnoticed. With seed 1, byte 0 is 1 and byte 65536 is 8.
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 31 + i / 65536 * 7 + seed) & 0xff);
  return bytes;
}

std::string PackStub(const TempFolder& temp, const std::vector<SourceFile>& files, std::string_view packageName,
                     const std::function<void(PIPackage&)>& configure, std::string_view stub) {
  // The stub must be on disk first, because PackFiles appends to it. Writing it anew also drops
  // any package left under the same name.
  const std::string package = temp.Write(packageName, stub);
  PIPackage writer(PIPackage::Role_Writer);
  writer.SetCaption(u"Caption");
  if (configure) configure(writer);
  for (size_t i = 0; i < files.size(); ++i) {
    const std::string source = temp.Write(std::string(packageName) + ".sources/" + std::to_string(i), files[i].content);
    EXPECT_TRUE(writer.AddFileRecord(W(files[i].name), W(files[i].folder), W(source))) << files[i].name;
  }
  EXPECT_TRUE(writer.PackFiles(W(package), u""));
  return package;
}

std::string PackWithTerms(const TempFolder& temp, const std::vector<SourceFile>& files, std::u16string_view agreement) {
  const std::string terms = temp.Write("terms.txt", "Use at your own risk.\n");
  return PackStub(temp, files, "setup", [&](PIPackage& writer) {
    writer.SetCaption(u"Sample Setup");
    writer.SetTitle(u"Sample Mod");
    writer.SetVersion(u"1.2.3");
    writer.SetSubtitle(u"A small mod");
    writer.SetLink(u"https://example.org/mod");
    writer.SetVersionFile(true, false, u"mod.ver", u"");
    writer.SetInfoFile(true, true, u"About this mod:", std::u16string(agreement), u"terms.txt", u"", W(terms));
    writer.SetDestination(false, W(temp / "dest"), u"", 0);
  });
}

std::string WriteRawPackage(const std::string& path, const std::vector<RawFile>& files) {
  std::string bytes(kStub);
  TocWriter toc;
  for (const RawFile& file : files) {
    PIFileRecord record;
    record.folder = file.folder;
    record.name = file.name;
    record.size = static_cast<uint32_t>(file.size >= 0 ? file.size : static_cast<int64_t>(file.data.size()));
    // Taken before the data is appended, so it is the position in the whole file, stub included:
    // the first record gets 21, the stub's length.
    record.offset = static_cast<uint32_t>(file.offset >= 0 ? file.offset : static_cast<int64_t>(bytes.size()));
    bytes += file.data;
    toc.WriteRecord(record);
  }
  // The TOC is read from its end backwards, so the count follows the records it counts, and each
  // absent group is just its zero flag.
  toc.WriteInteger(static_cast<uint32_t>(files.size()));
  toc.WriteFlag(false);  // shortcut
  toc.WriteString(u"");  // destination
  for (int i = 0; i < 3; ++i) toc.WriteFlag(false);  // registry, info file, version file
  for (int i = 0; i < 5; ++i) toc.WriteString(u"");
  bytes.append(toc.Bytes().begin(), toc.Bytes().end());
  bytes.append(kFormatVersion);
  bytes.append(kFormatVersionSize - kFormatVersion.size(), '\0');
  bytes.append(kPackageSignature.begin(), kPackageSignature.end());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  return path;
}

std::string Le32(uint32_t value) {
  std::string bytes;
  for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<char>(value >> shift));
  return bytes;
}

// "hi" becomes 68 00 69 00 04 00 00 00; empty text is four zero bytes.
std::string TocString(std::u16string_view text) {
  std::string bytes;
  for (const char16_t unit : text) {
    bytes.push_back(static_cast<char>(unit & 0xff));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  return bytes + Le32(static_cast<uint32_t>(text.size() * 2));
}
