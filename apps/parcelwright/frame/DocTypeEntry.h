#pragma once

#include <memory>
#include <string>

#include "frame/DocViewCreator.h"

// One registered document type. Copies share the creator; the last one deletes it.
struct DocTypeEntry {
  std::string typeName;   // compared ignoring case
  std::string extension;  // with its dot: ".big"
  std::shared_ptr<DocViewCreator> creator;
  int menuId = 0;  // menu shown while a document of this type is open; 0 = none
  std::string menuTitle;
};
