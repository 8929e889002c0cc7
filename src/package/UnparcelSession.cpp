/*
 * Runs one installation behind the extractor's window. Initialize loads the package's TOC and has
 * to succeed first; the getters then supply the texts and the default destination. OnExtract
 * checks the path and version, extracts, and finally writes the shortcut and version file. During
 * extraction the package calls ProgressReport, which updates the display and lets pending events
 * run, so OnCancel can set the abort flag that ProgressReport then turns into an exception.
 */
#include "package/UnparcelSession.h"

#include "host/FileSystem.h"
#include "package/CurrentFolderScope.h"
#include "package/DesktopShortcut.h"
#include "package/ExtractorDisplay.h"
#include "package/ExtractorQuestions.h"
#include "package/PIException.h"
#include "package/PackageFormat.h"
#include "package/PathNames.h"
#include "package/RegistryDestination.h"
#include "host/WideText.h"

#include <algorithm>
#include <cstdio>

using namespace PackerInternalInfo;

UnparcelSession::UnparcelSession(ExtractorQuestions& questions, ExtractorDisplay& display)
    : m_questions(questions), m_display(display) {}

bool UnparcelSession::Initialize(const std::u16string& programPath) {
  try {
    if (!m_package.ReadTOC(programPath, u"")) {
      m_questions.ShowInfo("Error loading unpacker file", "");
      return false;
    }
  } catch (const PIException& e) {
    m_questions.ShowInfo(e.what(), "");
    return false;
  }
  // The session passes itself as the user pointer, which ProgressReport casts back, so it has to
  // stay at this address while extracting.
  m_package.SetProgressCallback(ProgressReport, kCopyChunk, this);
  m_copiedTotal = 0;
  m_grandTotal = m_package.TotalSize();
  return true;
}

std::u16string UnparcelSession::TitleLine() const {
  // A version without a title is not shown.
  if (m_package.Title().empty()) return {};
  return m_package.Title() + u" " + m_package.Version();
}

std::u16string UnparcelSession::InfoLabel() const {
  std::u16string label;
  return m_package.GetInfoLabel(label) && !label.empty() ? label : host::ToWide(kInfoLabelText);
}

std::u16string UnparcelSession::AgreementText() const {
  std::u16string text;
  return m_package.GetAgreementText(text) && !text.empty() ? text : host::ToWide(kAgreementText);
}

std::vector<unsigned char> UnparcelSession::InfoText() const {
  // The buffer starts zeroed and is two bytes larger than the reported size, leaving room for a
  // UTF-16 terminator.
  std::vector<unsigned char> text(m_package.GetInfoTextSize() + size_t{2}, 0);
  if (!m_package.GetFirstInfoText(text.data(), static_cast<uint32_t>(text.size()))) return {};
  return text;
}

std::u16string UnparcelSession::InitialDestination() const {
  std::u16string destination;
  std::u16string registryValue;
  uint32_t registryRoot = 0;
  m_package.GetDestination(&destination, &registryValue, &registryRoot);
  // For a registry package, destination holds the key on the way in and the value found there
  // afterwards. An empty result falls through to the current folder.
  if (m_package.UsesRegistry()) destination = ReadRegistryDestination(registryRoot, destination, registryValue);
  // Packages made elsewhere may spell the folder with backslashes.
  if (!destination.empty()) return host::ToWide(ToHostPath(destination));
  std::string current = host::CurrentFolder();
  // Drops the closing separator, but leaves a lone "/" as it is.
  if (current.size() > 1) current.pop_back();
  return host::ToWide(current);
}

bool UnparcelSession::ExtractButtonEnabled(const std::u16string& destination, bool agreementTicked) const {
  return IsValidPathName(destination) && TermsAgreed(agreementTicked);
}

// OnExtract does not look at the agreement, so its caller has to settle this first.
bool UnparcelSession::TermsAgreed(bool agreementGiven) const { return !m_package.NeedsAgreement() || agreementGiven; }

void UnparcelSession::OnExtract(const std::u16string& typedDestination) {
  // An extraction runs at most once per program run.
  if (m_state != State_Ready) return;
  const std::u16string destination = host::ToWide(ToHostPath(typedDestination));
  if (!IsValidPathName(destination)) {
    m_questions.ShowInfo("Invalid extraction path name. Please try another directory.", "");
    return;
  }
  VersionCheck check = VersionCheck_NoFileName;
  // Asked before CreatePath, so declining leaves no new folder behind. This and the other early
  // returns keep State_Ready, and the user can try again.
  if (!ConfirmVersion(destination, check)) return;

  const std::string destinationText = host::ToNarrow(destination);
  m_log = "Extracting files to " + destinationText;
  m_display.ShowLog(m_log);
  if (!PIPackage::CreatePath(destination)) {
    AppendLog("Failed to open or create " + destinationText);
    m_display.ShowLog(m_log);
    m_questions.ShowInfo("Cannot extract to destination. Please try another directory.", "");
    return;
  }
  AppendLog("Opening " + destinationText + " done ");
  m_display.ShowLog(m_log);

  m_display.ShowExtracting();
  SetStatusLine("Completion status:");
  m_display.SetInfoLabel("Extraction log:");
  m_extractedFiles.clear();
  m_copiedTotal = 0;
  m_abortRequested = false;
  // Set before ExtractFiles, since events handled during progress reports may call OnCancel, which
  // depends on this state, or OnExtract again, which it turns away.
  m_state = State_Extracting;

  bool extracted = false;
  try {
    // An abort arrives here as a PIException too and ends like any other failure.
    extracted = m_package.ExtractFiles(destination);
  } catch (const PIException& e) {
    AppendLog(e.what());
    SetStatusLine(e.what());
  }

  if (extracted) {
    SetStatusLine("Extraction Completed");
    AppendLog("Extraction Completed");
    WriteShortcut(destination);
    UpdateVersionFile(destination, check);
    m_display.ShowFinished();
    m_state = State_Finished;
  } else {
    // Replaces the exception's text on the status line; the log keeps both.
    SetStatusLine("Extraction Failed");
    AppendLog("Extraction Failed");
    m_state = State_Failed;
  }
  m_display.EndExtracting();
  m_display.ShowLog(m_log);
}

bool UnparcelSession::ConfirmVersion(const std::u16string& destination, VersionCheck& check) {
  if (!m_package.HasVersionFile()) return true;
  CurrentFolderScope currentFolder;
  // A destination that cannot be entered, such as one not created yet, has no version to compare.
  // check then stays at VersionCheck_NoFileName.
  if (!currentFolder.Enter(ToHostPath(destination))) return true;
  check = CompareVersionFile(m_package.VersionFileName(), m_package.VersionFileFolder(), m_package.Version());
  switch (check) {
    case VersionCheck_NewerInstalled:
      if (!m_package.AllowOverwriteNewer()) {
        m_questions.ShowInfo("A newer version already exists on location!", "Error");
        return false;
      }
      return m_questions.AskYesNo("A newer version already exists on location.\nDo you want to overwrite?", "Warning");
    case VersionCheck_Identical:
      return m_questions.AskYesNo("An identical version already exists on location.\nDo you want to overwrite?",
                                  "Warning");
    // Every other result goes ahead without a question.
    default: return true;
  }
}

// A failure here is only logged; the extraction still counts as finished.
void UnparcelSession::WriteShortcut(const std::u16string& destination) {
  if (!m_package.HasShortcut()) return;
  CurrentFolderScope currentFolder;
  if (!currentFolder.Enter(ToHostPath(destination))) return;
  const std::u16string targetPath = JoinPathName(m_package.ShortcutTargetFolder(), m_package.ShortcutTargetName());
  const std::u16string shortcutPath = JoinPathName(m_package.ShortcutFolder(), m_package.ShortcutName());
  // Shortcut and target stay inside the destination the user chose.
  const bool inside = StaysInside(targetPath) && StaysInside(shortcutPath);
  // CreateShortcut is skipped when either path leaves the destination, and it reports success as
  // 0. The target is made absolute by putting the current folder, now the destination, in front.
  const bool created = inside && CreateShortcut(shortcutPath, host::ToWide(host::CurrentFolder()) + targetPath,
                                                m_package.ShortcutArguments()) == 0;
  AppendLog((created ? "Shortcut created: " : "Shortcut failed to created: ") + ToHostPath(shortcutPath));
}

void UnparcelSession::UpdateVersionFile(const std::u16string& destination, VersionCheck check) {
  if (!m_package.HasVersionFile()) return;
  CurrentFolderScope currentFolder;
  if (!currentFolder.Enter(ToHostPath(destination))) return;
  // The file on disk already matches, so it is left untouched.
  if (check == VersionCheck_Identical) {
    AppendLog("Version File Identical.");
    return;
  }
  // The version file lists itself last, after the names ProgressReport collected.
  m_extractedFiles.push_back(JoinPathName(m_package.VersionFileFolder(), m_package.VersionFileName()));
  const bool written = WriteVersionFile(m_package.VersionFileName(), m_package.VersionFileFolder(), m_package.Version(),
                                        m_extractedFiles);
  AppendLog(written ? "Version File Updated" : "Version File Failed to Update");
}

// True when no extraction is running. Otherwise it only records the wish, and ProgressReport stops
// the work. Once set, the flag stays: answering no to a later question does not withdraw it.
bool UnparcelSession::OnCancel() {
  if (m_state != State_Extracting) return true;
  if (m_questions.AskYesNo("Abort Extraction process?", "Warning")) m_abortRequested = true;
  return false;
}

void UnparcelSession::ProgressReport(const std::u16string& displayPath, uint32_t copied, uint32_t, void* user) {
  auto* session = static_cast<UnparcelSession*>(user);
  if (session == nullptr) return;
  // Reports come once per chunk, so the new bytes are what the last chunk held.
  const uint32_t rest = copied % kCopyChunk;
  // For a file of 150000 bytes, reports of 65536, 131072 and 150000 add 65536, 65536 and 18928. A
  // remainder of 0 means a full chunk.
  session->m_copiedTotal += rest == 0 ? kCopyChunk : rest;
  // An empty total counts as complete, which avoids dividing by zero.
  const double share =
      session->m_grandTotal == 0 ? 1.0 : static_cast<double>(session->m_copiedTotal) / session->m_grandTotal;
  const int percent = static_cast<int>(std::min(share, 1.0) * 100.0);
  char percentText[16];
  std::snprintf(percentText, sizeof percentText, " %d%%", percent);
  session->m_display.SetProgress(percent, percentText);

  // The version file keeps the package's names; the user sees host paths.
  const std::string line = "Extracting " + ToHostPath(displayPath);
  // A changed line marks the start of another file, so each is logged and recorded once, not once
  // per chunk. This relies on nothing else changing m_statusLine while a file is being copied.
  if (line != session->m_statusLine) {
    session->m_extractedFiles.push_back(displayPath);
    session->SetStatusLine(line);
    session->AppendLog(line);
    session->m_display.ShowLog(session->m_log);
  }
  session->m_display.ProcessPendingEvents();
  // Tested after the events, so a cancel confirmed just now takes effect at this report. The
  // exception passes through ExtractFiles to the catch in OnExtract.
  if (session->m_abortRequested) throw PIException("File extraction process aborted");
}

void UnparcelSession::AppendLog(const std::string& line) { m_log += "\n" + line; }

// Keeps a copy of the text because ProgressReport compares against it.
void UnparcelSession::SetStatusLine(const std::string& text) {
  m_statusLine = text;
  m_display.SetStatusLine(text);
}
