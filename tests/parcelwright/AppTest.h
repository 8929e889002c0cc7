#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/ModFrameWnd.h"
#include "app/ParcelwrightApp.h"
#include "RecordingPrompt.h"
#include "support/TempFolder.h"

class ArchiveView;
class ProgressDlg;
class QAction;
class QPushButton;

// Starts the real packager in a temporary folder: the program "lives" in bin/,
// "pipeline.ini" (when written) beside bin/, the working folder is work/, the
// user settings go to settings/. Questions are answered by the script.
class AppTest : public testing::Test {
 protected:
  AppTest();
  ~AppTest() override;

  // A pipeline with one project and, when given, the key for the user's settings.
  void WritePipeline(const std::string& registryKey = {});
  // Starts with the program name, -wkdir work/ and the given arguments.
  bool Start(const std::vector<std::string>& arguments = {});
  // Shuts the program down (once) and returns the exit code.
  int Stop();

  ModFrameWnd& Frame() const;
  ArchiveView* CurrentArchiveView() const;
  std::vector<std::string> MenuBarTitles() const;
  bool Enabled(int command) const;
  std::string WarningsLog() const;
  std::vector<std::string> MessageTexts() const;

  TempFolder m_folder;
  RecordingPrompt m_prompt;
  std::unique_ptr<ParcelwrightApp> m_app;

 private:
  std::string m_startFolder;
  bool m_running = false;
};

// Acts on the open extraction window (Extract Archive's or Make Project's) from inside
// its loop: once the counter shows `count` files, presses the button that `press` picks.
void PressWhenCounterShows(const std::string& count, QPushButton* (ProgressDlg::*press)() const);
