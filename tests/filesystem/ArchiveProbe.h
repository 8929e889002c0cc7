#pragma once

#include <string>

// What a full use of an archive file found: refused at open, opened with a damage
// that TestArchive reported, or opened and passed.
enum class ProbeResult { Refused, Reported, Passed };

// Opens the file, walks every TOC, folder (recursively) and file, reads every file
// whole through its stream, then runs TestArchive. A read that delivers more than a
// stream's size aborts the program, so tests and fuzz runs both see it.
ProbeResult ProbeArchive(const std::string& path);
