#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// MD5 message digest (RFC 1321). Constructed with a key, it is the keyed digest:
// the key's characters come first, then whatever is added.
class MD5 {
 public:
  static constexpr size_t DigestSize = 16;
  using Digest = std::array<uint8_t, DigestSize>;

  MD5();
  explicit MD5(std::string_view key);

  void Add(const void* data, size_t size);
  // Completes the digest; the object must not be used afterwards.
  Digest Final();

  static Digest Of(const void* data, size_t size);

 private:
  void Transform(const uint8_t* block);

  uint32_t m_state[4];
  uint64_t m_bitCount = 0;
  uint8_t m_buffer[64];
  bool m_finished = false;
};
