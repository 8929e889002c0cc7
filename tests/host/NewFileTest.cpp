/*
 * Writes new files that take their name only when Commit succeeds, and checks what is in the
 * folder before, after and without it. Most tests run both ways of starting a file, since the two
 * differ in what can be seen meanwhile but must end alike. Commit replaces a file, link or FIFO at
 * the name and fails on a folder. An abandoned or failed file leaves nothing behind, and hidden
 * files left over from earlier runs are cleared away when another new file is made in the folder.
 */
#include "host/FileSystem.h"
#include "host/NewFile.h"

#include "support/TempFolder.h"
#include "SymbolicLinks.h"

#include <ctime>
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

std::vector<std::string> Listing(const std::string& folder) {
  std::vector<std::string> names;
  for (const host::FolderEntry& entry : host::ListFolder(folder)) names.push_back(entry.name);
  return names;
}

bool Write(host::NewFile& file, std::string_view text) {
  // A short write counts as a failure, just as an error does.
  return file.Contents().Write(text.data(), text.size()) == static_cast<int64_t>(text.size());
}

// The two ways a new file starts: unnamed, and the hidden name where that is missing.
struct Start {
  // Appears in failure messages, but the text "hidden" is also compared to work out how many
  // entries a folder should show, so it cannot be reworded freely.
  const char* what;
  std::function<bool(host::NewFile&, host::NativeHandle folder, const std::string& name)> create;
};
const Start kStarts[] = {
    {"unnamed", [](host::NewFile& f, host::NativeHandle folder, const std::string& name) { return f.CreateIn(folder, name); }},
    {"hidden",
     [](host::NewFile& f, host::NativeHandle folder, const std::string& name) { return f.CreateHiddenIn(folder, name); }},
};
// Windows has no unnamed files: both starts write under the hidden name there.
#ifdef _WIN32
constexpr bool kUnnamedFiles = false;
#else
constexpr bool kUnnamedFiles = true;
#endif

class NewFileTest : public testing::Test {
 protected:
  void SetUp() override {
    m_outside = m_temp.Write("outside/victim.txt", "untouched");
    m_folder = m_temp.MakeFolder("dest");
    ASSERT_TRUE(m_open.Open(m_folder));
    m_fd = m_open.Handle();
  }

  TempFolder m_temp;
  std::string m_outside;
  std::string m_folder;
  host::Folder m_open;
  // Taken from m_open, which has to stay open while a test creates files through this handle.
  host::NativeHandle m_fd = host::kInvalidHandle;
};

}  // namespace

TEST_F(NewFileTest, NothingAppearsBeforeCommitAndNothingStaysWithout) {
  for (const Start& start : kStarts) {
    {
      // The inner block ends this file's life without a Commit, so its destructor has to clear up
      // before the folder is listed again.
      host::NewFile file;
      ASSERT_TRUE(start.create(file, m_fd, "a.txt")) << start.what;
      ASSERT_TRUE(Write(file, "new"));
      EXPECT_FALSE(host::PathExists(m_folder + "/a.txt")) << start.what;
      // The test folder's file system has unnamed files, so only the fallback shows one.
      EXPECT_EQ(Listing(m_folder).size(), std::string(start.what) == "hidden" || !kUnnamedFiles ? 1u : 0u);
    }
    EXPECT_EQ(Listing(m_folder), std::vector<std::string>{}) << start.what << ": abandoned by its destructor";

    host::NewFile file;
    ASSERT_TRUE(start.create(file, m_fd, "a.txt"));
    ASSERT_TRUE(Write(file, "new"));
    ASSERT_TRUE(file.Commit()) << start.what;
    // Commit closes the file, so the contents can be read back while the object still exists.
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(m_temp.Read("dest/a.txt"), "new");
    EXPECT_EQ(Listing(m_folder), std::vector<std::string>{"a.txt"}) << start.what;
    // The next start must find an empty folder, or its counts would be wrong.
    host::RemoveFile(m_folder + "/a.txt");
  }
}

TEST_F(NewFileTest, WhateverStandsAtTheNameIsReplacedNeverWrittenThrough) {
  struct Planted {
    const char* what;
    std::function<void(const std::string& path)> plant;
  };
  // The target of the dangling link below. It must never come into being, because only a write
  // through the link could create it.
  const std::string missing = m_temp / "outside/new.txt";
  std::vector<Planted> planted = {
      {"file", [](const std::string&) {}},
      {"read-only file", [](const std::string& p) { host::SetWritable(p, false); }},
  };
#ifdef _WIN32
  // Wine does not implement symbolic links, and NTFS names hold no FIFOs.
#else
  planted.push_back({"link to a file outside", [&](const std::string& p) { fs::remove(p), fs::create_symlink(m_outside, p); }});
  planted.push_back({"dangling link", [&](const std::string& p) { fs::remove(p), fs::create_symlink(missing, p); }});
  // Opening a FIFO for writing normally waits for a reader, so a Commit that opened the name
  // instead of replacing it would hang.
  planted.push_back({"FIFO", [&](const std::string& p) { fs::remove(p), m_temp.MakeFifo("dest/a.txt"); }});
#endif
  for (const Start& start : kStarts) {
    for (const Planted& p : planted) {
      // Each round begins with an ordinary file, which the plant function leaves alone, changes or
      // swaps for something else. That is why the "file" case has nothing to do.
      const std::string path = m_temp.Write("dest/a.txt", "old");
      p.plant(path);
      host::NewFile file;
      ASSERT_TRUE(start.create(file, m_fd, "a.txt"));
      ASSERT_TRUE(Write(file, "new"));
      EXPECT_TRUE(file.Commit()) << start.what << ", " << p.what;
      // The status of the name itself is taken, without following links. A link left in place
      // would otherwise pass as the regular file it points to.
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path))) << start.what << ", " << p.what;
      EXPECT_EQ(ReadWholeFile(path), "new") << start.what << ", " << p.what;
      EXPECT_EQ(ReadWholeFile(m_outside), "untouched");
      EXPECT_FALSE(host::PathExists(missing));
      EXPECT_EQ(Listing(m_folder), std::vector<std::string>{"a.txt"}) << start.what << ", " << p.what;
      fs::remove(path);
    }
  }
}

TEST_F(NewFileTest, AFolderAtTheNameFailsTheCommitAndStays) {
  for (const Start& start : kStarts) {
    // The file inside turns a.txt into a folder that is not empty.
    m_temp.Write("dest/a.txt/inside.txt", "kept");
    host::NewFile file;
    ASSERT_TRUE(start.create(file, m_fd, "a.txt"));
    EXPECT_FALSE(file.Commit()) << start.what;
    EXPECT_EQ(m_temp.Read("dest/a.txt/inside.txt"), "kept");
    // The NewFile is still alive here, so the failed Commit itself must have removed the hidden
    // file, without waiting for the destructor.
    EXPECT_EQ(Listing(m_folder), std::vector<std::string>{"a.txt"}) << start.what;
    fs::remove_all(m_folder + "/a.txt");
  }
}

TEST_F(NewFileTest, HiddenNamesCannotBePredicted) {
  host::NewFile first;
  host::NewFile second;
  ASSERT_TRUE(first.CreateHiddenIn(m_fd, "a.txt"));
  ASSERT_TRUE(second.CreateHiddenIn(m_fd, "a.txt"));
  // Both files are still open and uncommitted, so both hidden names can be seen in the folder.
  const std::vector<std::string> names = Listing(m_folder);
  ASSERT_EQ(names.size(), 2u);
  for (const std::string& name : names) {
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // Behind the prefix come 16 more characters, which must differ even between two files meant
    // for the same name.
    EXPECT_EQ(name.rfind(".a.txt.pw-new-", 0), 0u) << name;
    EXPECT_EQ(name.size(), std::string(".a.txt.pw-new-").size() + 16) << name;
  }
  EXPECT_NE(names[0], names[1]);
}

// What a killed process left under a hidden name goes with the next new file in its
// folder, but only files of the one hidden form, from before this process, that no
// live NewFile holds.
TEST_F(NewFileTest, LeftoversOfEarlierRunsGoWithTheNextFileInTheFolder) {
  // Only the first case meets every condition. The second is too recent and the third is held
  // open. The others miss the name's form by one detail each: no marker, capital digits, 15 digits
  // instead of 16, and no leading dot.
  const struct {
    std::string name;
    bool old;
    bool held;
    bool removed;
  } cases[] = {
      {".a.txt.pw-new-0123456789abcdef", true, false, true},
      {".b.big.pw-new-fedcba9876543210", false, false, false},
      {".c.txt.pw-new-0123456789abcdef", true, true, false},
      {".d.txt.0123456789abcdef", true, false, false},
      {".e.txt.pw-new-0123456789ABCDEF", true, false, false},
      {".f.txt.pw-new-0123456789abcde", true, false, false},
      {"g.txt.pw-new-0123456789abcdef", true, false, false},
  };
  // A day is 86400 seconds, which puts the time well before this process started.
  const int64_t yesterday = std::time(nullptr) - 86400;
  // A writer shares nothing, as a NewFile at work does not.
  std::vector<host::File> held;
  for (const auto& c : cases) {
    host::File file;
    ASSERT_EQ(file.Open(m_temp.Write("dest/" + c.name, "leftover"), host::Disposition::OpenOrCreateBoth), host::OpenResult::Ok);
    if (c.old) {
      ASSERT_TRUE(file.SetModificationTime(yesterday));
    }
    // Moving the handle into the list keeps the file open during the clean-up. The other handles
    // close at the end of their round, which leaves their files free to be removed.
    if (c.held) held.push_back(std::move(file));
  }
  // The name and the age both fit, so only being a folder can save this one.
  const std::string folder = m_temp.MakeFolder("dest/.h.pw-new-0123456789abcdef");
  fs::last_write_time(folder, fs::last_write_time(folder) - std::chrono::hours(24));
  // A file of a NewFile at work, however old, is its own.
  host::NewFile working;
  ASSERT_TRUE(working.CreateHiddenIn(m_fd, "working.txt"));
  ASSERT_TRUE(Write(working, "working"));
  // Set after the write, because writing would bring the time up to date again.
  ASSERT_TRUE(working.Contents().SetModificationTime(yesterday));

  host::NewFile file;
  // This new file sets off the clean-up in the folder, so all leftovers must be in place, aged and
  // held or let go before it.
  ASSERT_TRUE(file.Create(m_folder + "/new.txt"));
  ASSERT_TRUE(Write(file, "new") && file.Commit());
  held.clear();
  for (const auto& c : cases) EXPECT_EQ(host::PathExists(m_folder + "/" + c.name), !c.removed) << c.name;
  EXPECT_TRUE(host::IsFolder(folder));
  // Commit can succeed only if the clean-up left the working file's hidden name alone.
  ASSERT_TRUE(working.Commit());
  EXPECT_EQ(m_temp.Read("dest/working.txt"), "working");
  EXPECT_EQ(m_temp.Read("dest/new.txt"), "new");
}

TEST_F(NewFileTest, NamesThatAreNotPlainAreRefused) {
  // The name has to be a single entry of the given folder. A separator or ".." would lead to
  // another one, and an empty name or a dot names no file.
  for (const char* name : {"", ".", "..", "sub/a.txt"}) {
    host::NewFile file;
    EXPECT_FALSE(file.CreateIn(m_fd, name)) << name;
    EXPECT_FALSE(file.CreateHiddenIn(m_fd, name)) << name;
  }
  // A refused name must not leave a hidden file behind either.
  EXPECT_EQ(Listing(m_folder), std::vector<std::string>{});
}

TEST_F(NewFileTest, CreateByPathReachesTheFolderAsTheUserNamedIt) {
  SYMBOLIC_LINK_OR_SKIP(m_folder, m_temp / "chosen");
  host::NewFile file;
  // The path goes through the link, back up and through it again, and still ends in dest.
  ASSERT_TRUE(file.Create(m_temp / "chosen/../chosen/out.big"));
  ASSERT_TRUE(Write(file, "archive"));
  ASSERT_TRUE(file.Commit());
  EXPECT_EQ(m_temp.Read("dest/out.big"), "archive");
  // A missing folder is an error here and is not created.
  EXPECT_FALSE(file.Create(m_temp / "missing/out.big"));
}
