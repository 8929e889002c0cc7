#include "host/FileSystem.h"
#include "host/HostFile.h"
#include "host/NewFile.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

TEST(HostFile, ReadingOpensFilesOnDiskOnly) {
  TempFolder temp;
  const struct {
    std::string path;
    host::OpenResult result;
  } cases[] = {
      {temp.Write("f.txt", "data"), host::OpenResult::Ok},
      {"NUL", host::OpenResult::NotRegular},
      {temp.MakeFolder("folder"), host::OpenResult::Failed},
      {temp / "missing", host::OpenResult::NotFound},
  };
  for (const auto& c : cases) {
    host::File file;
    EXPECT_EQ(file.Open(c.path, host::Disposition::ReadExisting), c.result) << c.path;
    EXPECT_EQ(file.IsOpen(), c.result == host::OpenResult::Ok) << c.path;
  }
}

// A name that plain paths take for a device (aux.txt, nul in any folder) is a file in a
// folder when the path is absolute, as archives may hold such names.
TEST(HostFile, FilesNamedLikeDevicesAreFilesInTheirFolder) {
  TempFolder temp;
  for (const std::string name : {"aux.txt", "NUL", "Com1.dat", "con .ini"}) {
    const std::string path = temp / name;
    host::File file;
    ASSERT_EQ(file.Open(path, host::Disposition::CreateWrite), host::OpenResult::Ok) << name;
    ASSERT_EQ(file.Write("data", 4), 4) << name;
    file.Close();
    EXPECT_EQ(host::StatusOf(path) & host::FileStatus_File, host::FileStatus_File) << name;
    EXPECT_EQ(host::FileSizeOf(path), 4) << name;
    ASSERT_EQ(file.Open(path, host::Disposition::ReadExisting), host::OpenResult::Ok) << name;
    char read[8] = {};
    EXPECT_EQ(file.Read(read, sizeof read), 4) << name;
    file.Close();
    EXPECT_TRUE(host::RemoveFile(path)) << name;
    EXPECT_EQ(host::StatusOf(path), 0u) << name;
  }
}

// Share modes are mandatory on Windows: no writer gets in, and nothing is truncated or
// replaced, while another open does not share.
TEST(HostFile, AFileInUseIsReportedAndKeepsItsBytes) {
  TempFolder temp;
  const std::string path = temp.Write("in use.dat", "data");
  host::File reader;
  ASSERT_EQ(reader.Open(path, host::Disposition::ReadExisting), host::OpenResult::Ok);
  for (const auto disposition :
       {host::Disposition::CreateWrite, host::Disposition::OpenOrCreateBoth, host::Disposition::AppendExisting}) {
    host::File writer;
    EXPECT_EQ(writer.Open(path, disposition), host::OpenResult::InUse) << static_cast<int>(disposition);
  }
  host::NewFile replacement;
  ASSERT_TRUE(replacement.Create(path));
  ASSERT_EQ(replacement.Contents().Write("new", 3), 3);
  EXPECT_FALSE(replacement.Commit());
  EXPECT_EQ(temp.Read("in use.dat"), "data");
  reader.Close();

  host::File writer;
  ASSERT_EQ(writer.Open(path, host::Disposition::AppendExisting), host::OpenResult::Ok);
  EXPECT_EQ(reader.Open(path, host::Disposition::ReadExisting), host::OpenResult::InUse);
}

// Windows also keeps other handles from reading a locked range; Wine does not, so only
// the locks themselves are checked.
TEST(HostFile, LockedRangesAreRefusedToOtherHandles) {
  TempFolder temp;
  const std::string path = temp.Write("f.bin", "0123456789");
  host::File owner, other;
  ASSERT_EQ(owner.Open(path, host::Disposition::ReadExisting), host::OpenResult::Ok);
  ASSERT_EQ(other.Open(path, host::Disposition::ReadExisting), host::OpenResult::Ok);
  ASSERT_TRUE(owner.LockRange(0, 4));
  EXPECT_FALSE(other.LockRange(2, 4));
  EXPECT_TRUE(other.LockRange(4, 4));
  ASSERT_TRUE(owner.UnlockRange(0, 4));
  EXPECT_TRUE(other.LockRange(0, 4));
}

// Windows has no permission bits: the read-only attribute stands for the owner's write bit.
TEST(FileSystem, TheReadOnlyAttributeIsTheWriteBit) {
  TempFolder temp;
  const std::string path = temp.Write("f.txt", "x");
  EXPECT_EQ(host::PermissionsOf(path), 0666);
  ASSERT_TRUE(host::SetWritable(path, false));
  EXPECT_EQ(host::PermissionsOf(path), 0444);
  EXPECT_EQ(host::StatusOf(path), 0x102u);
  host::File file;
  ASSERT_EQ(file.Open(path, host::Disposition::ReadExisting), host::OpenResult::Ok);
  ASSERT_TRUE(file.SetPermissions(0644));
  EXPECT_EQ(host::PermissionsOf(path), 0666);
  // A folder's attribute does not stop new files, so the folder stays writable.
  const std::string folder = temp.MakeFolder("d");
  host::SetWritable(folder, false);
  EXPECT_EQ(host::StatusOf(folder), 0x301u);
}
