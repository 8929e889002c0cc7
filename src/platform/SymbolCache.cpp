/*
 * Remembers symbol texts in a fixed table guarded by one mutex. The address modulo kBuckets picks
 * a bucket, and its slots are searched in order. Lookup advances m_lookups, which doubles as the
 * clock: hits and inserts stamp their entry with it, so the smallest stamp in a bucket marks the
 * entry that went unused longest.
 */
#include "platform/SymbolCache.h"

#include <algorithm>
#include <cstring>

namespace {

template <size_t N>
void CopyCut(char (&target)[N], const std::string& text) {
  // One char is kept for the terminator: a 70-char module name is stored as its first 63.
  const size_t n = std::min(text.size(), N - 1);
  std::memcpy(target, text.data(), n);
  target[n] = '\0';
}

}  // namespace

SymbolCache& SymbolCache::Instance() {
  // Made on first use: the mingw mutex cannot be constant-initialised.
  static SymbolCache s_instance;
  return s_instance;
}

bool SymbolCache::Lookup(uintptr_t address, Symbol& out) {
  std::lock_guard<std::mutex> guard(m_lock);
  ++m_lookups;
  if (address == 0) return false;
  for (Entry& entry : m_buckets[address % kBuckets]) {
    if (entry.address != address) continue;
    out.module = entry.module;
    out.symbol = entry.symbol;
    out.source = entry.source;
    out.line = entry.line;
    entry.stamp = m_lookups;
    return true;
  }
  return false;
}

void SymbolCache::Insert(uintptr_t address, const Symbol& symbol) {
  if (address == 0) return;
  std::lock_guard<std::mutex> guard(m_lock);
  const size_t bucket = address % kBuckets;
  Entry* target = nullptr;
  for (Entry& entry : m_buckets[bucket]) {
    // Slots fill from the front and are never emptied, so the first free one ends the search. In a
    // full bucket the smallest stamp loses, the earlier slot on a tie.
    if (entry.address == 0) {
      target = &entry;
      break;
    }
    if (target == nullptr || entry.stamp < target->stamp) target = &entry;
  }
  if (target->address != 0) ++m_evictions[bucket];
  target->address = address;
  CopyCut(target->module, symbol.module);
  CopyCut(target->symbol, symbol.symbol);
  CopyCut(target->source, symbol.source);
  target->line = symbol.line;
  target->stamp = m_lookups;
  ++m_inserts;
}

uint32_t SymbolCache::LookupCount() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_lookups;
}

uint32_t SymbolCache::InsertCount() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_inserts;
}

uint32_t SymbolCache::EvictionCount(int bucket) const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_evictions[bucket];
}
