#pragma once

#include <string>

class ArchiveExtraction;
class Console;

// Runs an extraction to its end with a progress bar, naming each file that could not be
// written or does not match its CRC. True when every file came out whole; otherwise the
// problems have been summed up after the files, as failures of the archive at archivePath.
bool RunExtraction(Console& console, ArchiveExtraction& extraction, const std::string& archivePath);
