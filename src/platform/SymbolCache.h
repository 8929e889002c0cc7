#pragma once

#include <cstdint>
#include <mutex>
#include <string>

// What is known about return addresses, so repeated reports from the same code do not
// ask the host's symbol lookup again. Least recently used entries of a bucket make room.
class SymbolCache {
 public:
  static constexpr int kBuckets = 2027;
  static constexpr int kEntriesPerBucket = 6;
  static constexpr size_t kModuleChars = 63;
  static constexpr size_t kSymbolChars = 63;
  static constexpr size_t kSourceChars = 35;

  struct Symbol {
    std::string module;
    std::string symbol;
    std::string source;  // shortened source file name, empty when unknown
    int line = 0;
  };

  SymbolCache() = default;
  SymbolCache(const SymbolCache&) = delete;
  SymbolCache& operator=(const SymbolCache&) = delete;

  // The one cache of the process.
  static SymbolCache& Instance();

  bool Lookup(uintptr_t address, Symbol& out);
  void Insert(uintptr_t address, const Symbol& symbol);

  uint32_t LookupCount() const;
  uint32_t InsertCount() const;
  uint32_t EvictionCount(int bucket) const;

 private:
  struct Entry {
    uintptr_t address = 0;  // 0: empty slot
    char module[kModuleChars + 1] = {};
    char symbol[kSymbolChars + 1] = {};
    char source[kSourceChars + 1] = {};
    int line = 0;
    uint32_t stamp = 0;
  };

  Entry m_buckets[kBuckets][kEntriesPerBucket] = {};
  uint32_t m_evictions[kBuckets] = {};
  uint32_t m_inserts = 0;
  uint32_t m_lookups = 0;
  mutable std::mutex m_lock;
};
