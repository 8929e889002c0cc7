#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Source files for the benchmarks, generated once into a temporary folder that goes
// away with the object. Text-like files alternate with noise, in sizes from a few
// kilobytes to several megabytes, spread over nested folders.
class BenchTree {
 public:
  struct Entry {
    std::string relative;
    uint64_t size;
  };

  explicit BenchTree(uint64_t totalBytes);
  ~BenchTree();
  BenchTree(const BenchTree&) = delete;
  BenchTree& operator=(const BenchTree&) = delete;

  // The generated files are below Root(); Scratch() is an empty folder for outputs.
  std::string Root() const { return m_folder + "/tree"; }
  std::string Scratch() const { return m_folder + "/scratch"; }
  const std::vector<Entry>& Files() const { return m_files; }
  uint64_t TotalBytes() const;

  // Writes size bytes of text-like (compressible) or random bytes; false on failure.
  static bool WriteFile(const std::string& path, uint64_t size, bool compressible, uint32_t seed);
  // The tree size in bytes from PARCELWRIGHT_BENCH_MB (MiB), 200 MiB by default.
  static uint64_t ConfiguredBytes();

 private:
  std::string m_folder;
  std::vector<Entry> m_files;
};
