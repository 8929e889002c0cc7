/*
 * Decodes what TocWriter wrote, from the last item to the first. ReadInteger and ReadString both
 * go through ReadBefore, which moves the position towards the start of the file, so calls must
 * come in the reverse of the writing order.
 */
#include "package/TocReader.h"

#include "host/HostFile.h"
#include "package/PIException.h"
#include "package/PIPackage.h"

namespace PackerInternalInfo {

namespace {
[[noreturn]] void Corrupted() { throw PIException("Unpacker file is corrupted"); }
}  // namespace

TocReader::TocReader(host::File& file, uint64_t fileSize, uint64_t distance)
    : m_file(file), m_fileSize(fileSize), m_distance(distance) {
  // Keeps Start() from wrapping below zero; ReadBefore preserves this with its own check.
  if (distance > fileSize) Corrupted();
}

void TocReader::ReadBefore(void* buffer, uint64_t count) {
  if (count > Start()) Corrupted();
  // Moved first, because Start() must then be where the item begins: with 1000 bytes and distance
  // 24, an integer is read from 972.
  m_distance += count;
  if (!m_file.Seek(Start()) || !PIPackage::ReadBlock(m_file, buffer, static_cast<uint32_t>(count))) Corrupted();
}

uint32_t TocReader::ReadInteger() {
  unsigned char bytes[4];
  ReadBefore(bytes, sizeof bytes);
  return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
         static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

bool TocReader::ReadFlag() { return ReadInteger() != 0; }

std::u16string TocReader::ReadString() {
  const uint32_t count = ReadInteger();
  // Checked before the buffer is allocated; each code unit takes two bytes.
  if (count % 2 != 0 || count > Start()) Corrupted();
  std::string bytes(count, '\0');
  ReadBefore(bytes.data(), count);
  std::u16string text;
  text.reserve(count / 2);
  for (size_t i = 0; i < count; i += 2) {
    const auto unit =
        static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8);
    // The whole item is already consumed, so cutting the text does not shift the next read.
    if (unit == 0) break;
    text.push_back(unit);
  }
  return text;
}

PIFileRecord TocReader::ReadRecord() {
  PIFileRecord record;
  record.name = ReadString();
  record.folder = ReadString();
  record.size = ReadInteger();
  record.offset = ReadInteger();
  return record;
}

}  // namespace PackerInternalInfo
