#pragma once

#include "filesystem/ByteStream.h"

// Owning holder of a heap stream; deletes it when it goes out of scope.
// Dereferencing an empty holder is an assertion failure.
class ByteStreamPtr {
 public:
  ByteStreamPtr() = default;
  explicit ByteStreamPtr(ByteStream* stream) : m_ptr(stream) {}
  ~ByteStreamPtr();
  ByteStreamPtr(ByteStreamPtr&& other) noexcept;
  ByteStreamPtr& operator=(ByteStreamPtr&& other) noexcept;
  ByteStreamPtr(const ByteStreamPtr&) = delete;
  ByteStreamPtr& operator=(const ByteStreamPtr&) = delete;

  ByteStream* operator->() const;
  ByteStream& operator*() const;
  explicit operator bool() const { return m_ptr != nullptr; }

  ByteStream* get() const { return m_ptr; }
  // Gives up ownership without deleting.
  ByteStream* release();
  void reset(ByteStream* stream = nullptr);

 private:
  ByteStream* m_ptr = nullptr;
};
