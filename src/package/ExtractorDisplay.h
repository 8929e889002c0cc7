#pragma once

#include <string>

// What the extractor's window shows while a session works. Texts are UTF-8.
class ExtractorDisplay {
 public:
  virtual ~ExtractorDisplay() = default;
  // Replaces the info box by the log, in the box's default format.
  virtual void ShowLog(const std::string& log) = 0;
  // The line above the destination ("Extract to:" at first), later the status.
  virtual void SetStatusLine(const std::string& text) = 0;
  // The label above the info box.
  virtual void SetInfoLabel(const std::string& text) = 0;
  // Progress bar in 0..100 and the percentage beside it, such as " 16%".
  virtual void SetProgress(int percent, const std::string& text) = 0;
  // Destination and Browse give way to progress bar and percentage; Extract, the
  // agreement box and Cancel are disabled and closing the window is greyed.
  virtual void ShowExtracting() = 0;
  // Browse hidden, Cancel disabled, Finish shown.
  virtual void ShowFinished() = 0;
  // Closing the window is possible again.
  virtual void EndExtracting() = 0;
  // Repaints and handles pending window events between two chunks of a copy; a
  // Cancel or close handled here calls back into the session.
  virtual void ProcessPendingEvents() = 0;
};
