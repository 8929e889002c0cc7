#pragma once

// What the stub and its window module share: the module's name inside the stub and
// the one function the module exports. Only plain C types cross, so the module may
// carry its own copy of everything else.
extern "C" {

struct ExtractorWindowCall {
  const char* packagePath;  // the package file (the stub's own), UTF-8
  int startOnly;            // nonzero: only start Qt on the display, and answer 0
};

// A StubExitCode: installed, or failed (refused, closed, damaged); with startOnly,
// StubExit_Installed once Qt has started.
using ExtractorWindowEntry = int (*)(const ExtractorWindowCall* call);
}

inline constexpr char kExtractorWindowModule[] = "extractor_qt.so";
inline constexpr char kExtractorWindowEntry[] = "parcelwright_extractor_window";
