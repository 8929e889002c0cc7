/*
 * Checks how ExtractorConfigFile moves a document between disk and memory: the reports for bad
 * lines, long lines, unreadable paths, and saving. The object remembers the path last given to it,
 * and Load and Save without an argument use that path. A failed load leaves an empty document, so
 * the failure tests first load a good file to show that its content is gone afterwards.
 */
#include "configfile/ExtractorConfigFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "configfile/ConfigFileTestSupport.h"
#include "host/FileSystem.h"
#include "support/SystemSkips.h"
#include "support/TempFolder.h"

namespace {

TEST(ExtractorConfigFile, ReportsGoToTheDebuggerOutputWithTheirOwnTexts) {
  TempFolder folder;
  const std::string path = folder.Write("v.ini", "k=1\n[a]\n[a]\nbroken\n");
  testing::internal::CaptureStderr();
  ExtractorConfigFile file;
  EXPECT_TRUE(file.Load(path.c_str()));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Key outside section at line 0 from\n"
            "Duplicate section at line 2 form " + path + "\n"
            "Failed to read line 3 from " + path + "\n");
}

TEST(ExtractorConfigFile, ReadsLinesOfAnyEndingAndClassifiesTheFirst1023Characters) {
  TempFolder folder;
  const std::string longValue(5000, 'v');
  // One line each for a bare line feed, a carriage return with line feed, and leading blanks. The
  // characters beyond the limit are dropped without spilling into a new line, so after=1 is still
  // found, even with no line feed at its end.
  const std::string content = "[s]\nbare=lf\r\ncrlf=yes\n\t  tab=bed\nlong=" + longValue + "\nafter=1";
  ExtractorConfigFile file(folder.Write("v.ini", content).c_str());
  ASSERT_TRUE(file.Load());
  // "long=" and the first 1018 characters of the value make the 1023 classified.
  EXPECT_EQ(DumpDocument(file), "s{after=1,bare=lf,crlf=yes,long=" + longValue.substr(0, 1018) + ",tab=bed}");
}

TEST(ExtractorConfigFile, AFileThatCannotBeReadGivesFalseAndAnEmptyDocument) {
  TempFolder folder;
  ExtractorConfigFile file(folder.Write("ok.ini", "[a]\nk=v\n").c_str());
  ASSERT_TRUE(file.Load());
  EXPECT_FALSE(file.Load((folder / "missing.ini").c_str()));
  // The failed call has already replaced the remembered path, so this tries missing.ini again and
  // not ok.ini.
  EXPECT_FALSE(file.Load());
  EXPECT_EQ(file.SectionCount(), 0u);
  EXPECT_EQ(file.Path(), folder / "missing.ini");

  // A folder is no file.
  ASSERT_TRUE(file.Load((folder / "ok.ini").c_str()));
  // The load just before filled the document, so the count of zero below is the work of this
  // failure.
  EXPECT_FALSE(file.Load(folder.Path().c_str()));
  EXPECT_EQ(file.SectionCount(), 0u);
  EXPECT_FALSE(file.Parse(nullptr));
}

TEST(ExtractorConfigFile, AFifoOrAFileWhoseReadFailsIsNotRead) {
  SKIP_ON_WINDOWS(kNoFifos);
  TempFolder folder;
  ExtractorConfigFile file(folder.Write("ok.ini", "[a]\nk=v\n").c_str());
  // Reading a FIFO would block.
  ASSERT_TRUE(file.Load());
  EXPECT_FALSE(file.Load(folder.MakeFifo("fifo.ini").c_str()));
  EXPECT_EQ(file.SectionCount(), 0u);

  ASSERT_TRUE(file.Load((folder / "ok.ini").c_str()));
  testing::internal::CaptureStderr();
  // Opening works, but reading starts at address 0 of the process, which is not mapped, so the
  // read itself fails.
  EXPECT_FALSE(file.Load("/proc/self/mem"));  // a file whose first read fails
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Unknown Error reading from text script file"), std::string::npos);
  EXPECT_EQ(file.SectionCount(), 0u);
}

TEST(ExtractorConfigFile, SaveWritesToTheLoadedNameAndClearsReadOnly) {
  TempFolder folder;
  const std::string path = folder.Write("version.ini", "[version]\nversion=1.0\n");
  // Without write permission for anyone, a plain open for writing would fail for an ordinary user,
  // so Save has to change the mode first.
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  ExtractorConfigFile file(path.c_str());
  file.SetSection("files");
  ASSERT_TRUE(file.SetString("file_1", "data\\a.txt"));
  ASSERT_TRUE(file.Save());
  EXPECT_EQ(ReadWholeFile(path), "[files]\r\nfile_1=data\\a.txt\r\n[version]\r\nversion=1.0\r\n\r\n");
  EXPECT_TRUE(host::StatusOf(path) & host::FileStatus_Writable);

  // Reading the saved file back gives the same document, so the closing empty line and the changed
  // line endings add nothing to it.
  ExtractorConfigFile reread(path.c_str());
  EXPECT_EQ(DumpDocument(reread), DumpDocument(file));

  EXPECT_FALSE(file.Save((folder / "no/such/folder/v.ini").c_str()));
  // This object was never given a path, so there is nowhere to save to.
  EXPECT_FALSE(ExtractorConfigFile().Save());
}

}  // namespace
