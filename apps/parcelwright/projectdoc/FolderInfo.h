#pragma once

#include <cstddef>
#include <string>
#include <utility>

#include "frame/UpdateHint.h"

// The folder an update is about, by TOC index and path: it stays a valid reference
// when the model changes, and the receiver looks the folder up in the model.
class FolderInfo : public UpdateHint {
 public:
  FolderInfo(std::string folderPath, size_t tocIndex) : m_folderPath(std::move(folderPath)), m_tocIndex(tocIndex) {}

  std::string m_folderPath;  // the TOC's root folder or a folder below it
  size_t m_tocIndex;
};
