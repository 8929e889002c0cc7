/*
 * Runs an UnparcelSession from the terminal and turns its outcome into an exit code. Initialize
 * has to succeed before the other calls, which read the package from the session. Both ways of
 * installing settle the terms first and then end in Extract, which hands the destination to the
 * session and reads the result from its state. Interactive goes round again while that state is
 * Ready; Unattended tries once.
 */
#include "TerminalInstaller.h"

#include "StubExitCode.h"
#include "host/FileSystem.h"
#include "host/WideText.h"
#include "package/PathNames.h"
#include "package/StreamText.h"

#include <algorithm>
#include <string>
#include <vector>

using PackerInternalInfo::PIFileRecord;
using host::ToNarrow;
using host::ToWide;

namespace {

std::string Padded(const std::string& text, size_t width) {
  // The test keeps the unsigned subtraction from wrapping when text is wider; Padded("42", 5)
  // gives three spaces and "42".
  return std::string(width > text.size() ? width - text.size() : 0, ' ') + text;
}

}  // namespace

bool TerminalInstaller::Initialize(const std::u16string& packagePath) { return m_session.Initialize(packagePath); }

int TerminalInstaller::List() {
  const PackerInternalInfo::PIPackage& package = m_session.Package();
  std::vector<PIFileRecord> records;
  if (package.HasInfoFile()) records.push_back(package.InfoFile());
  records.insert(records.end(), package.Files().begin(), package.Files().end());
  uint64_t total = 0;
  // The sizes are measured before any line is printed, since the widest sets the column: sizes 7
  // and 1250 give width 4, and 7 gets three spaces.
  size_t width = 1;
  for (const PIFileRecord& record : records) {
    total += record.size;
    width = std::max(width, std::to_string(record.size).size());
  }
  for (const PIFileRecord& record : records) {
    m_front.Result(Padded(std::to_string(record.size), width) + "  " +
                   PackerInternalInfo::ToHostPath(PackerInternalInfo::JoinPathName(record.folder, record.name)));
  }
  m_front.Result(std::to_string(records.size()) + " files, " + std::to_string(total) + " bytes");
  return StubExit_Installed;
}

int TerminalInstaller::PrintVersion() {
  const std::u16string titleLine = m_session.TitleLine();
  // Without a title line the bare version is printed instead.
  m_front.Result(ToNarrow(titleLine.empty() ? m_session.Package().Version() : titleLine));
  return StubExit_Installed;
}

int TerminalInstaller::Interactive() {
  const PackerInternalInfo::PIPackage& package = m_session.Package();
  for (const std::u16string& line : {package.Caption(), m_session.TitleLine(), package.Subtitle(), package.Link()}) {
    if (!line.empty()) m_front.Say(ToNarrow(line));
  }
  if (package.HasInfoFile()) {
    m_front.Say("");
    m_front.Say(ToNarrow(m_session.InfoLabel()));
    // Say adds a newline itself, so those at the end of the text are taken off to avoid blank
    // lines.
    std::string info = ToNarrow(StreamText(m_session.InfoText()));
    while (!info.empty() && info.back() == '\n') info.pop_back();
    m_front.Say(info);
  }
  m_front.Say("");
  if (package.NeedsAgreement() && !m_front.AskYes(ToNarrow(m_session.AgreementText()))) {
    m_front.Error("the terms were not accepted; nothing was installed");
    return StubExit_Failed;
  }
  const std::string proposed = ToNarrow(m_session.InitialDestination());
  // A refused destination or overwrite leaves the session ready for another one, as
  // the window does.
  for (;;) {
    std::string typed;
    if (!m_front.AskLine(std::string(UnparcelSession::kExtractToText) + " [" + proposed + "] ", typed)) {
      m_front.Error("nothing was installed");
      return StubExit_Failed;
    }
    // An empty answer takes the proposed folder, which stays the same on each round.
    const int result = Extract(typed.empty() ? proposed : typed);
    // The state decides here, not result: Ready asks again, although Extract has answered
    // StubExit_Failed for it.
    if (m_session.State() != UnparcelSession::State_Ready) return result;
  }
}

int TerminalInstaller::Unattended(const std::string& target, bool accept) {
  if (!m_session.TermsAgreed(accept)) {
    m_front.Error("the package asks for agreement to its terms (\"" + ToNarrow(m_session.AgreementText()) +
                  "\"); add --accept to agree to them");
    return StubExit_Failed;
  }
  return Extract(target);
}

int TerminalInstaller::Extract(const std::string& destination) {
  // Typed destinations are taken from the current folder, or the home folder for a
  // leading "~", and shown in full.
  m_session.OnExtract(ToWide(host::TypedPath(destination)));
  switch (m_session.State()) {
    case UnparcelSession::State_Finished:
      return StubExit_Installed;
    case UnparcelSession::State_Failed:
      m_front.Error("Extraction Failed: " + m_front.LastReason());
      return StubExit_Failed;
    // Interactive passes over this answer when the state is Ready; for Unattended it is the final
    // exit code.
    case UnparcelSession::State_Ready:
    case UnparcelSession::State_Extracting:
      break;
  }
  return StubExit_Failed;
}
