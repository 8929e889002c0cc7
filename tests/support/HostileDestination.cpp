/*
 * Prepares a destination in which one name is already taken by a link, a FIFO or a read-only file,
 * next to a folder outside that has to stay as it is. The constructor plants the obstacle and
 * records the outside. Once the code under test has written to the destination, the checks compare
 * the outside with that record and tell whether the name is now a plain file or still a link.
 */
#include "support/HostileDestination.h"

#include "support/Fifo.h"
#include "support/PathText.h"
#include "support/TempFolder.h"

#include <filesystem>

namespace fs = std::filesystem;

const char* Describe(Planted planted) {
  switch (planted) {
    case Planted::FolderLink: return "link to a folder outside";
    case Planted::FileLink: return "link to a file outside";
    case Planted::DanglingLink: return "dangling link";
    case Planted::Fifo: return "FIFO";
    case Planted::ReadOnlyFile: return "read-only file";
  }
  return "";
}

HostileDestination::HostileDestination(const TempFolder& temp, Planted planted, const std::string& name,
                                       const std::string& victimContent)
    : m_outside(temp / "outside"), m_dest(temp / "dest"), m_name(name) {
  temp.Write("outside/victim", victimContent);
  temp.Write("outside/sub/deeper", "also untouched");
  const std::string at = At(name);
  // The name may contain folders, and they must exist before anything can be planted there.
  fs::create_directories(NativePath(at).parent_path());
  switch (planted) {
    case Planted::FolderLink: fs::create_directory_symlink(NativePath(m_outside), NativePath(at)); break;
    case Planted::FileLink: fs::create_symlink(NativePath(m_outside + "/victim"), NativePath(at)); break;
    // The target does not exist, so writing through the link would create it and show up as a new
    // entry outside.
    case Planted::DanglingLink: fs::create_symlink(NativePath(m_outside + "/missing"), NativePath(at)); break;
    case Planted::Fifo: EXPECT_TRUE(CreateFifo(at)) << at; break;
    case Planted::ReadOnlyFile:
      temp.Write("dest/" + name, "an old read-only file");
      fs::permissions(NativePath(at), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
      break;
  }
  // Has to come last, after the victim files are written, since OutsideUnchanged measures against
  // this state.
  m_before = Outside();
}

std::map<std::string, std::string> HostileDestination::Outside() const {
  std::map<std::string, std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(NativePath(m_outside))) {
    const std::string path = PathText(entry.path());
    // Folders are listed too, so that an empty one added outside is also noticed.
    entries[path] = entry.is_regular_file() ? ReadWholeFile(path) : "(folder)";
  }
  return entries;
}

testing::AssertionResult HostileDestination::OutsideUnchanged() const {
  const std::map<std::string, std::string> now = Outside();
  if (now == m_before) return testing::AssertionSuccess();
  testing::AssertionResult failure = testing::AssertionFailure();
  failure << "outside changed:";
  for (const auto& [path, content] : now) failure << "\n  " << path << " = " << content;
  return failure;
}

testing::AssertionResult HostileDestination::ReplacedBy(const std::string& content) const {
  const std::string at = At(m_name);
  // symlink_status looks at the name itself, while status would follow a link and accept the file
  // behind it. Checking before reading also avoids opening a FIFO that is still there, which would
  // block.
  if (!fs::is_regular_file(fs::symlink_status(NativePath(at)))) return testing::AssertionFailure() << at << " is no plain file";
  const std::string now = ReadWholeFile(at);
  if (now != content) return testing::AssertionFailure() << at << " holds \"" << now << "\"";
  return testing::AssertionSuccess();
}

testing::AssertionResult HostileDestination::LinkKept() const {
  if (fs::is_symlink(fs::symlink_status(NativePath(At(m_name))))) return testing::AssertionSuccess();
  return testing::AssertionFailure() << At(m_name) << " is no longer a link";
}
