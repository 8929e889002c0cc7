#pragma once

#include "package/PIPackage.h"
#include "package/VersionFile.h"

#include <cstdint>
#include <string>
#include <vector>

class ExtractorDisplay;
class ExtractorQuestions;

// What the extractor's dialog decides, without a window: it reads the package from
// the program's own file, proposes a destination, runs one extraction with its
// checks, log and progress, and then writes the shortcut and the version file.
// The dialog forwards its commands here and implements the two interfaces.
class UnparcelSession {
 public:
  enum SessionState { State_Ready, State_Extracting, State_Finished, State_Failed };

  UnparcelSession(ExtractorQuestions& questions, ExtractorDisplay& display);
  // The package keeps a pointer to the session for its progress reports.
  UnparcelSession(const UnparcelSession&) = delete;
  UnparcelSession& operator=(const UnparcelSession&) = delete;

  // Reads the package appended to programPath; on failure the user is told and
  // the program should end.
  bool Initialize(const std::u16string& programPath);
  const PackerInternalInfo::PIPackage& Package() const { return m_package; }

  // Texts of the window that the package may replace, shown on a terminal too.
  static constexpr char kExtractToText[] = "Extract to:";
  static constexpr char kInfoLabelText[] = "Additional Information:";
  static constexpr char kAgreementText[] = "I have read and accept the above terms and conditions";

  // "title version", or empty (the template's text stays) without a title.
  std::u16string TitleLine() const;
  // The label above the info text and the text of the agreement: the package's, or
  // the window's own when it has none.
  std::u16string InfoLabel() const;
  std::u16string AgreementText() const;
  // The info file's bytes followed by two zero bytes; empty when there is none.
  std::vector<unsigned char> InfoText() const;
  // From the registry value the package names, or its folder; else the current folder.
  // A host path, as every path the session shows.
  std::u16string InitialDestination() const;
  // Extract is enabled for a valid destination and, when needed, a ticked agreement.
  bool ExtractButtonEnabled(const std::u16string& destination, bool agreementTicked) const;
  // False when the package asks for agreement to its terms and it was not given.
  bool TermsAgreed(bool agreementGiven) const;

  // The Extract command. Backslashes typed in the destination are separators.
  void OnExtract(const std::u16string& typedDestination);
  // Cancel or the window's close command: true when the window should close now.
  // While extracting, the user is asked and Yes aborts at the next progress report.
  bool OnCancel();
  // The close command while extracting: aborts at the next progress report.
  void RequestAbort() { m_abortRequested = m_state == State_Extracting; }

  // The package's progress callback; user is the session.
  static void ProgressReport(const std::u16string& displayPath, uint32_t copied, uint32_t size, void* user);

  SessionState State() const { return m_state; }
  const std::string& Log() const { return m_log; }
  const std::vector<std::u16string>& ExtractedFiles() const { return m_extractedFiles; }

 private:
  // Asks what the installed version calls for; false when the user declines.
  bool ConfirmVersion(const std::u16string& destination, VersionCheck& check);
  // Adds "\n" and the line; callers show the log when it should be seen.
  void AppendLog(const std::string& line);
  void SetStatusLine(const std::string& text);
  void WriteShortcut(const std::u16string& destination);
  void UpdateVersionFile(const std::u16string& destination, VersionCheck check);

  ExtractorQuestions& m_questions;
  ExtractorDisplay& m_display;
  PackerInternalInfo::PIPackage m_package{PackerInternalInfo::PIPackage::Role_Reader};
  SessionState m_state = State_Ready;
  bool m_abortRequested = false;
  std::string m_log;
  std::string m_statusLine;
  std::vector<std::u16string> m_extractedFiles;
  uint32_t m_copiedTotal = 0;
  uint32_t m_grandTotal = 0;
};
