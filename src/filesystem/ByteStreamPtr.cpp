/*
 * Keeps a heap stream under a single owner: moving empties the source, so just one holder deletes
 * it.
 */
#include "filesystem/ByteStreamPtr.h"

#include <utility>

#include "platform/Diag.h"

ByteStreamPtr::~ByteStreamPtr() { delete m_ptr; }

ByteStreamPtr::ByteStreamPtr(ByteStreamPtr&& other) noexcept : m_ptr(std::exchange(other.m_ptr, nullptr)) {}

ByteStreamPtr& ByteStreamPtr::operator=(ByteStreamPtr&& other) noexcept {
  if (this != &other) reset(std::exchange(other.m_ptr, nullptr));
  return *this;
}

ByteStream* ByteStreamPtr::operator->() const {
  dbAssert(m_ptr);
  return m_ptr;
}

ByteStream& ByteStreamPtr::operator*() const {
  dbAssert(m_ptr);
  return *m_ptr;
}

ByteStream* ByteStreamPtr::release() { return std::exchange(m_ptr, nullptr); }

void ByteStreamPtr::reset(ByteStream* stream) {
  // Deleting the stream already held would leave m_ptr dangling.
  if (stream == m_ptr) return;
  // The new pointer is in place before the old stream's destructor runs.
  delete std::exchange(m_ptr, stream);
}
