#pragma once

#include <string>
#include <vector>

// The version file an extraction compares before and writes after: an ini document
// with [version] version=<text> and [files] file_0.. listing what was extracted.
// Paths are relative to the current folder, which the extractor makes the destination;
// below it no link is followed, for reading or writing, and a name that would lead
// outside it is refused.

enum VersionCheck {
  VersionCheck_NoFileName = 0,
  VersionCheck_Identical = 1,
  VersionCheck_NewerInstalled = 2,  // the package's version is lower than the installed one
  VersionCheck_OlderInstalled = 3,
  VersionCheck_NoVersion = 4,  // no readable file, or no version in it or in the package
};

VersionCheck CompareVersionFile(const std::u16string& fileName, const std::u16string& folder,
                                const std::u16string& version);

// Entries that the ini file cannot hold ("=" or ";") are left out without reusing
// their index. A file name or folder that would lead outside the current folder is
// refused.
bool WriteVersionFile(const std::u16string& fileName, const std::u16string& folder, const std::u16string& version,
                      const std::vector<std::u16string>& files);
