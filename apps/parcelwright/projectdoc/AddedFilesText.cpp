/*
 * Builds one message from two lists, each with a counted heading, and puts a blank line between
 * them when both have entries.
 */
#include "projectdoc/AddedFilesText.h"

#include "platform/CountText.h"

namespace {

// Lines shown of each list; a message box must fit the screen.
constexpr size_t kListedLines = 15;

void AppendList(std::string& text, const std::vector<std::string>& lines) {
  for (size_t i = 0; i < lines.size() && i < kListedLines; ++i) text += "\n" + lines[i];
  // With 18 lines the first 15 are shown and the text ends in "... and 3 more"; with exactly 15 no
  // such line appears.
  if (lines.size() > kListedLines) text += "\n... and " + std::to_string(lines.size() - kListedLines) + " more";
}

}  // namespace

std::string AddedFilesText(const std::vector<std::string>& added, const std::vector<std::string>& leftOut) {
  if (added.empty() && leftOut.empty()) return "No new files below the TOC root folders.";
  std::string text;
  if (!added.empty()) {
    text = CountText(added.size(), "file") + " added:";
    AppendList(text, added);
  }
  if (!leftOut.empty()) {
    if (!text.empty()) text += "\n\n";
    text += CountText(leftOut.size(), "file") + " left out:";
    AppendList(text, leftOut);
  }
  return text;
}
