#include "host/FileSystem.h"
#include "host/HostFile.h"

#include "support/TempFolder.h"
#include "support/Unprivileged.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

TEST(HostFile, FileWithoutReadPermissionIsDenied) {
  TempFolder temp;
  const std::string path = temp.Write("secret.txt", "data");
  std::filesystem::permissions(path, std::filesystem::perms::none);
  EXPECT_EQ(RunUnprivileged([&path] {
              host::File file;
              return file.Open(path, host::Disposition::ReadExisting) == host::OpenResult::Denied ? kUnprivilegedPassed : 0;
            }),
            kUnprivilegedPassed);
}

// Inputs are regular files: a FIFO without a writer would block the open for ever, and
// a device could feed a read without end.
TEST(HostFile, ReadingOpensRegularFilesOnlyAndNeverBlocks) {
  TempFolder temp;
  const struct {
    std::string path;
    host::OpenResult result;
  } cases[] = {
      {temp.Write("f.txt", "data"), host::OpenResult::Ok},
      {temp.MakeFifo("fifo"), host::OpenResult::NotRegular},
      {"/dev/null", host::OpenResult::NotRegular},
      {temp.MakeFolder("folder"), host::OpenResult::Failed},
      {temp / "missing", host::OpenResult::NotFound},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    host::File file;
    EXPECT_EQ(file.Open(c.path, host::Disposition::ReadExisting), c.result);
    EXPECT_EQ(file.IsOpen(), c.result == host::OpenResult::Ok);
    // Reads of the file it opened wait for data as usual.
    if (file.IsOpen()) {
      EXPECT_EQ(::fcntl(file.Handle(), F_GETFL) & O_NONBLOCK, 0);
    }
    EXPECT_EQ(host::IsRegularFile(c.path), c.result == host::OpenResult::Ok);
  }
}

TEST(FileSystem, AFifoIsAFileThatIsNotRegular) {
  TempFolder temp;
  const std::string fifo = temp.MakeFifo("fifo");
  EXPECT_EQ(host::StatusOf(fifo), 0x302u);
  EXPECT_FALSE(host::FactsOf(fifo).regular);
}

// Windows keeps a folder's read-only attribute for other uses: only POSIX folders lose
// their write bit.
TEST(FileSystem, AFolderWithoutItsWriteBitIsReadOnly) {
  TempFolder temp;
  const std::string folder = temp.MakeFolder("d");
  ASSERT_TRUE(host::SetWritable(folder, false));
  EXPECT_EQ(host::StatusOf(folder), 0x101u);
  host::SetWritable(folder, true);
}
