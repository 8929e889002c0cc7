#pragma once

// What the stub and its window program share. The stub starts the program it
// carries under this name with two arguments, its own name and the package file,
// and with these descriptors besides the standard three: the window says on the
// first that Qt has started, and takes the second for its standard error then. Until
// that message the window's standard error is the stub's to read, so that a window
// that cannot start is explained in one line.
inline constexpr char kExtractorWindowProgram[] = "extractor-window";
inline constexpr int kWindowReadyChannel = 3;
inline constexpr int kWindowErrorOutput = 4;
inline constexpr char kWindowReadyLine[] = "ready\n";
