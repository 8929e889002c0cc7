#include "config/ConfigFile.h"

#include <string>
#include <string_view>

#include "filesystem/ByteStream.h"
#include "filesystem/FilePathHDRaw.h"
#include "host/FileSystem.h"
#include "platform/Diag.h"

namespace {

// Reads up to lineLen - 1 bytes and keeps the text before the first CR LF, moving
// the stream back so that the next read starts after the pair. Without a pair the
// whole block is the line, so longer lines arrive as several blocks.
bool ReadLine(ByteStream* stream, char* line, int lineLen, std::string& text) {
  dbAssert(line != 0 && lineLen > 0);
  const uint32_t l = stream->Read(line, static_cast<uint32_t>(lineLen - 1));
  if (l == 0) return false;
  line[l] = '\0';
  const std::string_view block(line, l);
  const size_t found = block.find("\r\n");
  if (found == std::string_view::npos) {
    text.assign(block);
    return true;
  }
  const uint32_t crlfD = static_cast<uint32_t>(found);
  dbAssert(l >= ( crlfD + 2 ));
  stream->SetPos(stream->GetPos() - (l - (crlfD + 2)));
  text.assign(line, crlfD);
  return true;
}

void Report(ConfigDocument::Problem problem, int lineNumber, const char* fileName) {
  switch (problem) {
    case ConfigDocument::Problem_DuplicateSection:
      dbWarning("Duplicate section at line %d from %s", lineNumber, fileName);
      break;
    case ConfigDocument::Problem_KeyOutsideSection:
      dbWarning("Key outside section at line %d from %s", lineNumber, fileName);
      break;
    case ConfigDocument::Problem_MalformedLine:
      dbWarning("Failed to read line %d from %s", lineNumber, fileName);
      break;
  }
}

}  // namespace

bool ConfigFile::Load(const char* fileName) {
  if (!fileName || !*fileName) return IsLoaded();
  SetPath(fileName);
  Clear();
  ByteStreamPtr stream = FilePathHDRaw::OpenStream(fileName, Mode_Read);
  return Parse(stream.get());
}

bool ConfigFile::Parse(ByteStream* stream) {
  Clear();
  if (!stream) return false;
  constexpr int lineLen = kMaxLine + 1;
  char line[lineLen];
  ParseLines([&](std::string& text) { return ReadLine(stream, line, lineLen, text); },
             [this](Problem problem, int lineNumber) { Report(problem, lineNumber, Path().c_str()); });
  return true;
}

bool ConfigFile::Save(const char* fileName) {
  const std::string name = (fileName && *fileName) ? fileName : Path();
  if (name.empty()) return false;
  if (host::PathExists(name)) host::SetWritable(name, true);
  ByteStreamPtr stream = FilePathHDRaw::OpenStream(name, Mode_Write);
  if (!stream) return false;
  // The text already has CR LF line ends; values keep any bytes they were read with.
  const std::string text = SaveText();
  return stream->Write(text.data(), static_cast<uint32_t>(text.size())) == text.size();
}

bool ConfigFile::GetString(const char* key, char* buffer, size_t size) const {
  dbAssert(key != 0 && *key != '\0' && buffer != 0 && size > 0);
  return ConfigDocument::GetString(key, buffer, size);
}

bool ConfigFile::SetString(const char* key, const char* value) {
  dbAssert(IsStorable(key, value));
  return ConfigDocument::SetString(key, value);
}
