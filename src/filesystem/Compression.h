#pragma once

#include <cstdint>
#include <memory>

// Block-oriented deflate (level 9, 15-bit window, memory level 8) and inflate of
// one zlib stream. Compress: SetInput(block, length, last), then GetOutput into a
// fixed buffer until it returns 0. Expand: SetInput(block), GetOutput for the
// wanted amount; when it produces nothing, hand over the next block. Damaged input
// on the expand side marks the object failed; from then on it produces nothing.
class Compression {
 public:
  enum CompressionMode { Mode_Compress = 0, Mode_Expand = 1 };

  explicit Compression(CompressionMode mode);
  ~Compression();
  Compression(const Compression&) = delete;
  Compression& operator=(const Compression&) = delete;

  // Compress side.
  void SetInput(const void* pSrc, uint32_t count, bool last);
  // Expand side; a count of 0 lets inflate flush what it still holds.
  void SetInput(const void* pSrc, uint32_t count);
  // Bytes produced into pDest, at most count.
  uint32_t GetOutput(void* pDest, uint32_t count);

  CompressionMode GetMode() const;
  // Compress: the current block is the last. Expand: the end of the stream was reached.
  bool IsStreamDone() const;
  bool IsInputNeeded() const;
  bool IsDataReady() const;
  // Expand side only: the compressed data was found damaged.
  bool IsFailed() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> m_pimpl;
};
