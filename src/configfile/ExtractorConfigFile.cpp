/*
 * Feeds an ini file line by line into the ConfigDocument parser and writes the document back. Load
 * opens the file and hands the stream to Parse, which passes ReadLine and Report to ParseLines as
 * callbacks. A read error travels as an exception from ReadLine through ParseLines to Parse, which
 * empties the document and returns false.
 */
#include "configfile/ExtractorConfigFile.h"

#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include "host/FileSystem.h"
#include "host/HostFile.h"
#include "host/Process.h"

namespace {

constexpr char kReadError[] = "Unknown Error reading from text script file";
// Text read in blocks of this many characters until a line feed arrives.
constexpr int kBlockSize = 31;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// One line without its leading spaces and tabs and trailing line feeds. Text beyond
// what is classified is read past but not kept, so a huge line costs no memory.
bool ReadLine(std::FILE* file, std::string& line) {
  // The blocks of a line are joined here: 70 characters, line feed included, arrive as 31, 31 and
  // 8. Leading blanks are skipped for as long as nothing has been kept, so an indent longer than
  // one block goes too. A carriage return may remain, as ClassifyLine trims it.
  line.clear();
  char block[kBlockSize + 1];
  bool any = false;
  while (std::fgets(block, sizeof block, file)) {
    any = true;
    const size_t length = std::strlen(block);
    size_t start = 0;
    if (line.empty())
      while (start < length && (block[start] == ' ' || block[start] == '\t')) ++start;
    if (line.size() <= ConfigDocument::kMaxLine)
      line.append(block + start, std::min(length - start, ConfigDocument::kMaxLine + 1 - line.size()));
    if (length > 0 && block[length - 1] == '\n') break;
  }
  // fgets gives null both at the end of the file and on an error; only ferror tells them apart.
  if (std::ferror(file)) throw std::runtime_error(kReadError);
  while (!line.empty() && line.back() == '\n') line.pop_back();
  // True for an empty line as well, so that only the end of the file stops ParseLines. A last line
  // without a line feed still counts.
  return any;
}

void Report(ConfigDocument::Problem problem, int lineNumber, const std::string& fileName) {
  // snprintf cuts a message that a long file name would push past this size.
  char text[ConfigDocument::kMaxLine + 64 + 1];
  switch (problem) {
    case ConfigDocument::Problem_DuplicateSection:
      std::snprintf(text, sizeof text, "Duplicate section at line %d form %s", lineNumber, fileName.c_str());
      break;
    case ConfigDocument::Problem_KeyOutsideSection:
      std::snprintf(text, sizeof text, "Key outside section at line %d from", lineNumber);
      break;
    case ConfigDocument::Problem_MalformedLine:
      std::snprintf(text, sizeof text, "Failed to read line %d from %s", lineNumber, fileName.c_str());
      break;
  }
  host::DebugOutput(text);
  host::DebugOutput("\n");
}

}  // namespace

bool ExtractorConfigFile::Load(const char* fileName) {
  if (!fileName || !*fileName) return IsLoaded();
  // The path is set before the file is opened, so after a failed Load a Save without a name still
  // goes to this file.
  SetPath(fileName);
  Clear();
  host::File opened;
  FileHandle file(opened.Open(fileName, host::Disposition::ReadExisting) == host::OpenResult::Ok
                      ? opened.ReleaseToStream("r")
                      : nullptr);
  // Parse leaves the stream open; the handle closes it when this function returns.
  return Parse(file.get());
}

bool ExtractorConfigFile::Parse(std::FILE* file) {
  Clear();
  if (!file) return false;
  try {
    ParseLines([file](std::string& line) { return ReadLine(file, line); },
               [this](Problem problem, int lineNumber) { Report(problem, lineNumber, Path()); });
  } catch (const std::runtime_error& error) {
    // A file that cannot be read to the end must not pass for a complete one.
    host::DebugOutput(error.what());
    host::DebugOutput("\n");
    // ParseLines has already stored the sections read before the error, so they are dropped here.
    Clear();
    return false;
  }
  return true;
}

bool ExtractorConfigFile::Save(const char* fileName) {
  const std::string name = (fileName && *fileName) ? fileName : Path();
  if (name.empty()) return false;
  // An existing file may be read-only, which would make the open below fail.
  if (host::PathExists(name)) host::SetWritable(name, true);
  host::File file;
  if (file.Open(name, host::Disposition::CreateWrite) != host::OpenResult::Ok) return false;
  const std::string text = SaveText();
  // A short write counts as a failure too.
  return file.Write(text.data(), text.size()) == static_cast<int64_t>(text.size());
}
