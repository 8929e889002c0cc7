#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Diag.h"

// A sink or category handler that keeps what it receives. Sinks are plain function
// pointers, so each Id gives a distinct function.
template <int Id>
struct LineCollector {
  struct Line {
    std::string text;
    uint32_t category;
  };
  static inline std::vector<Line> received;

  static void Receive(const char* const* lines, int count, uint32_t category) {
    for (int i = 0; i < count; ++i) received.push_back({lines[i], category});
  }
  static std::vector<std::string> Texts() {
    std::vector<std::string> texts;
    for (const Line& line : received) texts.push_back(line.text);
    return texts;
  }
};

// Registers a collecting sink for the lifetime of the object.
template <int Id>
class ScopedSink {
 public:
  ScopedSink() {
    LineCollector<Id>::received.clear();
    DiagAddSink(LineCollector<Id>::Receive);
  }
  ~ScopedSink() { DiagRemoveSink(LineCollector<Id>::Receive); }
  ScopedSink(const ScopedSink&) = delete;
  ScopedSink& operator=(const ScopedSink&) = delete;
  std::vector<std::string> Texts() const { return LineCollector<Id>::Texts(); }
};
