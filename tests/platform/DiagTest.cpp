/*
 * Checks how diagnostic messages are formatted and where they go: to registered sinks, to category
 * handlers, or to standard error when there is no sink. ScopedSink collects lines for the length
 * of a block, while category handlers are added and removed by hand. The death tests cover failed
 * assertions, fatal exits and misuse of the handler tables, and compare what the dying process
 * prints.
 */
#include "platform/Diag.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LineCollector.h"
#include "support/ExtendedRegex.h"

namespace {

struct PrefixCase {
  const char* file;
  int line;
  const char* expected;
};

// Keeps the name of the test file out of the assertions below.
int Twice(int value) { return value * 2; }

}  // namespace

TEST(DiagWarning, PrefixesTheShortenedLocation) {
  // The prefix is the line number in five columns, a blank, the file name padded to 14 and a
  // colon. The name loses its folders, turns to lower case and keeps one letter after its last
  // dot, so "a.b.CPP" becomes "a.b.c"; the dot in "dir.d" belongs to a folder and does not count.
  // Longer numbers and names widen the prefix.
  const PrefixCase cases[] = {
      {"C:\\Game\\Src\\Archive.cpp", 7, "    7 archive.c     :text"},
      {"/work/src/ModList.cpp", 42, "   42 modlist.c     :text"},
      {"Makefile", 1, "    1 makefile      :text"},
      {"src/dir.d/README", 3, "    3 readme        :text"},
      {"a.b.CPP", 12345, "12345 a.b.c         :text"},
      {"x/Tail.", 1, "    1 tail.         :text"},
      {"VeryLongSourceName.cpp", 123456, "123456 verylongsourcename.c:text"},
  };
  ScopedSink<0> sink;
  for (const PrefixCase& c : cases) {
    DiagSetLocation(c.file, c.line);
    DiagWarning("%s", "text");
  }
  ASSERT_EQ(sink.Texts().size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(sink.Texts()[i], cases[i].expected) << cases[i].file;
}

TEST(DiagWarning, LocationStaysSetAndTheMacroUsesTheCallSite) {
  ScopedSink<0> sink;
  DiagSetLocation("Stream.cpp", 9);
  DiagWarning("one");
  DiagWarning("two %d", Twice(1));
  // Has to stay directly above the macro call, whose line it computes.
  const int line = __LINE__ + 1;
  dbWarning("three");
  char expected[64];
  std::snprintf(expected, sizeof expected, "%5d diagtest.c    :three", line);
  EXPECT_EQ(sink.Texts(), (std::vector<std::string> {"    9 stream.c      :one", "    9 stream.c      :two 2", expected}));
  for (const auto& received : LineCollector<0>::received) EXPECT_EQ(received.category, 0u);
}

TEST(DiagMessage, TrailingBlanksGoButNeverTheFirstCharacter) {
  const std::pair<const char*, const char*> cases[] = {
      {"done \r\n", "done"}, {"   ", " "}, {"\n", "\n"}, {"", ""}, {" a b  \n\n", " a b"}, {"mid\ndle", "mid\ndle"},
  };
  ScopedSink<0> sink;
  for (const auto& [message, expected] : cases) DiagPrint("%s", message);
  DiagSetLocation("Archive.cpp", 7);
  // The rule applies to the text behind the prefix: of three blanks the first one stays.
  DiagWarning("   ");
  std::vector<std::string> expected;
  for (const auto& c : cases) expected.push_back(c.second);
  expected.push_back("    7 archive.c     : ");
  EXPECT_EQ(sink.Texts(), expected);
}

TEST(DiagMessage, LongTextsAreCutToTheBuffer) {
  ScopedSink<0> sink;
  const std::string longText(3000, 'x');
  DiagPrint("%s", longText.c_str());
  DiagSetLocation("Archive.cpp", 7);
  DiagWarning("%s", longText.c_str());
  // A location prefix never takes more than 254 characters of the buffer.
  const std::string longName(400, 'n');
  DiagSetLocation(longName.c_str(), 1);
  DiagWarning("tail");
  const auto texts = sink.Texts();
  ASSERT_EQ(texts.size(), 3u);
  // One place of the buffer goes to the terminating null character.
  EXPECT_EQ(texts[0], std::string(kDiagMessageSize - 1, 'x'));
  // The prefix takes 21 characters: 5 for the number, 1 blank, 14 for the name and the colon.
  EXPECT_EQ(texts[1], "    7 archive.c     :" + std::string(kDiagMessageSize - 1 - 21, 'x'));
  // "    1 " has 6 characters, so 248 of the name fill up the 254; the colon is cut off with the
  // rest.
  EXPECT_EQ(texts[2], "    1 " + std::string(248, 'n') + "tail");
}

TEST(DiagOutput, GoesToEverySinkInOrderOrElseToStandardError) {
  const char* batch[] = {"first", "second"};
  {
    ScopedSink<0> a;
    ScopedSink<1> b;
    testing::internal::CaptureStderr();
    DiagOutput(batch, 2);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(a.Texts(), (std::vector<std::string> {"first", "second"}));
    EXPECT_EQ(b.Texts(), (std::vector<std::string> {"first", "second"}));
  }
  // Both sinks were removed at the end of the block, so the same batch now reaches standard error,
  // a line break after each text.
  testing::internal::CaptureStderr();
  DiagOutput(batch, 2);
  DiagPrint("third");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "first\nsecond\nthird\n");
}

TEST(DiagCategoryMessage, ReachesOnlyMatchingAndCatchAllHandlers) {
  constexpr uint32_t arch = DiagCategory("ARCH");
  constexpr uint32_t arcw = DiagCategory("ARCW");
  static_assert(arch == 0x41524348);
  // The collected lines are static, so they may still hold those of an earlier test.
  LineCollector<2>::received.clear();
  LineCollector<3>::received.clear();
  LineCollector<4>::received.clear();
  DiagAddCategoryHandler(arch, LineCollector<2>::Receive);
  DiagAddCategoryHandler(0, LineCollector<3>::Receive);
  DiagAddCategoryHandler(arcw, LineCollector<4>::Receive);
  ScopedSink<0> sink;
  testing::internal::CaptureStderr();
  DiagCategoryMessage(arch, "crc of %s \n", "a.txt");
  DiagCategoryMessage(DiagCategory("ARCE"), "other");
  DiagRemoveCategoryHandler(arch, LineCollector<2>::Receive);
  DiagRemoveCategoryHandler(0, LineCollector<3>::Receive);
  // The handler for the other category is still registered, yet the message must reach neither it
  // nor standard error.
  DiagCategoryMessage(arch, "nobody listens");
  DiagRemoveCategoryHandler(arcw, LineCollector<4>::Receive);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

  ASSERT_EQ(LineCollector<2>::received.size(), 1u);
  EXPECT_EQ(LineCollector<2>::received[0].text, "crc of a.txt");
  EXPECT_EQ(LineCollector<2>::received[0].category, arch);
  EXPECT_EQ(LineCollector<3>::Texts(), (std::vector<std::string> {"crc of a.txt", "other"}));
  // A handler registered for 0 receives every category and is told the message's own, not 0.
  EXPECT_EQ(LineCollector<3>::received[1].category, DiagCategory("ARCE"));
  EXPECT_TRUE(LineCollector<4>::received.empty());
  EXPECT_TRUE(sink.Texts().empty());
}

TEST(DiagCategoryMessage, OneHandlerMayServeSeveralCategories) {
  LineCollector<2>::received.clear();
  // An entry is the pair of category and handler, so each of the two is added and removed
  // separately. Adding the same pair twice stops the program, as a later test shows.
  DiagAddCategoryHandler(DiagCategory("ARCI"), LineCollector<2>::Receive);
  DiagAddCategoryHandler(DiagCategory("ARCW"), LineCollector<2>::Receive);
  DiagCategoryMessage(DiagCategory("ARCI"), "i");
  DiagCategoryMessage(DiagCategory("ARCW"), "w");
  DiagRemoveCategoryHandler(DiagCategory("ARCI"), LineCollector<2>::Receive);
  DiagRemoveCategoryHandler(DiagCategory("ARCW"), LineCollector<2>::Receive);
  EXPECT_EQ(LineCollector<2>::Texts(), (std::vector<std::string> {"i", "w"}));
}

namespace {

// Doubling gives an even number, so the comparison with 3 fails for the values passed here.
void FailCheck(int value) { dbAssert(Twice(value) == 3); }

// The mark tells lines that went through a sink from those written to standard error directly.
void EchoToStandardError(const char* const* lines, int count, uint32_t) {
  for (int i = 0; i < count; ++i) std::fprintf(stderr, "SINK:%s\n", lines[i]);
}

// Each Id gives a Receive function of its own, so a whole series can be added without tripping the
// check for duplicates.
template <int... Ids>
void AddSinks(std::integer_sequence<int, Ids...>) {
  (DiagAddSink(LineCollector<Ids>::Receive), ...);
}

}  // namespace

TEST(DiagDeathTest, FailedAssertionReportsAndStops) {
  // Each frame names its module by an absolute path: "/..." or "C:\\...".
  EXPECT_DEATH(FailCheck(1),
               ContainsExtendedRegex("^ *[0-9]+ diagtest\\.c    :Assertion of \\(Twice\\(value\\) == 3\\) failed\\.\n\n"
                                     "--stack trace--\n0x[0-9A-F]{8,}: .*\\((/|[A-Za-z]:\\\\)[^)\n]+\\)\n"));
  EXPECT_DEATH(dbBreak(), "diagtest\\.c    :Assertion of \\(dbBreak\\) failed\\.");
}

TEST(DiagDeathTest, ReportReachesTheSinksBeforeTheStop) {
  // The statement runs in a child process, so the sink added there does not remain for later
  // tests.
  EXPECT_DEATH(
      {
        DiagAddSink(EchoToStandardError);
        FailCheck(2);
      },
      ContainsExtendedRegex("SINK: *[0-9]+ diagtest\\.c    :Assertion of .*\nSINK:\nSINK:--stack trace--\nSINK:0x"));
}

TEST(DiagDeathTest, FatalExitReportsMessageLocationAndTrace) {
  // The message loses its trailing blank and line break and comes before the location, unlike a
  // warning; the exit code is 3.
  EXPECT_EXIT(dbFatal("archive %s is %d bytes short \n", "x.big", 12), testing::ExitedWithCode(3),
              ContainsExtendedRegex("^archive x\\.big is 12 bytes short\n-- FATAL EXIT --\n *[0-9]+ diagtest\\.c    :\n"
                                    "--stack trace--\n0x[0-9A-F]{8,}: "));
}

TEST(DiagDeathTest, MisusedTablesStopTheProgram) {
  const char* stop = "Assertion of \\(dbBreak\\) failed";
  EXPECT_DEATH(
      {
        DiagAddSink(EchoToStandardError);
        DiagAddSink(EchoToStandardError);
      },
      "SINK:.*Assertion of \\(dbBreak\\) failed");
  // One sink more than the table has slots. The echo sink goes in first, so it is there to print
  // the report.
  EXPECT_DEATH(
      {
        DiagAddSink(EchoToStandardError);
        AddSinks(std::make_integer_sequence<int, kDiagTableSlots>());
      },
      "SINK:.*Assertion of \\(dbBreak\\) failed");
  EXPECT_DEATH(DiagAddSink(nullptr), stop);
  // Removing something that was never added is misuse too, for sinks as for category handlers.
  EXPECT_DEATH(DiagRemoveSink(LineCollector<0>::Receive), stop);
  EXPECT_DEATH(
      {
        DiagAddCategoryHandler(DiagCategory("ARCH"), LineCollector<0>::Receive);
        DiagAddCategoryHandler(DiagCategory("ARCH"), LineCollector<0>::Receive);
      },
      stop);
  EXPECT_DEATH(DiagRemoveCategoryHandler(DiagCategory("ARCH"), LineCollector<0>::Receive), stop);
  EXPECT_DEATH(DiagAddCategoryHandler(0, nullptr), stop);
}
