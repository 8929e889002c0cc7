#pragma once

#include "LDialog.h"
#include "MessageBoxQuestions.h"
#include "package/ExtractorDisplay.h"
#include "package/UnparcelSession.h"

#include <string>

// The installer's dialog on Windows, made from template 104. What it decides is the
// session's; the dialog shows the package, forwards the commands and shows the
// session's progress.
class UnparcelDialog : public LDialog, public ExtractorDisplay {
 public:
  explicit UnparcelDialog(HINSTANCE instance);

  const UnparcelSession& Session() const { return m_session; }

  void ShowLog(const std::string& log) override;
  void SetStatusLine(const std::string& text) override;
  void SetInfoLabel(const std::string& text) override;
  void SetProgress(int percent, const std::string& text) override;
  void ShowExtracting() override;
  void ShowFinished() override;
  void EndExtracting() override;
  void ProcessPendingEvents() override;

 protected:
  bool PrepareClass(WNDCLASSEXW& windowClass) override;
  bool Initialize() override;
  void InitControls() override;
  INT_PTR HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  HWND Item(int id) const { return GetDlgItem(Window(), id); }
  std::u16string ItemText(int id) const;
  void SetItemText(int id, const std::u16string& text) const;
  void ShowItem(int id, bool shown) const { ShowWindow(Item(id), shown ? SW_SHOW : SW_HIDE); }
  void EnableItem(int id, bool enabled) const { EnableWindow(Item(id), enabled ? TRUE : FALSE); }
  void EnableClose(bool enabled) const;

  void CentreOnScreen() const;
  void InitLink() const;
  void InitInfo() const;
  void OnLinkNotification(const NMHDR& header);
  void OnBrowse();
  void UpdateExtractButton();
  // Cancel, or the window's close command while extracting.
  void OnCancel();

  MessageBoxQuestions m_questions;
  UnparcelSession m_session;
};
