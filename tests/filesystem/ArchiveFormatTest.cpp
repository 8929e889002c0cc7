/*
 * Pins the archive records to exact bytes by comparing what Encode writes with literal byte
 * strings, then checks that Decode restores them, that long texts are cut and that string offsets
 * are checked against the data's size. Encoded supplies a buffer of exactly Record::Size bytes and
 * Bytes gives the pointer that Decode and Find read from, so round trips can be compared as whole
 * encoded records.
 */
#include "filesystem/ArchiveFormat.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

template <typename Record>
std::string Encoded(const Record& record) {
  // The filler is non-zero so that a byte Encode leaves unwritten, such as the padding after a
  // text, differs from the expected zeros.
  std::string bytes(Record::Size, '\xEE');
  record.Encode(reinterpret_cast<uint8_t*>(bytes.data()));
  return bytes;
}

const uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

}  // namespace

TEST(ArchiveFormatTest, RecordsEncodeLittleEndianPackedBytes) {
  FileEntry file;
  file.Name = 0x04030201;
  file.CT = FCT_BufferCompress;
  file.DataOffset = 0x08070605;
  file.StoredLength = 0x0C0B0A09;
  file.FileLength = 0x100F0E0D;
  // The type sits in the high half of the flags byte, so FCT_BufferCompress gives 0x20; 4 + 1 + 3
  // * 4 bytes make 17, with no padding.
  EXPECT_EQ(Encoded(file), std::string("\x01\x02\x03\x04\x20\x05\x06\x07\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F\x10", 17));

  FolderEntry folder{0x11223344, 0x0102, 0x0304, 0x0506, 0x0708};
  EXPECT_EQ(Encoded(folder), std::string("\x44\x33\x22\x11\x02\x01\x04\x03\x06\x05\x08\x07", 12));

  // With 2 TOCs, 3 folders and 4 files the tables start at 24, 300, 336 and 404. The string count
  // is 3 + 4, one name per folder and file.
  const ArchiveRoot root = ArchiveRoot::Make(2, 3, 4);
  EXPECT_EQ(root.TOCOffset, 24u);
  EXPECT_EQ(root.FolderOffset, 24u + 138 * 2);
  EXPECT_EQ(root.FileOffset, 24u + 138 * 2 + 12 * 3);
  EXPECT_EQ(root.StringDBOffset, 24u + 138 * 2 + 12 * 3 + 17 * 4);
  EXPECT_EQ(root.StringDBCount, 7);
  const std::string r = Encoded(root);
  // The explicit length keeps the embedded zero bytes, at which a plain literal would end.
  EXPECT_EQ(r.substr(0, 6), std::string("\x18\0\0\0\x02\0", 6));
  EXPECT_EQ(r.substr(22, 2), std::string("\x07\0", 2));

  TOCEntry toc;
  toc.SetTexts("Data", "Main");
  toc.FirstFolder = toc.RootFolder = 5;
  toc.FolderEnd = 9;
  toc.FileEnd = 0x0102;
  const std::string t = Encoded(toc);
  EXPECT_EQ(t.substr(0, 5), std::string("Data\0", 5));
  EXPECT_EQ(t.substr(64, 5), std::string("Main\0", 5));
  // FirstFile was left at its default and shows as the zero pair between FolderEnd and FileEnd.
  EXPECT_EQ(t.substr(128), std::string("\x05\0\x09\0\0\0\x02\x01\x05\0", 10));

  FileDataHeader data;
  data.SetName("grass.tga");
  data.ModificationTime = 0x5F000001;
  data.CRC = 0xCBF43926;
  const std::string d = Encoded(data);
  EXPECT_EQ(d.substr(0, 10), std::string("grass.tga\0", 10));
  EXPECT_EQ(d.substr(256), std::string("\x01\0\0\x5F\x26\x39\xF4\xCB", 8));
}

TEST(ArchiveFormatTest, HeaderFieldsSitAtTheirOffsets) {
  ArchiveHeader header = ArchiveHeader::Make(u"Name\u00e9");
  header.FileHash[0] = 0xAA;
  header.HeaderHash[15] = 0xBB;
  header.DataHeaderSize = 0x01020304;
  header.DataOffset = 180 + 0x01020304;
  const std::string h = Encoded(header);
  EXPECT_EQ(h.substr(0, 12), std::string("_ARCHIVE\x02\0\0\0", 12));
  EXPECT_EQ(uint8_t(h[ArchiveHeader::FileHashOffset]), 0xAA);
  // Five UTF-16 units and a terminator take 12 bytes, low byte first.
  EXPECT_EQ(h.substr(28, 12), std::string("N\0a\0m\0e\0\xe9\0\0\0", 12));
  EXPECT_EQ(uint8_t(h[ArchiveHeader::HeaderHashOffset + 15]), 0xBB);
  EXPECT_EQ(h.substr(172, 4), std::string("\x04\x03\x02\x01", 4));

  const ArchiveHeader back = ArchiveHeader::Decode(Bytes(h));
  EXPECT_EQ(std::memcmp(back.Magic, "_ARCHIVE", 8), 0);
  EXPECT_EQ(back.Version, 2u);
  EXPECT_EQ(std::u16string(back.ArchiveName), u"Name\u00e9");
  EXPECT_EQ(back.DataHeaderSize, header.DataHeaderSize);
  EXPECT_EQ(back.DataOffset, header.DataOffset);
  // Covers the fields not compared above, both hashes among them.
  EXPECT_EQ(Encoded(back), h);
}

TEST(ArchiveFormatTest, DecodeInvertsEncode) {
  TOCEntry toc;
  toc.SetTexts("alias", "name");
  toc.FirstFolder = 1, toc.FolderEnd = 2, toc.FirstFile = 3, toc.FileEnd = 4, toc.RootFolder = 1;
  EXPECT_EQ(Encoded(TOCEntry::Decode(Bytes(Encoded(toc)))), Encoded(toc));
  // The largest 16-bit counts push the string offset to 24 + 167 * 65535 = 10944369, so the
  // offsets need their full 32 bits.
  ArchiveRoot root = ArchiveRoot::Make(65535, 65535, 65535);
  EXPECT_EQ(Encoded(ArchiveRoot::Decode(Bytes(Encoded(root)))), Encoded(root));
  FolderEntry folder{0xFFFFFFFF, 1, 2, 3, 65535};
  EXPECT_EQ(Encoded(FolderEntry::Decode(Bytes(Encoded(folder)))), Encoded(folder));

  // The flags byte keeps both halves, so a reader can refuse a non-zero low half.
  std::string file = Encoded(FileEntry{});
  // Byte 4 follows the four-byte name; 0x13 splits into type 1 and low half 3.
  file[4] = '\x13';
  const FileEntry decoded = FileEntry::Decode(Bytes(file));
  EXPECT_EQ(decoded.CT, 1);
  EXPECT_EQ(decoded.FlagsLow, 3);
  EXPECT_EQ(Encoded(decoded), file);
}

TEST(ArchiveFormatTest, TextsAreCutToTheirFields) {
  TOCEntry toc;
  // 64 characters is the boundary case: the field has 64 bytes and the terminator needs one of
  // them.
  toc.SetTexts(std::string(100, 'a'), std::string(64, 'n'));
  EXPECT_EQ(std::strlen(toc.Alias), 63u);
  EXPECT_EQ(std::strlen(toc.Name), 63u);
  FileDataHeader data;
  data.SetName(std::string(300, 'f'));
  EXPECT_EQ(std::strlen(data.Name), 255u);
  const ArchiveHeader header = ArchiveHeader::Make(std::u16string(80, u'x'));
  EXPECT_EQ(std::u16string(header.ArchiveName).size(), 63u);
}

TEST(ArchiveFormatTest, StringDataBaseAddsTerminatedNamesAndFindsOnlyThose) {
  StringDataBase db;
  EXPECT_EQ(db.Add(""), 0u);
  EXPECT_EQ(db.Add("art"), 1u);
  // Offsets count terminators: "" takes byte 0 and "art" bytes 1 to 4, so this name starts at 5
  // and the data ends at 15.
  EXPECT_EQ(db.Add("grass.tga"), 5u);
  EXPECT_EQ(db.GetNumStrings(), 3u);
  EXPECT_EQ(db.GetBytes(), std::string("\0art\0grass.tga\0", 15));

  const uint8_t* bytes = Bytes(db.GetBytes());
  EXPECT_STREQ(StringDataBase::Find(bytes, 15, 5), "grass.tga");
  // An offset inside a name is accepted and gives its tail.
  EXPECT_STREQ(StringDataBase::Find(bytes, 15, 2), "rt");
  EXPECT_EQ(StringDataBase::Find(bytes, 15, 15), nullptr);
  EXPECT_EQ(StringDataBase::Find(bytes, 15, 0xFFFFFFFF), nullptr);
  EXPECT_EQ(StringDataBase::Find(bytes, 14, 5), nullptr);  // its terminator lies outside
}

TEST(ArchiveFormatTest, CompressionTypeTexts) {
  EXPECT_STREQ(CompressionTypeText(FCT_Store), "Store");
  EXPECT_STREQ(CompressionTypeText(FCT_StreamCompress), "Compress Stream");
  EXPECT_STREQ(CompressionTypeText(FCT_BufferCompress), "Compress Buffer");
  // An unknown type gives null, so a caller has to check before using the text.
  EXPECT_EQ(CompressionTypeText(3), nullptr);
}
