/*
 * Computes MD5 incrementally: Add gathers input into 64-byte blocks, Transform mixes each full
 * block into the four state words, and Final pads the tail and writes the state out. The bit count
 * doubles as the buffer's fill level, so the two cannot drift apart. A key is simply the first
 * input, and no Add may follow Final.
 */
#include "filesystem/MD5.h"

#include "platform/Diag.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

constexpr int kShift[64] = {
    7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
    4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21,
};

// The message word each step reads. Within the four rounds the index advances by 1, 5, 3 and 7
// modulo 16, so every round uses each word exactly once.
constexpr int kIndex[64] = {
    0, 1, 2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 1, 6, 11, 0,  5,  10, 15, 4,  9,  14, 3,  8,  13, 2,  7,  12,
    5, 8, 11, 14, 1,  4,  7,  10, 13, 0,  3,  6,  9,  12, 15, 2,  0, 7, 14, 5,  12, 3,  10, 1,  8,  15, 6,  13, 4,  11, 2,  9,
};

// The shifts in kShift lie between 4 and 23, so 32 - n never becomes 32, which would be undefined
// for this type.
inline uint32_t RotateLeft(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

// Picks bits without branching: c where b has a one, d where it has a zero. RoundG does the same
// with d choosing between b and c.
inline uint32_t RoundF(uint32_t b, uint32_t c, uint32_t d) { return d ^ (b & (c ^ d)); }
inline uint32_t RoundG(uint32_t b, uint32_t c, uint32_t d) { return c ^ (d & (b ^ c)); }
inline uint32_t RoundH(uint32_t b, uint32_t c, uint32_t d) { return b ^ c ^ d; }
inline uint32_t RoundI(uint32_t b, uint32_t c, uint32_t d) { return c ^ (b | ~d); }

// One round of sixteen steps; unrolled, so the rotation of a, b, c, d costs nothing.
template <uint32_t (*Function)(uint32_t, uint32_t, uint32_t), int Round>
inline void SixteenSteps(uint32_t& a, uint32_t& b, uint32_t& c, uint32_t& d, const uint32_t* x) {
#pragma GCC unroll 16
  for (int step = 0; step < 16; ++step) {
    const int i = Round * 16 + step;
    // Computed before the variables rotate, because it needs the old values of all four.
    const uint32_t next = b + RotateLeft(a + Function(b, c, d) + kSine[i] + x[kIndex[i]], kShift[i]);
    a = d;
    d = c;
    c = b;
    b = next;
  }
}

}  // namespace

MD5::MD5() : m_state{0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476}, m_buffer{} {}

MD5::MD5(std::string_view key) : MD5() { Add(key.data(), key.size()); }

void MD5::Transform(const uint8_t* block) {
  uint32_t x[16];
  for (int i = 0; i < 16; ++i) {
    // Assembled byte by byte as little-endian, so the result depends on neither the host's byte
    // order nor the block's alignment.
    x[i] = uint32_t(block[i * 4]) | (uint32_t(block[i * 4 + 1]) << 8) | (uint32_t(block[i * 4 + 2]) << 16) |
           (uint32_t(block[i * 4 + 3]) << 24);
  }
  uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];
  SixteenSteps<RoundF, 0>(a, b, c, d, x);
  SixteenSteps<RoundG, 1>(a, b, c, d, x);
  SixteenSteps<RoundH, 2>(a, b, c, d, x);
  SixteenSteps<RoundI, 3>(a, b, c, d, x);
  m_state[0] += a;
  m_state[1] += b;
  m_state[2] += c;
  m_state[3] += d;
}

void MD5::Add(const void* data, size_t size) {
  dbAssert(!m_finished);
  if (size == 0) return;
  const uint8_t* p = static_cast<const uint8_t*>(data);
  // The fill level must be taken before m_bitCount grows. Adding 100 bytes to an empty digest
  // transforms one block and buffers 36; the next Add then sees used = 36 and needs 28 bytes to
  // complete a block.
  size_t used = size_t((m_bitCount / 8) % 64);
  m_bitCount += uint64_t(size) * 8;
  if (used > 0) {
    size_t take = std::min(size, 64 - used);
    std::memcpy(m_buffer + used, p, take);
    p += take;
    size -= take;
    if (used + take < 64) return;
    Transform(m_buffer);
  }
  // Whole blocks are read straight from the caller's memory; only the remainder, under 64 bytes,
  // is buffered.
  for (; size >= 64; p += 64, size -= 64) Transform(p);
  std::memcpy(m_buffer, p, size);
}

MD5::Digest MD5::Final() {
  uint8_t length[8];
  // Saved before padding, since the Add calls below increase m_bitCount too.
  for (int i = 0; i < 8; ++i) length[i] = uint8_t(m_bitCount >> (8 * i));
  static const uint8_t padding[64] = {0x80};
  size_t used = size_t((m_bitCount / 8) % 64);
  // Pads to 56 bytes modulo 64, leaving room for the 8 length bytes, and always by at least one
  // byte. With 55 bytes used it adds 1; with 56 it adds 64, the whole padding array, and spills
  // into another block.
  Add(padding, used < 56 ? 56 - used : 120 - used);
  Add(length, sizeof(length));
  // Set only now, because Add asserts that the digest is unfinished.
  m_finished = true;
  Digest digest;
  // State words go out low byte first: digest[5] is bits 8 to 15 of m_state[1].
  for (int i = 0; i < 16; ++i) digest[i] = uint8_t(m_state[i / 4] >> (8 * (i % 4)));
  return digest;
}

MD5::Digest MD5::Of(const void* data, size_t size) {
  MD5 md5;
  md5.Add(data, size);
  return md5.Final();
}
