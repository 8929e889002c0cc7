/*
 * Checks the in-memory picture of an archive project: tables of contents, the folders and files
 * below each root, and the rules that choose a storage kind. Tests put real files in a temporary
 * tree, let the image add or refresh them, and compare the result with the one-line text from
 * DumpTree. The disk is consulted when files are added, refreshed or moved to a new root, so a
 * file deleted on disk stays in the tree until then. Tables are addressed by index, and nearly all
 * tests use index 0, which the fixture creates.
 */
#include "project/ArchiveMemImage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "project/ProjectTreeDump.h"
#include "project/ScriptedPrompt.h"
#include "support/SystemSkips.h"
#include "support/TempFolder.h"
#include "support/Unprivileged.h"

namespace {

// A project with one TOC "Data" over the folder R of a temporary tree.
class ProjectTest : public testing::Test {
 protected:
  // The folder R must exist before CreateTOC, which refuses a root that isn't there. gtest's
  // ASSERT macros can't be used in a constructor, hence EXPECT.
  ProjectTest() {
    m_folder.MakeFolder("R");
    EXPECT_TRUE(m_image.CreateTOC("Data", "Data", m_folder / "R", m_prompt));
  }
  // Without an argument this gives R with its trailing separator, the form in which the image
  // stores the root.
  std::string Root(const std::string& rest = "") const { return m_folder / ("R/" + rest); }
  // In the text a folder's own files come first, then each subfolder as name/{content}, so an
  // empty folder shows as name/{}.
  std::string Tree() { return DumpTree(m_image.GetTOC(0)->m_rootFolder); }

  TempFolder m_folder;
  ScriptedPrompt m_prompt;
  ArchiveMemImage m_image;
};

TEST_F(ProjectTest, CreateTOCStoresTheRootWithASeparatorAndTheDefaultRules) {
  const ProjectTOC& toc = *m_image.GetTOC(0);
  // The root was passed without a separator and one was added.
  EXPECT_EQ(toc.m_rootPath, Root());
  EXPECT_EQ(toc.m_rootFolder.m_fullpath, Root());
  EXPECT_EQ(toc.m_rootFolder.m_name, "");
  std::vector<std::string> rules;
  for (const StorageRule& rule : toc.m_storageRules)
    rules.push_back(rule.m_wildcard + " " + std::to_string(rule.m_minSize) + " " + std::to_string(rule.m_maxSize) +
                    " " + std::to_string(rule.m_storage));
  // Each entry reads as pattern, minimum size, maximum size and storage. The order matters,
  // because the first rule that fits a file decides.
  EXPECT_EQ(rules, (std::vector<std::string>{"*.* -1 100 0", "*.mp3 -1 -1 0", "*.wav -1 -1 0", "*.jpg -1 -1 0",
                                             "*.lua -1 -1 2"}));
  EXPECT_TRUE(m_prompt.messages.empty());
  EXPECT_EQ(m_image.GetTOC(1), nullptr);
}

TEST_F(ProjectTest, CreateTOCRefusesInvalidInputWithItsMessage) {
  m_folder.Write("file.txt", "x");
  // The refused names hold control characters: an escape byte, and U+009B in its two-byte UTF-8
  // form. "DATA" comes with an empty root as well, yet the message is about the name, so the clash
  // is tested first and ignores case. The last root leads back to the existing R but is refused
  // for its "..".
  const struct {
    std::string name, alias, root;
    const char* message;
  } cases[] = {
      {"", "Data", Root(), "Invalid name specified for the Table of Contents"},
      {"Other", "", Root(), "Invalid alias specified for the Table of Contents"},
      {"Esc\x1b[2J", "Data", Root(), "Invalid name specified for the Table of Contents"},
      {"Other", "Csi\xc2\x9b", Root(), "Invalid alias specified for the Table of Contents"},
      {"DATA", "x", "", "Can't create new Table of Contents, already one with this name"},
      {"Other", "Data", "", "Invalid directory specified for Table of Contents Root Folder"},
      {"Other", "Data", m_folder / "missing", "Invalid directory specified for Table of Contents Root Folder"},
      {"Other", "Data", m_folder / "file.txt", "Invalid directory specified for Table of Contents Root Folder"},
      {"Other", "Data", "R", "Invalid directory specified for Table of Contents Root Folder"},
      {"Other", "Data", Root("../R"), "Invalid directory specified for Table of Contents Root Folder"},
  };
  for (const auto& c : cases) {
    // Emptied for each case, so that exactly one message per refusal can be demanded.
    m_prompt.messages.clear();
    EXPECT_FALSE(m_image.CreateTOC(c.name, c.alias, c.root, m_prompt)) << c.message;
    ASSERT_EQ(m_prompt.messages.size(), 1u);
    EXPECT_EQ(m_prompt.messages[0].text, c.message);
    EXPECT_EQ(m_prompt.messages[0].buttons, UserPrompt::Buttons_Ok);
  }
  // None of the refused tables was added.
  EXPECT_EQ(m_image.GetTOCCount(), 1u);
}

TEST_F(ProjectTest, AddProjectFileResults) {
  m_folder.Write("R/a/b/c.txt", "hello");
  m_folder.Write("outside.txt", "x");
  // The steps run in order, and the second relies on the first. On a system that distinguishes
  // case, A/B/C.TXT doesn't exist on disk, yet the answer is Duplicate: the tree is searched
  // before the disk. The path through "a/../.." begins with the root's text but still counts as
  // outside.
  const struct {
    std::string path;
    size_t toc;
    int result;
  } steps[] = {
      {Root("a/b/c.txt"), 0, ArchiveMemImage::AddFile_Added},
      {Root("A/B/C.TXT"), 0, ArchiveMemImage::AddFile_Duplicate},
      {Root("a/b/c.txt"), 1, ArchiveMemImage::AddFile_NoSuchTOC},
      {m_folder / "outside.txt", 0, ArchiveMemImage::AddFile_OutsideRoot},
      {"//server/share/R/x.txt", 0, ArchiveMemImage::AddFile_OutsideRoot},
      {"a/b/c.txt", 0, ArchiveMemImage::AddFile_OutsideRoot},
      {Root("a/../../outside.txt"), 0, ArchiveMemImage::AddFile_OutsideRoot},
      {Root("new/sub/missing.txt"), 0, ArchiveMemImage::AddFile_NotFound},
  };
  for (const auto& step : steps) EXPECT_EQ(m_image.AddProjectFile(step.toc, step.path), step.result) << step.path;
  if (!kOnWindows) {
    // A named pipe exists but isn't a regular file, and reading one could block.
    EXPECT_EQ(m_image.AddProjectFile(0, m_folder.MakeFifo("R/a/pipe")), ArchiveMemImage::AddFile_NotRegular);
  }
  // The folders of a missing file stay.
  EXPECT_EQ(Tree(), "a/{b/{c.txt}} new/{sub/{}}");
  const ProjectFile& file = m_image.GetTOC(0)->m_rootFolder.m_folders[0].m_folders[0].m_files[0];
  EXPECT_EQ(file.m_size, 5u);
  // A newly added file has no storage of its own and leaves the choice to the rules.
  EXPECT_EQ(file.m_storage, ProjectFile::kStorageByRules);
}

TEST_F(ProjectTest, AddProjectFileAcceptsBackslashesAndRepeatedSeparators) {
  m_folder.Write("R/a/d.txt", "x");
  // The literal stands for two backslashes in a row, which become one forward slash in the stored
  // path.
  EXPECT_EQ(m_image.AddProjectFile(0, Root("a\\\\d.txt")), ArchiveMemImage::AddFile_Added);
  EXPECT_EQ(m_image.GetTOC(0)->m_rootFolder.m_folders[0].m_files[0].m_path, Root("a/d.txt"));
}

TEST_F(ProjectTest, AddProjectFolderKeepsSpellingAndAddsInScanOrder) {
  m_folder.Write("R/Art/Textures/Grass.TGA", "tga");
  m_folder.Write("R/Readme.txt", "read me");
  m_folder.MakeFolder("R/Empty");
  EXPECT_TRUE(m_image.AddProjectFolder(0, Root()));
  // The folder Empty is left out, since a scan adds folders just for the files in them, and the
  // spelling found on disk is kept.
  EXPECT_EQ(Tree(), "Readme.txt Art/{Textures/{Grass.TGA}}");
  // Everything is present already, so nothing more is added and the result is false.
  EXPECT_FALSE(m_image.AddProjectFolder(0, Root("Art/")));
  EXPECT_FALSE(m_image.AddProjectFolder(0, Root("missing/")));
  // An unknown table gives false here, while RemoveProjectFile stops the program for it.
  EXPECT_FALSE(m_image.AddProjectFolder(1, Root()));
}

TEST_F(ProjectTest, AddProjectFolderTellsOfEachFileItLeavesOut) {
  SKIP_ON_WINDOWS(kNoSymbolicLinks);
  m_folder.Write("R/Sub/A.txt", "a");
  // This needs a file system that distinguishes case. In the tree the two names are the same, so
  // whichever is scanned second is refused.
  m_folder.Write("R/Sub/a.TXT", "the same name, ignoring case");
  // The link's target doesn't exist, so the file counts as not found.
  std::filesystem::create_symlink(Root("gone.txt"), Root("Sub/link.txt"));
  m_folder.MakeFifo("R/Sub/pipe.dat");
  std::vector<std::pair<std::string, int>> refused;
  // The callback receives each refused path with the same codes that AddProjectFile returns. One
  // refusal makes the whole result false, although A.txt is added.
  EXPECT_FALSE(m_image.AddProjectFolder(
      0, Root(), [&refused](const std::string& path, int result) { refused.emplace_back(path, result); }));
  EXPECT_EQ(refused, (std::vector<std::pair<std::string, int>>{{Root("Sub/a.TXT"), ArchiveMemImage::AddFile_Duplicate},
                                                                {Root("Sub/link.txt"), ArchiveMemImage::AddFile_NotFound},
                                                                {Root("Sub/pipe.dat"), ArchiveMemImage::AddFile_NotRegular}}));
  EXPECT_EQ(Tree(), "Sub/{A.txt}");
}

// Its files would be missing from the archive without a word.
TEST_F(ProjectTest, AddProjectFolderTellsOfAFolderItCannotRead) {
  SKIP_ON_WINDOWS(kNoUnreadableFolders);
  m_folder.Write("R/a.txt", "a");
  m_folder.Write("R/Locked/b.txt", "b");
  std::filesystem::permissions(Root("Locked"), std::filesystem::perms::none);
  const std::vector<std::pair<std::string, int>> expected{{Root("Locked/"), ArchiveMemImage::AddFile_UnreadableFolder}};
  // A superuser can read a folder whatever its permissions, hence RunUnprivileged. The lambda
  // folds its three conditions into one returned code: the call reports failure, names the locked
  // folder alone, and still adds a.txt.
  EXPECT_EQ(RunUnprivileged([&] {
              std::vector<std::pair<std::string, int>> refused;
              const bool all = m_image.AddProjectFolder(
                  0, Root(), [&refused](const std::string& path, int result) { refused.emplace_back(path, result); });
              return !all && refused == expected && Tree() == "a.txt" ? kUnprivilegedPassed : 0;
            }),
            kUnprivilegedPassed);
}

TEST_F(ProjectTest, AddProjectFolderScansALinkedFolderOnlyOnce) {
  SKIP_ON_WINDOWS(kNoSymbolicLinks);
  m_folder.Write("R/a/x.txt", "x");
  // The link leads back to the root, so following it again and again would never end. A folder
  // already scanned is passed over without counting as a failure.
  std::filesystem::create_directory_symlink(Root(), Root("a/up"));
  EXPECT_TRUE(m_image.AddProjectFolder(0, Root()));
  EXPECT_EQ(Tree(), "a/{x.txt}");
}

TEST_F(ProjectTest, FindAndRemoveFoldersAndFiles) {
  m_folder.Write("R/a/b/c.txt", "c");
  m_folder.Write("R/a/b/d.txt", "d");
  // The name ab begins like a, so a comparison of bare prefixes would confuse the two.
  m_folder.Write("R/ab/e.txt", "e");
  ASSERT_TRUE(m_image.AddProjectFolder(0, Root()));

  // Only folders below the root can be found; the root's own path gives null.
  EXPECT_EQ(m_image.FindFolder(0, Root()), nullptr);
  ASSERT_NE(m_image.FindFolder(0, Root("A/B/")), nullptr);
  // The search ignores case, but the folder keeps its stored spelling.
  EXPECT_EQ(m_image.FindFolder(0, Root("A/B/"))->m_name, "b");
  EXPECT_EQ(m_image.FindFolder(0, Root("a/c/")), nullptr);
  EXPECT_EQ(m_image.FindFolder(1, Root("a/")), nullptr);

  EXPECT_TRUE(m_image.RemoveProjectFile(0, Root("a/B/C.txt")));
  // The entry went with the call before, so a second removal finds nothing and reports false.
  EXPECT_FALSE(m_image.RemoveProjectFile(0, Root("a/b/c.txt")));
  EXPECT_FALSE(m_image.RemoveProjectFile(0, Root("zz/c.txt")));
  EXPECT_EQ(Tree(), "a/{b/{d.txt}} ab/{e.txt}");

  EXPECT_FALSE(m_image.RemoveProjectFolder(0, Root("a/zz/")));
  EXPECT_TRUE(m_image.RemoveProjectFolder(0, Root("a/b/")));
  EXPECT_TRUE(m_image.RemoveProjectFolder(0, Root("AB/")));
  // Removing b takes d.txt with it, while its parent a stays even though it is now empty.
  EXPECT_EQ(Tree(), "a/{}");
}

TEST_F(ProjectTest, EditTOCRebuildsTheTreeBelowANewRoot) {
  m_folder.Write("R/top.txt", "t");
  m_folder.Write("R/sub/y.txt", "yy");
  m_folder.Write("R/sub/deep/z.txt", "zzz");
  m_folder.Write("R/sub/gone.txt", "g");
  ASSERT_TRUE(m_image.AddProjectFolder(0, Root()));
  ProjectFolder* sub = m_image.FindFolder(0, Root("sub/"));
  sub->m_files[0].m_storage = 0;
  // The file goes from disk alone; its entry in the tree remains for now.
  std::filesystem::remove(Root("sub/gone.txt"));

  // Nothing differs from the current values, so the edit reports no change.
  EXPECT_FALSE(m_image.EditTOC(0, "Data", "Data", Root()));
  EXPECT_TRUE(m_image.EditTOC(0, "Renamed", "Alias", Root()));
  // A new name and alias leave the tree as it was, including the entry for the file that is gone
  // from disk.
  EXPECT_EQ(Tree(), "top.txt sub/{gone.txt y.txt deep/{z.txt}}");

  EXPECT_TRUE(m_image.EditTOC(0, "Renamed", "Alias", Root("sub")));
  const ProjectTOC& toc = *m_image.GetTOC(0);
  EXPECT_EQ(toc.m_rootPath, Root("sub/"));
  EXPECT_EQ(toc.m_name, "Renamed");
  EXPECT_EQ(toc.m_alias, "Alias");
  // The new root brings a rebuild: top.txt now lies outside it and gone.txt is no longer on disk,
  // so both drop out, and the rest moves up one level.
  EXPECT_EQ(Tree(), "y.txt deep/{z.txt}");
  toc.m_rootFolder.ForEachFile([](const ProjectFile& file) { EXPECT_EQ(file.m_storage, -1) << file.m_name; });
}

TEST_F(ProjectTest, RefreshFilesMarksVanishedFilesMissing) {
  m_folder.Write("R/keep.txt", "12");
  m_folder.Write("R/gone.txt", "x");
  ASSERT_TRUE(m_image.AddProjectFolder(0, Root()));
  m_folder.Write("R/keep.txt", std::string(300, 'k'));
  m_folder.Write("R/new.txt", "not added");
  std::filesystem::remove(Root("gone.txt"));
  // Refreshing updates the files already in the tree and looks for no others, so new.txt doesn't
  // appear.
  m_image.RefreshFiles();
  const ProjectFolder& root = m_image.GetTOC(0)->m_rootFolder;
  EXPECT_EQ(Tree(), "gone.txt keep.txt");
  // The vanished file keeps its entry and gets a marker in place of a size.
  EXPECT_EQ(root.m_files[0].m_size, ProjectFile::kMissingSize);
  EXPECT_EQ(root.m_files[1].m_size, 300u);
  // A missing file passes only the rules without a maximum size.
  EXPECT_EQ(m_image.GetStorage(0, root.m_files[0]), 1);
  // No rule takes gone.txt: *.* ends at size 100 and the other patterns don't match its name. The
  // storage falls back to 1, which has this name.
  EXPECT_STREQ(m_image.GetStorageName(0, root.m_files[0]), "Compress Stream");
  // A size of 101 is over the limit of *.*, so the search goes on to *.lua and its storage 2.
  EXPECT_STREQ(m_image.GetStorageName(0, ProjectFile{"a.lua", Root("a.lua"), -1, 101}), "Compress Buffer");
  // At 100 the first rule, *.*, still fits and wins, although *.lua matches as well.
  EXPECT_STREQ(m_image.GetStorageName(0, ProjectFile{"a.lua", Root("a.lua"), -1, 100}), "Store");
}

TEST_F(ProjectTest, StorageSettersReportOnlyRealChanges) {
  m_image.AddProjectFile(0, m_folder.Write("R/a/x.txt", std::string(500, 'x')));
  // The reference stays usable because the calls below change storage and rules but add or remove
  // no files.
  const ProjectFile& file = m_image.GetTOC(0)->m_rootFolder.m_folders[0].m_files[0];
  const uint64_t before = m_image.GetChangeCount();
  EXPECT_FALSE(m_image.SetFileStorage(0, Root("a/x.txt"), ProjectFile::kStorageByRules));
  EXPECT_FALSE(m_image.SetFileStorage(0, Root("a/missing.txt"), 0));
  EXPECT_FALSE(m_image.SetFileStorage(1, Root("a/x.txt"), 0));
  // Setting the value a file already has, or naming an unknown file or table, mustn't move the
  // change count.
  EXPECT_EQ(m_image.GetChangeCount(), before);
  EXPECT_TRUE(m_image.SetFileStorage(0, Root("A/X.TXT"), 2));
  EXPECT_EQ(file.m_storage, 2);
  EXPECT_EQ(m_image.GetStorage(0, file), 2);

  // Rules equal to the current ones count as no change.
  EXPECT_FALSE(m_image.SetStorageRules(0, StorageRule::DefaultRules()));
  EXPECT_FALSE(m_image.SetStorageRules(1, {}));
  const uint64_t afterFile = m_image.GetChangeCount();
  EXPECT_GT(afterFile, before);
  // The new list replaces the old one entirely, but the file's own storage of 2 takes precedence
  // until it is handed back to the rules two calls further on.
  EXPECT_TRUE(m_image.SetStorageRules(0, {{"*.txt", -1, -1, 0}}));
  EXPECT_GT(m_image.GetChangeCount(), afterFile);
  EXPECT_TRUE(m_image.SetFileStorage(0, Root("a/x.txt"), ProjectFile::kStorageByRules));
  // Now the *.txt rule applies and gives 0.
  EXPECT_EQ(m_image.GetStorage(0, file), 0);
}

TEST_F(ProjectTest, FilesReachTheWriterOwnFilesFirstDepthFirst) {
  // The files are written in a mixed order, so the expected order can't come from their creation.
  for (const char* name : {"R/b/z.txt", "R/b/c/y.txt", "R/a/x.txt", "R/top.txt", "R/d/w.txt"}) m_folder.Write(name, "1");
  ASSERT_TRUE(m_image.AddProjectFolder(0, Root()));
  std::vector<std::string> order;
  m_image.GetTOC(0)->m_rootFolder.ForEachFile([&](const ProjectFile& file) { order.push_back(file.m_path); });
  // Each folder gives its own files before its subfolders, and a subfolder is finished before the
  // next begins: b/z.txt, then b/c/y.txt, and d/w.txt last.
  EXPECT_EQ(order, (std::vector<std::string>{Root("top.txt"), Root("a/x.txt"), Root("b/z.txt"), Root("b/c/y.txt"),
                                             Root("d/w.txt")}));
}

TEST_F(ProjectTest, RemoveTOCAndIndexMisuse) {
  // The death checks run in a child process, so the image here is untouched and still has its
  // table for the removal below. The two messages spell the index differently, and each pattern
  // follows its own method.
  EXPECT_DEATH(m_image.RemoveTOC(1), "TOCIndex < m_tocList.size\\(\\)");
  EXPECT_DEATH(m_image.RemoveProjectFile(1, Root("x")), "TOCindex < m_tocList.size\\(\\)");
  EXPECT_TRUE(m_image.RemoveTOC(0));
  EXPECT_EQ(m_image.GetTOCCount(), 0u);
}

}  // namespace
