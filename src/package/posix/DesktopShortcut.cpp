/*
 * Builds the text of a desktop entry that starts the target with its arguments, and writes it
 * below the current folder. The argument string is first split at blanks outside quotes, and each
 * piece is quoted again by the rules of Exec. The finished command line is then escaped once more
 * as a string value, so the two layers must stay in this order.
 */
#include "package/DesktopShortcut.h"

#include "host/HostPath.h"
#include "host/WideText.h"
#include "package/FileBelowCurrentFolder.h"
#include "package/PathNames.h"

#include <vector>

using namespace PackerInternalInfo;

namespace {

// The escapes of a string value in a desktop entry.
std::string EscapeValue(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: out.push_back(c);
    }
  }
  return out;
}

// One argument of Exec, quoted so that the launcher passes it unchanged.
std::string QuoteArgument(const std::string& argument) {
  std::string out = "\"";
  for (const char c : argument) {
    // With the later EscapeValue, the argument a$b becomes "a\$b" here and "a\\$b" in the file; a
    // reader undoes the two layers in reverse.
    if (c == '"' || c == '`' || c == '$' || c == '\\') out.push_back('\\');
    out.push_back(c);
    // A single percent sign would start a field code in Exec, so it is doubled.
    if (c == '%') out.push_back('%');
  }
  return out + "\"";
}

// Quotes group characters and are dropped: -a "b c" gives the arguments -a and b c. A quote that
// is not closed runs to the end of the text.
std::vector<std::string> SplitArguments(const std::string& commandLine) {
  std::vector<std::string> arguments;
  std::string current;
  bool quoted = false;
  bool any = false;
  for (const char c : commandLine) {
    if (c == '"') {
      quoted = !quoted;
      // Set by the quote itself, so that "" yields an empty argument instead of none.
      any = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (any) arguments.push_back(current);
      current.clear();
      any = false;
    } else {
      current.push_back(c);
      any = true;
    }
  }
  if (any) arguments.push_back(current);
  return arguments;
}

std::string WithoutExtension(std::string_view name) {
  const size_t dot = name.rfind('.');
  // Only the last extension goes, so "a.b.desktop" gives "a.b"; a name whose only dot is the first
  // character is kept whole.
  return std::string(dot == std::string_view::npos || dot == 0 ? name : name.substr(0, dot));
}

}  // namespace

int CreateShortcut(const std::u16string& shortcutPath, const std::u16string& target, const std::u16string& arguments) {
  const std::string targetPath = ToHostPath(target);
  std::string exec = QuoteArgument(targetPath);
  for (const std::string& argument : SplitArguments(host::ToNarrow(arguments))) {
    exec += ' ';
    exec += QuoteArgument(argument);
  }
  const std::string path = ToHostPath(shortcutPath);
  const std::string entry =
      "[Desktop Entry]\nType=Application\nName=" + EscapeValue(WithoutExtension(host::NameOf(path))) +
      "\nExec=" + EscapeValue(exec) + "\nPath=" + EscapeValue(host::FolderOf(targetPath)) + "\n";
  return WriteBelowCurrentFolder(path, entry) ? 0 : 1;
}
