/*
 * Checks captured call stacks, the texts made from them and the cache of symbols behind those
 * texts. Two nested helpers that can't be inlined give every capture a known pair of innermost
 * frames, which LiesIn then recognises by address. Texts go through one SymbolCache shared by the
 * process, so its counters are compared as differences; the tests of eviction and field sizes
 * build their own cache and can count from zero.
 */
#include "platform/StackTrace.h"

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>

#include "host/HostPath.h"
#include "host/Process.h"
#include "platform/SymbolCache.h"

namespace {

// The attribute keeps this function as a frame of its own. The empty asm after the call stops the
// compiler from ending with a jump into CaptureStackTrace, which would drop the frame. With skip 0
// this is frame 0.
__attribute__((noinline)) StackTrace CaptureHere(int skip) {
  StackTrace trace = CaptureStackTrace(skip);
  asm volatile("");
  return trace;
}

// Supplies the second known frame by the same means: frame 1 with skip 0, frame 0 with skip 1.
__attribute__((noinline)) StackTrace CaptureInCallee(int skip) {
  StackTrace trace = CaptureHere(skip);
  asm volatile("");
  return trace;
}

// A return address lies a little after the start of the function that made the call.
bool LiesIn(uintptr_t address, StackTrace (*function)(int)) {
  const auto start = reinterpret_cast<uintptr_t>(function);
  // The start itself is excluded because a return address follows a call instruction. The window
  // of 2048 bytes has to stay larger than either helper.
  return address > start && address < start + 2048;
}

}  // namespace

TEST(StackTrace, StartsAtTheFrameTheSkipNames) {
  const StackTrace own = CaptureInCallee(0);
  ASSERT_GT(own.Count(), 2);
  EXPECT_TRUE(LiesIn(own.Address(0), CaptureHere));
  EXPECT_TRUE(LiesIn(own.Address(1), CaptureInCallee));

  const StackTrace callers = CaptureInCallee(1);
  ASSERT_GT(callers.Count(), 1);
  EXPECT_TRUE(LiesIn(callers.Address(0), CaptureInCallee));
  // Both captures start from the same depth, so skipping one more frame shortens the trace by
  // exactly one.
  EXPECT_EQ(callers.Count(), own.Count() - 1);

  // Skipping more frames than the stack has gives an empty trace.
  EXPECT_EQ(CaptureInCallee(30).Count(), 0);
  EXPECT_LE(own.Count(), StackTrace::kMaxFrames);
}

TEST(StackTrace, FrameTextsShowAddressSymbolAndModule) {
  const StackTrace trace = CaptureInCallee(0);
  ASSERT_GT(trace.Count(), 0);
  // This host gives no source lines, so every frame uses the symbol form.
  const std::regex frame("0x[0-9A-F]{8,}: .{35,} {9}\\(.+\\)");
  for (int i = 0; i < trace.Count(); ++i) {
    // A frame may have no text; such frames are passed over here.
    if (trace.Text(i).empty()) continue;
    EXPECT_TRUE(std::regex_match(trace.Text(i), frame)) << trace.Text(i);
  }
  char address[32];
  // The address is in capital hex digits, padded to at least eight: 0x1A2B would read "0x00001A2B:
  // ". Longer addresses take the digits they need.
  std::snprintf(address, sizeof address, "0x%08llX: ", static_cast<unsigned long long>(trace.Address(0)));
  EXPECT_EQ(trace.Text(0).rfind(address, 0), 0u) << trace.Text(0);
  // The module is this program's path, cut to the cache's field when the build lies deep.
  const std::string& text = trace.Text(0);
  // A C++ symbol can contain parentheses itself, so the module is found from the last opening one.
  const size_t open = text.rfind('(');
  ASSERT_NE(open, std::string::npos) << text;
  const std::string module = text.substr(open + 1, text.size() - open - 2);
  const std::string programName = host::kSeparator + std::string(host::NameOf(host::ProgramPath()));
  EXPECT_TRUE(module.ends_with(programName) || module.size() == SymbolCache::kModuleChars) << text;
}

TEST(StackTrace, CopyKeepsTheFramesAndBuildsItsOwnTexts) {
  const StackTrace trace = CaptureInCallee(0);
  StackTrace copy(trace);
  StackTrace assigned;
  assigned = trace;
  for (const StackTrace* other : {&copy, &assigned}) {
    ASSERT_EQ(other->Count(), trace.Count());
    for (int i = 0; i < trace.Count(); ++i) {
      EXPECT_EQ(other->Address(i), trace.Address(i));
      EXPECT_EQ(other->Text(i), trace.Text(i));
    }
  }
}

TEST(StackTrace, RepeatedReportsAreServedFromTheSymbolCache) {
  // The second report is a copy: two captures made here would differ in this
  // function's own return address once an optimiser unrolls the loop around them.
  const StackTrace first = CaptureInCallee(0);
  const StackTrace second(first);
  ASSERT_GT(first.Count(), 0);
  (void)first.Text(0);
  // The counters are read after the first trace has built its texts, so what changes from here on
  // comes from the second.
  const uint32_t inserts = SymbolCache::Instance().InsertCount();
  const uint32_t lookups = SymbolCache::Instance().LookupCount();
  EXPECT_EQ(second.Text(0), first.Text(0));
  EXPECT_EQ(SymbolCache::Instance().InsertCount(), inserts);
  // Asking for one text looks up all frames of the trace, and the unchanged insert count shows
  // that no lookup led to a new entry.
  EXPECT_GE(SymbolCache::Instance().LookupCount(), lookups + static_cast<uint32_t>(second.Count()));
}

TEST(SymbolCache, EvictsTheLeastRecentlyUsedEntryOfABucket) {
  auto cache = std::make_unique<SymbolCache>();
  constexpr uintptr_t bucket = 5;
  // Addresses a multiple of kBuckets apart share a bucket: k = 0 gives 5, k = 1 gives 5 +
  // kBuckets.
  auto address = [](int k) { return bucket + static_cast<uintptr_t>(k) * SymbolCache::kBuckets; };
  for (int k = 0; k < SymbolCache::kEntriesPerBucket; ++k) {
    cache->Insert(address(k), {"module", "symbol" + std::to_string(k), "", 0});
  }
  SymbolCache::Symbol found;
  // A hit makes an entry recent. After these two, the order from oldest to newest is 1, 3, 4, 5,
  // 0, 2.
  ASSERT_TRUE(cache->Lookup(address(0), found));
  ASSERT_TRUE(cache->Lookup(address(2), found));
  EXPECT_EQ(found.symbol, "symbol2");
  // The bucket is full, so this insert pushes out entry 1 and the next one entry 3.
  cache->Insert(address(6), {"module", "symbol6", "", 0});
  cache->Insert(address(7), {"module", "symbol7", "", 0});

  EXPECT_FALSE(cache->Lookup(address(1), found));
  EXPECT_FALSE(cache->Lookup(address(3), found));
  for (int k : {0, 2, 4, 5, 6, 7}) EXPECT_TRUE(cache->Lookup(address(k), found)) << k;
  EXPECT_EQ(cache->EvictionCount(bucket), 2u);
  EXPECT_EQ(cache->EvictionCount(bucket + 1), 0u);
  EXPECT_EQ(cache->InsertCount(), 8u);
  // Misses count too: 2 lookups before the inserts, 2 misses and 6 hits after them.
  EXPECT_EQ(cache->LookupCount(), 10u);
}

TEST(SymbolCache, KeepsFieldsCutToTheirSizes) {
  auto cache = std::make_unique<SymbolCache>();
  cache->Insert(77, {std::string(100, 'm'), std::string(100, 's'), std::string(100, 'f'), 12});
  SymbolCache::Symbol found;
  ASSERT_TRUE(cache->Lookup(77, found));
  EXPECT_EQ(found.module, std::string(SymbolCache::kModuleChars, 'm'));
  EXPECT_EQ(found.symbol, std::string(SymbolCache::kSymbolChars, 's'));
  EXPECT_EQ(found.source, std::string(SymbolCache::kSourceChars, 'f'));
  EXPECT_EQ(found.line, 12);
  // Address 0 was never inserted, so an unused slot must not pass for an entry at zero.
  EXPECT_FALSE(cache->Lookup(0, found));
}
