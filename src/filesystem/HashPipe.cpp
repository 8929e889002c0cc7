#include "filesystem/HashPipe.h"

#include <algorithm>

namespace {

constexpr size_t kSpareBlocks = 16;
// Small pieces join the last block still waiting, up to this size: a block each
// would cost a wake-up each.
constexpr size_t kSmallPiece = size_t(64) << 10;
constexpr size_t kJoinedBlock = size_t(1) << 20;

}  // namespace

HashPipe::HashPipe(std::string_view key) : m_key(key), m_md5(key), m_thread([this] { Work(); }) {}

HashPipe::~HashPipe() {
  {
    std::lock_guard lock(m_lock);
    m_stopping = true;
  }
  m_added.notify_all();
  m_thread.join();
}

void HashPipe::Add(const void* data, size_t size) {
  if (size == 0) return;
  const auto* bytes = static_cast<const uint8_t*>(data);
  std::vector<uint8_t> block;
  {
    std::unique_lock lock(m_lock);
    // A single block larger than the limit is taken once nothing else waits.
    m_taken.wait(lock, [this, size] { return m_pendingBytes == 0 || m_pendingBytes + size <= kMaxPending; });
    m_pendingBytes += size;
    if (size <= kSmallPiece && !m_pending.empty() && m_pending.back().size() + size <= kJoinedBlock) {
      m_pending.back().insert(m_pending.back().end(), bytes, bytes + size);
      return;
    }
    if (!m_spare.empty()) {
      block = std::move(m_spare.back());
      m_spare.pop_back();
    }
  }
  // Copied outside the lock, so the hash goes on meanwhile. Room for the small pieces
  // that may join it, so that joining never moves it.
  block.reserve(std::max(size, kJoinedBlock));
  block.assign(bytes, bytes + size);
  {
    std::lock_guard lock(m_lock);
    m_pending.push_back(std::move(block));
  }
  m_added.notify_one();
}

void HashPipe::Drain(std::unique_lock<std::mutex>& lock) {
  m_taken.wait(lock, [this] { return m_pending.empty() && !m_busy; });
}

void HashPipe::Restart() {
  std::unique_lock lock(m_lock);
  Drain(lock);
  m_md5 = MD5(m_key);
}

MD5::Digest HashPipe::Final() {
  std::unique_lock lock(m_lock);
  Drain(lock);
  const MD5::Digest digest = m_md5.Final();
  m_md5 = MD5(m_key);
  return digest;
}

void HashPipe::Work() {
  std::unique_lock lock(m_lock);
  for (;;) {
    m_added.wait(lock, [this] { return m_stopping || !m_pending.empty(); });
    if (m_stopping) return;
    std::vector<uint8_t> block = std::move(m_pending.front());
    m_pending.pop_front();
    m_busy = true;
    lock.unlock();
    // Only this thread touches the digest between Drains.
    m_md5.Add(block.data(), block.size());
    lock.lock();
    m_busy = false;
    m_pendingBytes -= block.size();
    if (block.capacity() <= kMaxPending && m_spare.size() < kSpareBlocks) m_spare.push_back(std::move(block));
    // The feeder waits for room or for the end; waking it for every block would make
    // it add one block per wake-up.
    if (m_pendingBytes <= kMaxPending / 2) m_taken.notify_all();
  }
}
