#pragma once

#include <array>
#include <string>
#include <vector>

#include "frame/Application.h"

class ModFrameWnd;

// The packager: brings the services up in order (platform and log, pipeline,
// path aliases, mod list, document template, frame), opens a file named on the
// command line, and takes down exactly what came up. Handles File New and Help About.
class ParcelwrightApp : public Application {
 public:
  static constexpr const char* kTitle = "Parcelwright";
  static constexpr size_t kRecentFileCount = 6;
  static constexpr int kTypeMenuPosition = 1;

  enum InitStage { Stage_Platform, Stage_Pipeline, Stage_Aliases, Stage_ModList, Stage_MainFrame, Stage_Count };

  // programPath is where "pipeline.ini" is looked for, from its folder upwards.
  ParcelwrightApp(UserPrompt& prompt, std::string programPath);

  // Start-up with the program's arguments (program name first), read from the
  // folder the user started in. False ends the program (ExitInstance still runs).
  bool InitInstance(const std::vector<std::string>& arguments);
  // Shutdown of the completed stages; the process exit code.
  int ExitInstance();

  bool StageDone(InitStage stage) const { return m_initStages[stage]; }
  ModFrameWnd* GetMainFrame() const;

  void OnFileNew();
  void OnAppAbout();

  bool OnCommand(int id) override;
  bool OnUpdateCommand(int id, bool& enabled) override;

 private:
  bool Fail(const char* message);

  std::string m_programPath;
  std::array<bool, Stage_Count> m_initStages{};
};
