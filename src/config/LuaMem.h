#pragma once

#include <cstddef>
#include <cstdint>

// The interpreter's allocator: every block comes from the "Lua" pool behind an 8-byte
// header, and blocks never shrink. One object serves one interpreter state and counts
// its bytes, so a runaway script meets a limit instead of exhausting the machine.
class LuaMem {
 public:
  // "CMAL" in memory order.
  static constexpr uint32_t MAGIC = 0x4C414D43;
  // Requests of this size or more cannot be recorded in the header.
  static constexpr size_t kTooBig = 0xFFFFFFFD;
  static constexpr size_t kNoLimit = SIZE_MAX;

  LuaMem() = default;
  LuaMem(const LuaMem&) = delete;
  LuaMem& operator=(const LuaMem&) = delete;

  // Null when the pool gives nothing or the block would pass the limit.
  void* Alloc(size_t n);
  void Free(void* p);
  // Returns p itself when its block already holds n bytes.
  void* Realloc(void* p, size_t n);

  // Bytes held by this state, headers included, that the limit is checked against.
  size_t GetBytesInUse() const { return m_inUse; }
  void SetLimit(size_t bytes) { m_limit = bytes; }
  // The largest single block (a string, a table's array) given out; kNoLimit for none.
  void SetBlockLimit(size_t bytes) { m_blockLimit = bytes; }
  // True once after a request of kTooBig or more was refused.
  bool TakeTooBig();
  // True once after a request above the block limit was refused.
  bool TakeOverBlockLimit();

  // The interpreter's allocation entry; ud is the LuaMem of the state.
  static void* LuaAlloc(void* ud, void* ptr, size_t osize, size_t nsize);

 private:
  size_t m_limit = kNoLimit;
  size_t m_blockLimit = kNoLimit;
  size_t m_inUse = 0;
  bool m_tooBig = false;
  bool m_overBlockLimit = false;
};
