/*
 * Records the return addresses of the current call chain and turns them into text only on request.
 * CaptureStackTrace stores bare addresses, which keeps capturing cheap; the first call of Text
 * builds the lines for all frames. Each address is looked up in the shared symbol cache first and
 * described by the host only when it is not there.
 */
#include "platform/StackTrace.h"

#include <cstdio>

#include "host/StackWalk.h"
#include "platform/DiagText.h"
#include "platform/SymbolCache.h"

namespace {

constexpr int kWalkLimit = 64;
constexpr int kLargestSkip = 29;
constexpr size_t kFrameTextSize = 256;

bool FindSymbol(uintptr_t address, SymbolCache::Symbol& symbol) {
  SymbolCache& cache = SymbolCache::Instance();
  if (cache.Lookup(address, symbol)) return true;
  host::SymbolDescription description;
  // A failure is not cached, so the same address is tried again next time.
  if (!host::DescribeAddress(reinterpret_cast<const void*>(address), description)) return false;
  symbol.module = description.module;
  symbol.symbol = description.symbol;
  symbol.source = description.sourceFile.empty() ? std::string() : ShortSourceName(description.sourceFile);
  symbol.line = description.line;
  cache.Insert(address, symbol);
  // Read back so the text shows what the cache keeps (cut to its sizes).
  cache.Lookup(address, symbol);
  return true;
}

std::string FrameText(uintptr_t address) {
  SymbolCache::Symbol symbol;
  // An address without a symbol gives an empty text but keeps its place, so text indexes still
  // match the frames.
  if (!FindSymbol(address, symbol)) return {};
  char text[kFrameTextSize];
  const auto value = static_cast<unsigned long long>(address);
  if (!symbol.source.empty() && symbol.line != 0) {
    std::snprintf(text, sizeof text, "0x%08llX: %-35s Ln %4d (%s)", value, symbol.source.c_str(), symbol.line,
                  symbol.module.c_str());
  } else {
    // Without a source line the symbol name is shown, and nine blanks stand in for the "Ln" column
    // so that the modules line up.
    std::snprintf(text, sizeof text, "0x%08llX: %-35s         (%s)", value, symbol.symbol.c_str(), symbol.module.c_str());
  }
  return text;
}

}  // namespace

// Texts are not copied; the copy builds its own from the addresses when asked.
StackTrace::StackTrace(const StackTrace& other) : m_count(other.m_count) {
  for (int i = 0; i < kMaxFrames; ++i) m_addresses[i] = other.m_addresses[i];
}

StackTrace& StackTrace::operator=(const StackTrace& other) {
  if (this == &other) return *this;
  for (int i = 0; i < kMaxFrames; ++i) m_addresses[i] = other.m_addresses[i];
  m_count = other.m_count;
  // The old texts describe the replaced addresses, so they are dropped and rebuilt by the next
  // Text.
  m_texts.clear();
  m_textsBuilt = false;
  return *this;
}

const std::string& StackTrace::Text(int index) const {
  if (!m_textsBuilt) BuildTexts();
  // The index is not checked; it must be from 0 to below the frame count.
  return m_texts[static_cast<size_t>(index)];
}

void StackTrace::BuildTexts() const {
  m_texts.clear();
  for (int i = 0; i < m_count; ++i) m_texts.push_back(FrameText(m_addresses[i]));
  m_textsBuilt = true;
}

// Must not be inlined: the search below needs this function's own return address, which lies in
// its caller.
__attribute__((noinline)) StackTrace CaptureStackTrace(int skip) {
  StackTrace trace;
  if (skip < 0 || skip > kLargestSkip) return trace;
  void* walk[kWalkLimit] = {};
  const int found = host::CaptureReturnAddresses(walk, kWalkLimit);
  // The walk may begin with frames of the capture itself (a sanitizer's interceptor adds
  // one), so the trace starts where this function returns to, not at a fixed index.
  int first = 0;
  while (first < found && walk[first] != __builtin_return_address(0)) ++first;
  // Without the caller's address in the walk there is no sure starting point, so the trace stays
  // empty.
  if (first == found) return trace;
  // A skip of 0 starts at the caller itself. With the caller at index 1 and a skip of 2, the first
  // frame kept is walk[3]; a skip past the end leaves the trace empty.
  for (int i = first + skip; i < found && trace.m_count < StackTrace::kMaxFrames; ++i) {
    if (walk[i] == nullptr) break;
    trace.m_addresses[trace.m_count++] = reinterpret_cast<uintptr_t>(walk[i]);
  }
  return trace;
}
