/*
 * Registers a FilePathResource under the alias Data and reads compiled-in bytes through FilePath.
 * Names match without regard to case but otherwise in full, and the source serves reading only.
 */
#include "filesystem/FilePathResource.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "filesystem/FilePath.h"

namespace {

class FilePathResourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The alias table is shared by the whole process, so leftovers are cleared before and after
    // each test.
    FilePath::RemoveAllAliases();
    ASSERT_TRUE(FilePath::AddAlias("Data", "Resource Loader", 100, std::make_unique<FilePathResource>()));
  }
  void TearDown() override { FilePath::RemoveAllAliases(); }
};

std::string ReadAll(ByteStream& stream) {
  std::string text(stream.GetSize(), '\0');
  // Cutting the text to the count that Read returned makes a short read show up in the comparison.
  text.resize(stream.Read(text.data(), static_cast<uint32_t>(text.size())));
  return text;
}

TEST_F(FilePathResourceTest, OpensCompiledInDataBySpaceEncodedNameIgnoringCase) {
  for (const char* name : {"Data:some name.txt", "data:SOME NAME.TXT", "Data:Some Name.Txt"}) {
    ByteStreamPtr stream = FilePath::OpenStream(name, Mode_Read);
    ASSERT_TRUE(stream) << name;
    // The stream carries the name as the caller spelled it, not the stored spelling.
    EXPECT_STREQ(stream->GetStreamName(), name);
    EXPECT_EQ(ReadAll(*stream), "resource bytes\n");
  }
  EXPECT_FALSE(FilePath::OpenStream("Data:some%20name.txt.bak", Mode_Read));
  EXPECT_FALSE(FilePath::OpenStream("Data:somename.txt", Mode_Read));
}

TEST_F(FilePathResourceTest, CompiledInDataIsNeverReportedAsExisting) {
  // The same name opens in the test above, so PK_Missing does not mean that OpenStream will fail.
  EXPECT_EQ(FilePath::GetPathKind("Data:some name.txt"), FilePath::PK_Missing);
}

TEST_F(FilePathResourceTest, OnlyReadingIsAllowed) {
  EXPECT_DEATH(FilePath::OpenStream("Data:some name.txt", Mode_Write), "mode == Mode_Read");
}

}  // namespace
