#pragma once

#include <string>

class Archive;

// The statistics panel's text: the name the archive was opened under, its file
// count, its uncompressed and stored sizes in kilobytes and their ratio.
std::string ArchiveStatisticsText(const Archive& archive);
