#pragma once

#include <string>
#include <string_view>

// A fresh folder under the system's temporary folder, removed with everything in
// it when the object goes away. Paths are host paths, with the host's separators,
// ending without one.
class TempFolder {
 public:
  TempFolder();
  // A folder of this name below the run's root. A death test's child that runs the
  // test afresh (as on Windows) finds it as the parent made it, where a fresh folder
  // would be its own.
  explicit TempFolder(std::string_view name);
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& Path() const { return m_path; }
  // Absolute path of a relative name inside the folder.
  std::string operator/(std::string_view relative) const;
  // Writes a file (creating its folders) and returns its absolute path.
  std::string Write(std::string_view relative, std::string_view content) const;
  std::string MakeFolder(std::string_view relative) const;
  // A FIFO, which blocks whoever opens it for reading until a writer comes.
  std::string MakeFifo(std::string_view relative) const;
  std::string Read(std::string_view relative) const;

 private:
  std::string m_path;
};

// The whole content of a file, or an empty text when it cannot be read.
std::string ReadWholeFile(const std::string& path);
