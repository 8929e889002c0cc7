#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "filesystem/MD5.h"

// A keyed MD5 taken on a thread of its own over the bytes handed to it, in the order
// they are handed, so that reading and writing archives overlaps the hashing. Add
// copies the bytes; once kMaxPending bytes wait, it blocks until the hash catches up.
// The digest is the one MD5 gives over the same bytes in one call. One thread at a
// time feeds it (Add, Restart, Final).
class HashPipe {
 public:
  static constexpr size_t kMaxPending = size_t(8) << 20;

  explicit HashPipe(std::string_view key);
  ~HashPipe();
  HashPipe(const HashPipe&) = delete;
  HashPipe& operator=(const HashPipe&) = delete;

  void Add(const void* data, size_t size);
  // Forgets every byte added: the digest starts over from the key.
  void Restart();
  // The digest of every byte added since the start; the pipe starts over afterwards.
  MD5::Digest Final();

 private:
  void Work();
  // Waits until the thread has hashed everything added.
  void Drain(std::unique_lock<std::mutex>& lock);

  const std::string_view m_key;
  MD5 m_md5;
  std::mutex m_lock;
  std::condition_variable m_added;
  std::condition_variable m_taken;
  std::deque<std::vector<uint8_t>> m_pending;
  // Blocks hashed already, kept for the next Adds: fresh ones would be cleared and
  // faulted in page by page.
  std::vector<std::vector<uint8_t>> m_spare;
  size_t m_pendingBytes = 0;
  bool m_busy = false;  // the thread hashes a block it has taken
  bool m_stopping = false;
  std::thread m_thread;
};
