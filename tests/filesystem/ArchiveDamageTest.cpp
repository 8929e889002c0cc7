/*
 * Damages a sound archive in three ways, by cutting it short, by setting fields to extreme values
 * and by flipping random bytes, and checks how ProbeArchive classes the result. Refused means that
 * opening failed, Reported that the archive opened but its test found the damage, and Passed that
 * nothing was noticed. Damage is mostly probed twice: as it is, where the hashes can catch it, and
 * after Rehash, where the remaining checks have to.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "ArchiveImage.h"
#include "ArchiveProbe.h"
#include "support/TempFolder.h"

// A corpus of damaged archives: every one is refused at open or, once opened, read
// whole without any read outside a buffer (the suite runs under the sanitizers).
namespace {

ArchiveImage Corpus() {
  std::string text;
  for (int i = 0; text.size() < 20000; ++i) text += "row " + std::to_string(i * 31 % 977) + ";";
  return ArchiveImage::Compose({
      {"Art", "Data",
       {{"readme.txt", "hello"},
        {"tex\\grass.tga", text, FCT_StreamCompress},
        {"tex\\sky\\blue.tga", text.substr(0, 5000), FCT_BufferCompress},
        {"empty.bin", ""},
        {"tex\\e1.bin", "", FCT_StreamCompress},
        {"tex\\e2.bin", "", FCT_BufferCompress}}},
      {"Sound", "Snd", {{"fx\\boom.wav", text.substr(100, 3000), FCT_StreamCompress}}},
  });
}

struct Field {
  size_t offset;
  int width;
};

// Fields are little-endian, so reading goes from the last byte down: the bytes 34 12 give 0x12,
// then 0x1234.
uint64_t ReadField(const std::string& b, Field f) {
  uint64_t v = 0;
  for (int i = f.width - 1; i >= 0; --i) v = (v << 8) | uint8_t(b[f.offset + i]);
  return v;
}

void WriteField(std::string& b, Field f, uint64_t v) {
  for (int i = 0; i < f.width; ++i) b[f.offset + i] = char(v >> (8 * i));
}

// Every numeric field of the header, the root and the tables, and each file's CRC.
std::vector<Field> Fields(const ArchiveImage& image) {
  std::vector<Field> fields = {{8, 4}, {172, 4}, {176, 4}};
  const size_t base = ArchiveHeader::Size;
  // The root's 24 bytes are four groups of six, a 4-byte field followed by a 2-byte one: 0 and 4,
  // 6 and 10, 12 and 16, 18 and 22.
  for (size_t at : {0, 6, 12, 18}) fields.push_back({base + at, 4});
  for (size_t at : {4, 10, 16, 22}) fields.push_back({base + at, 2});
  for (size_t t = 0; t < image.tocs.size(); ++t)
    for (size_t at = 128; at < 138; at += 2) fields.push_back({base + image.root.TOCOffset + t * TOCEntry::Size + at, 2});
  for (size_t f = 0; f < image.folders.size(); ++f) {
    const size_t entry = base + image.root.FolderOffset + f * FolderEntry::Size;
    fields.push_back({entry, 4});
    for (size_t at = 4; at < 12; at += 2) fields.push_back({entry + at, 2});
  }
  for (size_t f = 0; f < image.files.size(); ++f) {
    const size_t entry = base + image.root.FileOffset + f * FileEntry::Size;
    fields.insert(fields.end(), {{entry, 4}, {entry + 4, 1}, {entry + 5, 4}, {entry + 9, 4}, {entry + 13, 4}});
    // The CRC is the last 4 bytes of the file's data header, which ends where the contents begin.
    fields.push_back({base + image.DataHeaderSize() + image.files[f].DataOffset - 4, 4});
  }
  return fields;
}

class ArchiveDamageTest : public ::testing::Test {
 protected:
  ProbeResult Probe(const std::string& bytes) { return ProbeArchive(m_temp.Write("damaged.big", bytes)); }
  // Takes a copy, because Rehash changes the bytes in place and callers go on using theirs.
  ProbeResult ProbeRehashed(std::string bytes) {
    ArchiveImage::Rehash(bytes);
    return Probe(bytes);
  }

  TempFolder m_temp;
  const ArchiveImage m_image = Corpus();
};

}  // namespace

// The baseline for the other tests: without it, a refusal could come from the corpus rather than
// the damage.
TEST_F(ArchiveDamageTest, SoundCorpusPasses) { EXPECT_EQ(Probe(m_image.bytes), ProbeResult::Passed); }

TEST_F(ArchiveDamageTest, TruncationAtEveryRegionBoundaryIsRefused) {
  const size_t dataOffset = ArchiveHeader::Size + m_image.DataHeaderSize();
  std::vector<size_t> cuts = {0, 1, 8, 12, 28, 156, 172, 176, 179, 180, 181, 180 + 24};
  for (uint32_t at : {m_image.root.FolderOffset, m_image.root.FileOffset, m_image.root.StringDBOffset})
    cuts.insert(cuts.end(), {180 + at - 1, 180 + at, 180 + at + 1});
  cuts.insert(cuts.end(), {dataOffset - 1, dataOffset, dataOffset + 1, m_image.bytes.size() - 1});
  for (const FileEntry& f : m_image.files) {
    const size_t start = dataOffset + f.DataOffset;
    cuts.insert(cuts.end(), {start - FileDataHeader::Size, start - 8, start - 1, start, start + f.StoredLength / 2,
                             start + f.StoredLength - 1});
  }
  for (size_t cut : cuts) {
    // A cut at or past the end would leave the sound archive whole, which passes.
    if (cut >= m_image.bytes.size()) continue;
    const std::string cutBytes = m_image.bytes.substr(0, cut);
    EXPECT_EQ(Probe(cutBytes), ProbeResult::Refused) << "cut at " << cut;
    EXPECT_EQ(ProbeRehashed(cutBytes), ProbeResult::Refused) << "cut at " << cut << ", rehashed";
  }
}

// Plain damage is caught by the hashes; with the hashes made to agree, extreme
// values must still be refused by the checks at open or reported by the test.
TEST_F(ArchiveDamageTest, ExtremeFieldValuesAreRefusedOrReported) {
  const size_t dataOffset = ArchiveHeader::Size + m_image.DataHeaderSize();
  for (Field field : Fields(m_image)) {
    const uint64_t top = field.width == 1 ? 0xFF : field.width == 2 ? 0xFFFF : 0xFFFFFFFF;
    // Besides the ends of the range, this takes both sides of the sign bit, 0x7FFF and 0x8000 for
    // a 2-byte field, and 0xFFFF inside a 4-byte one.
    for (uint64_t value : {uint64_t(0), uint64_t(1), top / 2, top / 2 + 1, top, uint64_t(0xFFFF) & top}) {
      // Writing the value already there is no damage, such as 0 for the CRC of an empty file.
      if (value == ReadField(m_image.bytes, field)) continue;
      std::string bytes = m_image.bytes;
      WriteField(bytes, field, value);
      const ProbeResult plain = Probe(bytes);
      EXPECT_EQ(plain, field.offset < dataOffset ? ProbeResult::Refused : ProbeResult::Reported)
          << "field at " << field.offset << " = " << value;
      const ProbeResult rehashed = ProbeRehashed(bytes);
      // With 0 or 1 the probe still runs, but its result is left open; larger values must not
      // pass.
      if (value > 1) {
        EXPECT_NE(rehashed, ProbeResult::Passed) << "field at " << field.offset << " = " << value;
      }
    }
  }
}

TEST_F(ArchiveDamageTest, RandomByteFlipsAreRefusedOrReported) {
  const size_t dataOffset = ArchiveHeader::Size + m_image.DataHeaderSize();
  // The fixed seed gives the same flips on each run, and plain % keeps them the same across
  // standard libraries, which a distribution class would not.
  std::mt19937 random(20240611);
  for (int round = 0; round < 300; ++round) {
    std::string bytes = m_image.bytes;
    const size_t at = random() % bytes.size();
    // The mask is 1 to 255 and never 0, so the byte really changes.
    bytes[at] = char(bytes[at] ^ (1 + random() % 255));
    // The archive name lies outside both hashes, so a flip there goes unnoticed. A wrong file hash
    // or damaged data shows up when the archive is tested; damage elsewhere before the data area
    // already stops the open.
    const bool inName = at >= 28 && at < ArchiveHeader::HeaderHashOffset;
    const bool inFileHash = at >= ArchiveHeader::FileHashOffset && at < 28;
    const ProbeResult expected = inName                                ? ProbeResult::Passed
                                 : inFileHash || at >= dataOffset ? ProbeResult::Reported
                                                                       : ProbeResult::Refused;
    EXPECT_EQ(Probe(bytes), expected) << "byte " << at;
    ProbeRehashed(bytes);  // whatever it finds, it must not crash or overrun
  }
}
