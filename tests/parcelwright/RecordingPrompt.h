#pragma once

#include <deque>
#include <string>
#include <vector>

#include "project/ScriptedPrompt.h"

// The scripted prompt, which also answers several files at once and records where
// each file or folder dialog was asked to start.
class RecordingPrompt : public ScriptedPrompt {
 public:
  struct Choice {
    std::string caption;
    std::string start;  // the proposal, or the folder for several files
  };

  std::deque<std::vector<std::string>> fileLists;  // for ChooseFiles, in the order asked
  std::vector<Choice> asked;

  bool ChooseFile(const std::string& caption, const std::string& filter, bool forSaving, std::string& path) override {
    asked.push_back({caption, path});
    return ScriptedPrompt::ChooseFile(caption, filter, forSaving, path);
  }
  bool ChooseFolder(const std::string& caption, std::string& path) override {
    asked.push_back({caption, path});
    return ScriptedPrompt::ChooseFolder(caption, path);
  }
  bool ChooseFiles(const std::string& caption, const std::string&, const std::string& folder,
                   std::vector<std::string>& paths) override {
    asked.push_back({caption, folder});
    if (fileLists.empty()) return false;
    paths = fileLists.front();
    fileLists.pop_front();
    return true;
  }
};
