/*
 * Runs the warnings log against real files in temporary folders and compares their contents line
 * by line. A RunningLog starts the log as a diagnostics sink, messages sent through the Diag
 * functions land in the file, and stopping adds the closing line; files are read after that.
 * TempWorkingFolder has to be declared before RunningLog, so that the folder is still current when
 * the log starts and stops. Sinks and category handlers are registered for the whole process, so
 * each test takes its own away again.
 */
#include "platform/WarningsLog.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "LineCollector.h"
#include "TempWorkingFolder.h"
#include "host/FileSystem.h"
#include "host/HostFile.h"
#include "host/Process.h"
#include "platform/CommandLineOptions.h"
#include "platform/Diag.h"

namespace {

// Splits at CR LF pairs alone, so a line with a different ending stays joined to the next and
// upsets the expected counts. A final line end adds no empty line: "a\r\n\r\nb\r\n" gives "a", ""
// and "b".
std::vector<std::string> SplitLines(const std::string& content) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = content.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(content.substr(start, end - start));
  }
  if (start < content.size()) lines.push_back(content.substr(start));
  return lines;
}

std::string ExpectedSystemLine() {
  const host::SystemDescription system = host::DescribeSystem();
  // Adding mb - 1 before dividing rounds up, so 1.5 MB of memory would be reported as 2MB.
  constexpr uint64_t mb = 1024 * 1024;
  return "OS " + system.osName + " " + std::to_string(system.majorVersion) + "." +
         std::to_string(system.minorVersion) + ", " + std::to_string((system.physicalMemoryBytes + mb - 1) / mb) +
         "MB Physical Memory";
}

// Stops the log even when a test ends early, so no sink outlives its test.
class RunningLog {
 public:
  RunningLog() { StartLog(); }
  ~RunningLog() {
    if (m_running) StopLog(0);
  }
  RunningLog(const RunningLog&) = delete;
  RunningLog& operator=(const RunningLog&) = delete;
  // Clearing the flag keeps the destructor from stopping the log a second time.
  void Stop(int exitCode) {
    StopLog(exitCode);
    m_running = false;
  }

 private:
  bool m_running = true;
};

// Callers compare the names or their number exactly, so a stray file in the folder fails the test.
std::vector<std::string> LogNames(const TempFolder& folder) {
  std::vector<std::string> names;
  for (const host::FolderEntry& entry : host::ListFolder(folder.Path())) names.push_back(entry.name);
  return names;
}

}  // namespace

TEST(WarningsLog, WritesHeaderLinesAndClosingLine) {
  const std::pair<int, std::string> closings[] = {{0, "Application closed without errors"},
                                                  {5, "Application closed with error code 5"}};
  for (const auto& [exitCode, closing] : closings) {
    // The argument with a space shows that the command line is logged with plain spaces between
    // arguments and no quotes.
    TempWorkingFolder work({"prog", "-x", "y z"});
    RunningLog log;
    // The location applies to the warning that follows, and appears in its line as the number and
    // a lower-case, shortened file name.
    DiagSetLocation("Archive.cpp", 7);
    DiagWarning("first %d", 1);
    DiagPrint("plain ");
    const char* batch[] = {"one", "two"};
    DiagOutput(batch, 2);
    log.Stop(exitCode);

    testing::internal::CaptureStderr();
    // With the log stopped and no other sink registered, messages go to stderr.
    DiagPrint("after the log");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "after the log\n");

    const std::string content = work.Folder().Read("warnings.log");
    const std::vector<std::string> lines = SplitLines(content);
    // Four header lines, a blank one, four lines of messages, another blank one and the closing
    // line make 11.
    ASSERT_EQ(lines.size(), 11u) << content;
    EXPECT_TRUE(std::regex_match(lines[0], std::regex("PLATFORM_TESTS started at \\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}")))
        << lines[0];
    EXPECT_EQ(lines[1], ExpectedSystemLine());
    EXPECT_EQ(lines[2], "COMMAND-LINE prog -x y z");
    EXPECT_EQ(lines[3], "WORKING-DIR " + host::CurrentFolder());
    EXPECT_EQ(lines[4], "");
    EXPECT_EQ(lines[5], "    7 archive.c     :first 1");
    // The space at the end of the printed text doesn't reach the file.
    EXPECT_EQ(lines[6], "plain");
    EXPECT_EQ(lines[7], "one");
    EXPECT_EQ(lines[8], "two");
    EXPECT_EQ(lines[9], "");
    EXPECT_EQ(lines[10], closing);
    // Splitting hides whether the last line is ended, so the raw text is checked: 4 characters of
    // line ends before the closing line and 2 after it.
    EXPECT_EQ(content.substr(content.size() - closing.size() - 6), "\r\n\r\n" + closing + "\r\n");
  }
}

TEST(WarningsLog, TakesTheNextNameWhileAnotherHolderHasTheLog) {
  TempWorkingFolder work;
  host::File holder;
  // The open handle keeps warnings.log occupied, which makes the log move on to warnings1.log and
  // leave the held content alone.
  ASSERT_EQ(holder.Open("warnings.log", host::Disposition::CreateWrite), host::OpenResult::Ok);
  holder.Write("held", 4);
  {
    RunningLog log;
    DiagPrint("to the second name");
  }
  // Windows lets no one else read the file while its holder has it.
  holder.Close();
  EXPECT_EQ(work.Folder().Read("warnings.log"), "held");
  const std::string content = work.Folder().Read("warnings1.log");
  EXPECT_NE(content.find("\r\nto the second name\r\n"), std::string::npos) << content;
  EXPECT_EQ(LogNames(work.Folder()), (std::vector<std::string> {"warnings.log", "warnings1.log"}));
}

TEST(WarningsLog, RunsWithoutAFileWhenAllTenNamesAreInUse) {
  TempWorkingFolder work;
  std::vector<host::File> holders(10);
  for (int i = 0; i < 10; ++i) {
    // The names tried run from warnings.log through warnings1.log to warnings9.log.
    const std::string name = i == 0 ? "warnings.log" : "warnings" + std::to_string(i) + ".log";
    ASSERT_EQ(holders[static_cast<size_t>(i)].Open(name, host::Disposition::CreateWrite), host::OpenResult::Ok);
  }
  ScopedSink<0> sink;
  {
    RunningLog log;
    DiagPrint("nowhere to write");
  }
  // A log without a file doesn't disturb the other sinks, which still receive the message.
  EXPECT_EQ(sink.Texts(), std::vector<std::string> {"nowhere to write"});
  const std::vector<std::string> names = LogNames(work.Folder());
  // The log gives up after the tenth name and creates no further file.
  EXPECT_EQ(names.size(), 10u);
  for (const std::string& name : names) EXPECT_EQ(work.Folder().Read(name), "") << name;
}

TEST(WarningsLog, LogToGivesASecondLogWithTheSameLines) {
  TempWorkingFolder work({"prog", "-logto", "second.log"});
  {
    RunningLog log;
    DiagPrint("in both");
  }
  const std::vector<std::string> first = SplitLines(work.Folder().Read("warnings.log"));
  const std::vector<std::string> second = SplitLines(work.Folder().Read("second.log"));
  // Four header lines, a blank one, the message, another blank one and the closing line make 8.
  ASSERT_EQ(first.size(), 8u);
  ASSERT_EQ(second.size(), first.size());
  // The start minute may differ between the two when a minute boundary falls between them.
  EXPECT_TRUE(std::regex_match(second[0], std::regex("PLATFORM_TESTS started at .*")));
  EXPECT_EQ(std::vector<std::string>(second.begin() + 1, second.end()), std::vector<std::string>(first.begin() + 1, first.end()));
  EXPECT_EQ(first[5], "in both");
}

TEST(WarningsLog, LogToFollowedByAnOptionGivesNoSecondLog) {
  // An argument that is itself an option isn't taken as the file name. It also keeps its own
  // meaning, as the check for leaks shows.
  TempWorkingFolder work({"prog", "-LogTo", "-leaks"});
  {
    RunningLog log;
  }
  EXPECT_TRUE(HasOption("leaks"));
  EXPECT_EQ(LogNames(work.Folder()), std::vector<std::string> {"warnings.log"});
}

TEST(WarningsLog, CategoryMessagesNeverReachTheLog) {
  TempWorkingFolder work;
  // The collected lines are static and outlive a test, so they are emptied before use.
  LineCollector<1>::received.clear();
  {
    RunningLog log;
    DiagAddCategoryHandler(DiagCategory("ARCH"), LineCollector<1>::Receive);
    DiagCategoryMessage(DiagCategory("ARCH"), "handled");
    DiagCategoryMessage(DiagCategory("ARCW"), "unhandled");
    DiagRemoveCategoryHandler(DiagCategory("ARCH"), LineCollector<1>::Receive);
  }
  EXPECT_EQ(LineCollector<1>::Texts(), std::vector<std::string> {"handled"});
  const std::string content = work.Folder().Read("warnings.log");
  // One search covers both messages, since "unhandled" contains "handled".
  EXPECT_EQ(content.find("handled"), std::string::npos) << content;
}

TEST(WarningsLogDeathTest, StopsLeaveTheReportAndNoClosingLine) {
  // The folder is made in the parent process, so it outlives both children and their logs can be
  // read here afterwards.
  const TempFolder work("stopped-log");
  // The child ends with code 3. The empty pattern accepts whatever it writes to stderr, as the
  // report is checked in the file instead.
  EXPECT_EXIT(
      {
        host::SetCurrentFolder(work.Path());
        StartLog();
        DiagPrint("before");
        dbFatal("gone %d", 7);
      },
      testing::ExitedWithCode(3), "");
  // The first child's log is renamed before this one starts its own, so each report has a separate
  // file.
  EXPECT_DEATH(
      {
        host::SetCurrentFolder(work.Path());
        host::RenameReplacing("warnings.log", "fatal.log");
        StartLog();
        dbAssert(host::PathExists("missing"));
      },
      "");
  const std::string fatal = work.Read("fatal.log");
  // What was logged before the stop must already be in the file, ahead of the fatal message and
  // its marker.
  EXPECT_NE(fatal.find("\r\nbefore\r\ngone 7\r\n-- FATAL EXIT --\r\n"), std::string::npos) << fatal;
  EXPECT_NE(fatal.find("\r\n--stack trace--\r\n0x"), std::string::npos) << fatal;
  EXPECT_EQ(fatal.find("Application closed"), std::string::npos) << fatal;
  const std::string assertion = work.Read("warnings.log");
  // The message quotes the asserted expression as written in the source, so changing that
  // expression means changing this text.
  EXPECT_NE(assertion.find("Assertion of (host::PathExists(\"missing\")) failed.\r\n\r\n--stack trace--\r\n0x"),
            std::string::npos)
      << assertion;
  EXPECT_EQ(assertion.find("Application closed"), std::string::npos) << assertion;
}
