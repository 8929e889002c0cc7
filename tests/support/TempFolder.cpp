#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// A death test's child re-runs the test up to the fatal statement and then stops
// without running destructors; its folders go below its parent's root, which the
// parent removes when it exits.
bool IsDeathTestChild() { return !GTEST_FLAG_GET(internal_run_death_test).empty(); }

class TestRoot {
 public:
  TestRoot()
      : m_owner(!IsDeathTestChild()),
        m_path(fs::temp_directory_path() / ("pw-test-" + std::to_string(m_owner ? ::getpid() : ::getppid()))) {
    std::error_code ignored;
    fs::create_directories(m_path, ignored);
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

const fs::path& RootFolder() {
  static const TestRoot root;
  return root.Path();
}

}  // namespace

TempFolder::TempFolder() {
  std::string pattern = (RootFolder() / "XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "cannot create a temporary folder";
  m_path = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // Tests may leave read-only entries behind; make them removable first.
  for (auto it = fs::recursive_directory_iterator(m_path, ignored); it != fs::recursive_directory_iterator(); it.increment(ignored)) {
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  }
  fs::remove_all(m_path, ignored);
}

std::string TempFolder::operator/(std::string_view relative) const { return (fs::path(m_path) / relative).string(); }

std::string TempFolder::Write(std::string_view relative, std::string_view content) const {
  const fs::path path = fs::path(m_path) / relative;
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  return path.string();
}

std::string TempFolder::MakeFolder(std::string_view relative) const {
  const fs::path path = fs::path(m_path) / relative;
  fs::create_directories(path);
  return path.string();
}

std::string TempFolder::MakeFifo(std::string_view relative) const {
  const fs::path path = fs::path(m_path) / relative;
  fs::create_directories(path.parent_path());
  if (::mkfifo(path.c_str(), 0644) != 0) ADD_FAILURE() << "cannot create the FIFO " << path;
  return path.string();
}

std::string TempFolder::Read(std::string_view relative) const { return ReadWholeFile(*this / relative); }

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}
