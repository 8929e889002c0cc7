/*
 * Captures diagnostic output for a test by registering a sink and a category handler for as long
 * as the object lives. The callbacks are static functions that get no object pointer, so the texts
 * go into function-local static vectors shared by all instances. Constructing a second capture
 * therefore wipes what the first one collected.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/Diag.h"

// Records the warnings and the category messages sent while it exists.
class DiagCapture {
 public:
  DiagCapture() {
    // The vectors outlive each capture, so they are emptied before registration to keep out lines
    // from an earlier test.
    Lines().clear();
    Categories().clear();
    DiagAddSink(&Sink);
    DiagAddCategoryHandler(0, &Category);
  }
  ~DiagCapture() {
    DiagRemoveCategoryHandler(0, &Category);
    DiagRemoveSink(&Sink);
  }
  DiagCapture(const DiagCapture&) = delete;
  DiagCapture& operator=(const DiagCapture&) = delete;

  // The reference is to the shared vector, so the next capture empties it; Messages hands out a
  // copy instead.
  const std::vector<std::string>& Warnings() const { return Lines(); }
  // Texts sent under one category.
  std::vector<std::string> Messages(uint32_t category) const {
    std::vector<std::string> texts;
    for (const auto& [c, text] : Categories())
      if (c == category) texts.push_back(text);
    return texts;
  }

 private:
  static std::vector<std::string>& Lines() {
    static std::vector<std::string> s_lines;
    return s_lines;
  }
  static std::vector<std::pair<uint32_t, std::string>>& Categories() {
    static std::vector<std::pair<uint32_t, std::string>> s_messages;
    return s_messages;
  }
  static void Sink(const char* const* lines, int count, uint32_t) {
    for (int i = 0; i < count; ++i) Lines().emplace_back(lines[i]);
  }
  static void Category(const char* const* lines, int count, uint32_t category) {
    for (int i = 0; i < count; ++i) Categories().emplace_back(category, lines[i]);
  }
};
