#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>

class TempFolder;

// What a hostile destination holds where an extraction is about to write.
enum class Planted { FolderLink, FileLink, DanglingLink, Fifo, ReadOnlyFile };
const char* Describe(Planted planted);

// A destination folder "dest" beside a folder "outside" that no extraction may change,
// with one hostile entry planted at a name below dest (its folders made first). Links
// lead into outside: a folder link to outside itself, a file link to outside/victim,
// a dangling link to outside/missing.
class HostileDestination {
 public:
  HostileDestination(const TempFolder& temp, Planted planted, const std::string& name,
                     const std::string& victimContent = "untouched");

  const std::string& Path() const { return m_dest; }
  std::string At(const std::string& relative) const { return m_dest + "/" + relative; }

  // Nothing below outside changed, appeared or went.
  testing::AssertionResult OutsideUnchanged() const;
  // The planted name now holds a regular file (not a link, not a FIFO) with content.
  testing::AssertionResult ReplacedBy(const std::string& content) const;
  // The planted folder link is still a link.
  testing::AssertionResult LinkKept() const;

 private:
  std::map<std::string, std::string> Outside() const;

  std::string m_outside;
  std::string m_dest;
  std::string m_name;
  std::map<std::string, std::string> m_before;
};
