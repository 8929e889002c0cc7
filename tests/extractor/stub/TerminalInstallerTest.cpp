// The stub's questions on a terminal, answered from a script in process.
#include "TerminalFront.h"
#include "TerminalInstaller.h"
#include "package/PIPackage.h"
#include "package/PackageFixture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// A C stream that catches what is written to it.
class CaughtOutput {
 public:
  // The stream reports its buffer through m_data and m_size. Both are declared before m_file, so
  // their initial values are set before the stream is opened and cannot overwrite what it stores
  // there.
  CaughtOutput() : m_file(::open_memstream(&m_data, &m_size)) {}
  ~CaughtOutput() {
    // The stream has to be closed first, because it may still write to the buffer. After that the
    // buffer belongs to the caller, who frees it.
    std::fclose(m_file);
    std::free(m_data);
  }
  std::FILE* File() const { return m_file; }
  std::string str() const {
    // The buffer's address and size are up to date only after a flush.
    std::fflush(m_file);
    return std::string(m_data, m_size);
  }

 private:
  char* m_data = nullptr;
  size_t m_size = 0;
  std::FILE* m_file;
};

// Everything one scripted session needs. The order of the members matters: the input stream reads
// straight from text's storage, front takes the streams, and installer takes front, so each has to
// exist before the next one. A test passes all answers at once and reads out and err afterwards.
struct Terminal {
  explicit Terminal(const std::string& input)
      : text(input), in(::fmemopen(text.data(), text.size(), "r")) {}
  ~Terminal() { std::fclose(in); }
  std::string text;
  std::FILE* in;
  CaughtOutput out;
  CaughtOutput err;
  TerminalFront front{in, out.File(), err.File(), "setup"};
  TerminalInstaller installer{front};
};

// Terms to accept, a version file and "dest" in the temporary folder as destination.
std::string PackSample(const TempFolder& temp) {
  // The 70000 bytes give the extraction one file much larger than the others.
  return PackWithTerms(temp, {{"", "readme.txt", "hello"}, {"Data", "big.bin", PatternBytes(70000)}}, u"");
}

}  // namespace

TEST(TerminalInstaller, AsksTheWindowsQuestionsAndInstalls) {
  TempFolder temp;
  const std::string package = PackSample(temp);
  // The "y" accepts the terms, and the empty line takes the folder proposed in the brackets.
  Terminal t("y\n\n");
  ASSERT_TRUE(t.installer.Initialize(W(package)));
  EXPECT_EQ(t.installer.Interactive(), 0) << t.err.str();

  const std::string dest = temp / "dest";
  // The input is a stream and not a real terminal, so no answers are echoed and the prompts run on
  // in one line.
  EXPECT_EQ(t.out.str(),
            "Sample Setup\nSample Mod 1.2.3\nA small mod\nhttps://example.org/mod\n\n"
            "About this mod:\nUse at your own risk.\n\n"
            "I have read and accept the above terms and conditions [y/N] "
            "Extract to: [" + dest + "] "
            "Extracting files to " + dest + "\nOpening " + dest + " done \n"
            "Extracting terms.txt\nExtracting Data/big.bin\nExtracting readme.txt\n"
            "Extraction Completed\nVersion File Updated\n");
  EXPECT_EQ(t.err.str(), "");
  EXPECT_EQ(temp.Read("dest/Data/big.bin"), PatternBytes(70000));
}

// A package's texts could retitle the terminal or hide what came before them.
TEST(TerminalInstaller, TextsFromThePackageShowTheirControlCharactersEscaped) {
  TempFolder temp;
  // The literal is split after \x9b because the digits 3 and 1 would otherwise be read as part of
  // the hexadecimal escape. The bytes c2 9b are the UTF-8 form of a single control character that
  // terminals may take like escape and bracket.
  const std::string terms = temp.Write("terms.txt", "Terms\r\nhidden\rshown \x1b[2J \xc2\x9b" "31m\r\n");
  const std::string package = PackStub(temp, {{"", "a.txt", "a"}}, "setup", [&](PackerInternalInfo::PIPackage& p) {
    p.SetCaption(u"Setup \x1b]0;owned\a");
    p.SetInfoFile(true, false, u"About:", u"", u"terms.txt", u"", W(terms));
    p.SetDestination(false, W(temp / "dest"), u"", 0);
  });
  // One empty line is enough: these terms are only shown, so the destination is the sole question.
  Terminal t("\n");
  ASSERT_TRUE(t.installer.Initialize(W(package)));
  EXPECT_EQ(t.installer.Interactive(), 0) << t.err.str();
  const std::string out = t.out.str();
  EXPECT_EQ(out.rfind("Setup \\033]0;owned\\a\n", 0), 0u) << out;
  // A carriage return before a line feed is an ordinary line ending and disappears, while the one
  // in the middle of a line is shown as \r. Bytes without a short name appear in octal: c2 as
  // \302, 9b as \233.
  EXPECT_NE(out.find("hidden\\rshown \\033[2J \\302\\23331m\n"), std::string::npos) << out;
  // Printed as a number on failure, so the message does not send the raw character to the
  // terminal.
  for (const char raw : {'\x1b', '\r', '\a', '\x9b'}) EXPECT_EQ(out.find(raw), std::string::npos) << int(raw);
}

TEST(TerminalInstaller, RefusedTermsInstallNothing) {
  // A plain no, the end of input, and a longer answer that merely begins with yes all count as a
  // refusal.
  for (const char* input : {"n\n", "", "yes please\n"}) {
    TempFolder temp;
    Terminal t(input);
    ASSERT_TRUE(t.installer.Initialize(W(PackSample(temp))));
    EXPECT_EQ(t.installer.Interactive(), 1) << input;
    EXPECT_EQ(t.err.str(), "setup: the terms were not accepted; nothing was installed\n") << input;
    // The destination folder itself must be missing, so refusing has to take effect before
    // anything is created.
    EXPECT_FALSE(std::filesystem::exists(temp / "dest")) << input;
  }
}

TEST(TerminalInstaller, AsksAgainAfterARefusedDestination) {
  TempFolder temp;
  const std::string package = PackSample(temp);
  temp.Write("dest/mod.ver", "[version]\nversion=1.2.3\n");
  // An invalid name, then the proposed folder with the same version installed (not
  // replaced), then another folder.
  Terminal t("y\nbad|name\n\nn\n" + temp / "other" + "\n");
  ASSERT_TRUE(t.installer.Initialize(W(package)));
  EXPECT_EQ(t.installer.Interactive(), 0);
  EXPECT_EQ(t.err.str(), "setup: Invalid extraction path name. Please try another directory.\n");
  const std::string out = t.out.str();
  const std::string prompt = "Extract to: [" + temp / "dest" + "] ";
  // The first two prompts touch because the complaint about the invalid name goes to the error
  // stream. The third follows the declined overwrite.
  EXPECT_NE(out.find(prompt + prompt +
                     "An identical version already exists on location.\nDo you want to overwrite? [y/N] " + prompt +
                     "Extracting files to " + temp / "other" + "\n"),
            std::string::npos)
      << out;
  EXPECT_EQ(temp.Read("other/readme.txt"), "hello");
  // Declining left the proposed folder as it was, with its version file and no extracted files.
  EXPECT_FALSE(std::filesystem::exists(temp / "dest/readme.txt"));

  // The script ends after the terms are accepted. Having no more input must end the questions, and
  // not repeat the prompt for ever.
  Terminal ended("y\n");
  ASSERT_TRUE(ended.installer.Initialize(W(package)));
  EXPECT_EQ(ended.installer.Interactive(), 1) << "the end of input at the destination";
  EXPECT_EQ(ended.err.str(), "setup: nothing was installed\n");
}

// A destination typed as in a shell: "~" is the home folder.
TEST(TerminalInstaller, ALeadingTildeIsTheHomeFolder) {
  TempFolder temp;
  const std::string package = PackSample(temp);
  const std::string home = temp.MakeFolder("home");
  const char* saved = std::getenv("HOME");
  // Copied into a string because the pointer from getenv may no longer be valid once setenv has
  // changed the variable.
  const std::string savedHome = saved != nullptr ? saved : "";
  ::setenv("HOME", home.c_str(), 1);
  Terminal t("y\n~/games/mod\n");
  ASSERT_TRUE(t.installer.Initialize(W(package)));
  // The result is kept and checked further down, so that HOME is put back before any expectation
  // looks at it.
  const int result = t.installer.Interactive();
  if (saved != nullptr) ::setenv("HOME", savedHome.c_str(), 1);
  EXPECT_EQ(result, 0) << t.err.str();
  EXPECT_NE(t.out.str().find("Extracting files to " + home + "/games/mod\n"), std::string::npos) << t.out.str();
  EXPECT_EQ(temp.Read("home/games/mod/readme.txt"), "hello");
}

TEST(TerminalInstaller, DamagedPackageIsReported) {
  TempFolder temp;
  Terminal t("");
  // The file holds nothing but the stub's bytes with no package behind them, so Initialize fails
  // and reports it before any question is asked.
  EXPECT_FALSE(t.installer.Initialize(W(temp.Write("setup", kStub))));
  EXPECT_EQ(t.err.str(), "setup: Unpacker file is corrupted\n");
}
