#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Return addresses of a call chain; the frame texts are built on first request only,
// so capturing stays cheap.
class StackTrace {
 public:
  static constexpr int kMaxFrames = 32;

  StackTrace() = default;
  // The copy takes the addresses and builds its own texts.
  StackTrace(const StackTrace& other);
  StackTrace& operator=(const StackTrace& other);

  int Count() const { return m_count; }
  uintptr_t Address(int index) const { return m_addresses[index]; }
  // Empty when nothing is known about the frame.
  const std::string& Text(int index) const;

 private:
  friend StackTrace CaptureStackTrace(int skip);
  void BuildTexts() const;

  uintptr_t m_addresses[kMaxFrames] = {};
  int m_count = 0;
  mutable std::vector<std::string> m_texts;
  mutable bool m_textsBuilt = false;
};

// Frames of the calling thread; skip 0 starts at the caller of this function, skip 1 at
// its caller, and so on. A skip of 30 or more gives an empty trace.
StackTrace CaptureStackTrace(int skip);
