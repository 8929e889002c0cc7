#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

// An allocator whose resize leaves new bytes as they are: buffers that are filled by
// a read or a compressor right away need not be cleared first, which for whole files
// costs as much as reading them.
template <class T>
struct UninitialisedAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = UninitialisedAllocator<U>;
  };
  UninitialisedAllocator() = default;
  template <class U>
  UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}

  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    if constexpr (sizeof...(Args) == 0) {
      ::new (static_cast<void*>(p)) U;
    } else {
      ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
  }
};

using ByteBuffer = std::vector<uint8_t, UninitialisedAllocator<uint8_t>>;
