#pragma once

#include <string>

#include "configfile/ConfigDocument.h"

// The whole document in one line, "section{key=value,...}" in map order, so a
// test compares everything a load produced in one expectation. The current
// section is left where it was. Works for either program's ConfigFile.
template <typename Document>
std::string DumpDocument(Document& document) {
  char current[ConfigDocument::kMaxName + 1];
  document.SetSection(nullptr, current, sizeof current);
  std::string dump;
  for (size_t s = 0; s < document.SectionCount(); ++s) {
    document.SetSection(document.SectionName(s));
    dump += std::string(s ? " " : "") + document.SectionName(s) + "{";
    for (size_t k = 0; k < document.KeyCount(); ++k) {
      char value[4096];
      document.GetString(document.KeyName(k), value, sizeof value);
      dump += std::string(k ? "," : "") + document.KeyName(k) + "=" + value;
    }
    dump += "}";
  }
  document.SetSection(current);
  return dump;
}
