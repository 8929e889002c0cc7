/*
 * Gives tests folders below one root per run, which is made when the first folder is asked for and
 * removed at exit by the process that owns it. The root's path travels to death test children
 * through an environment variable, so parent and child resolve the same named folder. Paths are
 * kept as UTF-8 text and turned into filesystem paths at each use. Setup errors are recorded as
 * test failures, while errors during removal are ignored.
 */
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "support/Environment.h"
#include "support/Fifo.h"
#include "support/PathText.h"

namespace fs = std::filesystem;

namespace {

constexpr char kRootVariable[] = "PARCELWRIGHT_TEST_ROOT";

// A death test's child re-runs the test up to the fatal statement and then stops
// without running destructors; its folders go below its parent's root, named in the
// environment it inherits, which the parent removes when it exits.
bool IsDeathTestChild() { return !GTEST_FLAG_GET(internal_run_death_test).empty(); }

// A new folder below parent, its name the prefix and six random letters or digits.
fs::path CreateUniqueFolder(const fs::path& parent, const std::string& prefix) {
  static std::mt19937 random{std::random_device{}()};
  for (;;) {
    std::string name = prefix;
    for (int i = 0; i < 6; ++i) name += "0123456789abcdefghijklmnopqrstuvwxyz"[random() % 36];
    const fs::path candidate = parent / name;
    std::error_code error;
    // An existing folder gives false without an error, so the loop draws another name. A real
    // error must end it, or a missing parent would keep it spinning forever.
    if (fs::create_directory(candidate, error)) return candidate;
    if (error) {
      ADD_FAILURE() << "cannot create a temporary folder in " << parent << ": " << error.message();
      return candidate;
    }
  }
}

class TestRoot {
 public:
  TestRoot() : m_owner(!IsDeathTestChild()) {
    const char* inherited = std::getenv(kRootVariable);
    if (!m_owner && inherited != nullptr) {
      m_path = NativePath(inherited);
      return;
    }
    m_path = CreateUniqueFolder(fs::temp_directory_path(), "pw-test-");
    // Set only once the root exists, so that a child started later inherits a path it can use.
    SetVariable(kRootVariable, PathText(m_path).c_str());
  }
  ~TestRoot() {
    if (!m_owner) return;
    std::error_code ignored;
    fs::remove_all(m_path, ignored);
  }
  const fs::path& Path() const { return m_path; }

 private:
  bool m_owner;
  fs::path m_path;
};

// A relative name below a folder, with the host's separators.
fs::path Below(const std::string& folder, std::string_view relative) {
  // On Windows "a/b" below C:\t becomes C:\t\a\b; elsewhere the separators stay as they are.
  return (NativePath(folder) / NativePath(relative)).make_preferred();
}

const fs::path& RootFolder() {
  // Built on the first call and destroyed at normal exit, which is when the owner removes the
  // root.
  static const TestRoot root;
  return root.Path();
}

}  // namespace

TempFolder::TempFolder() : m_path(PathText(CreateUniqueFolder(RootFolder(), ""))) {}

TempFolder::TempFolder(std::string_view name) : m_path(PathText(RootFolder() / NativePath(name))) {
  std::error_code error;
  // create_directory also answers false for a folder that is already there. That is a failure in
  // the parent, where a name may be used by one living object at a time, but expected in a child.
  if (!fs::create_directory(NativePath(m_path), error) && !IsDeathTestChild()) {
    ADD_FAILURE() << "the temporary folder " << m_path << " exists already or cannot be made: " << error.message();
  }
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // Tests may leave read-only entries behind; make them removable first.
  const fs::path root = NativePath(m_path);
  // A folder gets its permissions before the increment that descends into it, so one left
  // unreadable can still be walked.
  for (auto it = fs::recursive_directory_iterator(root, ignored); it != fs::recursive_directory_iterator(); it.increment(ignored)) {
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  }
  fs::remove_all(root, ignored);
}

std::string TempFolder::operator/(std::string_view relative) const { return PathText(Below(m_path, relative)); }

std::string TempFolder::Write(std::string_view relative, std::string_view content) const {
  const fs::path path = Below(m_path, relative);
  fs::create_directories(path.parent_path());
  // Binary mode keeps Windows from turning "\n" into "\r\n", so the file holds exactly the given
  // bytes.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  return PathText(path);
}

std::string TempFolder::MakeFolder(std::string_view relative) const {
  const fs::path path = Below(m_path, relative);
  fs::create_directories(path);
  return PathText(path);
}

std::string TempFolder::MakeFifo(std::string_view relative) const {
  const fs::path path = Below(m_path, relative);
  fs::create_directories(path.parent_path());
  if (!CreateFifo(PathText(path))) ADD_FAILURE() << "cannot create the FIFO " << path;
  return PathText(path);
}

std::string TempFolder::Read(std::string_view relative) const { return ReadWholeFile(*this / relative); }

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(NativePath(path), std::ios::binary);
  std::ostringstream content;
  // An empty file inserts nothing and sets the stream's failbit, but str() still gives the empty
  // text.
  content << in.rdbuf();
  return content.str();
}
