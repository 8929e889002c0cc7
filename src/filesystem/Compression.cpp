/*
 * Wraps one zlib stream, deflating or inflating as the constructor's mode decides. The caller
 * alternates SetInput and GetOutput, and the flags in Impl carry the state between the calls:
 * whether a new block is wanted, whether output is still waiting and whether the end or damage was
 * met. Input is not copied, so a block must stay in place until IsInputNeeded is true again.
 */
#include "filesystem/Compression.h"

#include "filesystem/FileSysMem.h"
#include "platform/Diag.h"

#include <zlib.h>

namespace {

constexpr int kLevel = 9;
constexpr int kWindowBits = 15;
constexpr int kMemLevel = 8;

// Memory from FileSysMemAlloc has to return through FileSysMemFree, so the two callbacks are
// installed as a pair.
voidpf PoolZAlloc(voidpf, uInt items, uInt size) { return FileSysMemAlloc(size_t(items) * size); }
void PoolZFree(voidpf, voidpf address) { FileSysMemFree(address); }

}  // namespace

struct Compression::Impl {
  CompressionMode m_mode = Mode_Compress;
  z_stream m_stream{};
  // Set by the caller's last flag when compressing, but by inflate reaching the end of the stream
  // when expanding.
  bool m_bStreamDone = false;
  bool m_bInputNeeded = true;
  bool m_bDataReady = false;
  bool m_bFailed = false;
};

Compression::Compression(CompressionMode mode) : m_pimpl(std::make_unique<Impl>()) {
  dbAssert(mode == Mode_Compress || mode == Mode_Expand);
  m_pimpl->m_mode = mode;
  z_stream& s = m_pimpl->m_stream;
  // zlib allocates its state inside the init call, so the callbacks must be set before it.
  s.zalloc = PoolZAlloc;
  s.zfree = PoolZFree;
  s.opaque = Z_NULL;
  int r = mode == Mode_Expand ? inflateInit(&s)
                              : deflateInit2(&s, kLevel, Z_DEFLATED, kWindowBits, kMemLevel, Z_DEFAULT_STRATEGY);
  dbAssert(r == Z_OK);
}

Compression::~Compression() {
  if (m_pimpl->m_mode == Mode_Expand)
    inflateEnd(&m_pimpl->m_stream);
  else
    deflateEnd(&m_pimpl->m_stream);
}

void Compression::SetInput(const void* pSrc, uint32_t count, bool last) {
  dbAssert(m_pimpl->m_mode == Mode_Compress);
  dbAssert(pSrc && !m_pimpl->m_bStreamDone);
  dbAssert(m_pimpl->m_bInputNeeded);
  dbAssert(!m_pimpl->m_bDataReady);
  m_pimpl->m_stream.next_in = static_cast<Bytef*>(const_cast<void*>(pSrc));
  m_pimpl->m_stream.avail_in = count;
  m_pimpl->m_bStreamDone = last;
  m_pimpl->m_bInputNeeded = false;
}

void Compression::SetInput(const void* pSrc, uint32_t count) {
  dbAssert(m_pimpl->m_mode == Mode_Expand);
  dbAssert(pSrc && !m_pimpl->m_bStreamDone);
  dbAssert(m_pimpl->m_bInputNeeded);
  m_pimpl->m_stream.next_in = static_cast<Bytef*>(const_cast<void*>(pSrc));
  m_pimpl->m_stream.avail_in = count;
  m_pimpl->m_bInputNeeded = false;
}

uint32_t Compression::GetOutput(void* pDest, uint32_t count) {
  Impl& m = *m_pimpl;
  z_stream& s = m.m_stream;
  if (m.m_mode == Mode_Compress) {
    uint32_t NumBytes = count;
    dbAssert(m.m_mode == Mode_Compress);
    dbAssert(!m.m_bInputNeeded);
    dbAssert(pDest);
    dbAssert(NumBytes > 0);
    // Input is used up and the last call left room in its buffer, so deflate has nothing more to
    // hand out for this block.
    if (s.avail_in == 0 && !m.m_bDataReady) {
      m.m_bInputNeeded = true;
      return 0;
    }
    s.next_out = static_cast<Bytef*>(pDest);
    s.avail_out = count;
    // Z_FINISH makes deflate write out all it has held back and close the stream; with Z_NO_FLUSH
    // it may keep bytes for later blocks.
    int error = deflate(&s, m.m_bStreamDone ? Z_FINISH : Z_NO_FLUSH);
    dbAssert(error == Z_OK || error == Z_STREAM_END);
    uint32_t produced = count - s.avail_out;
    // Room left over means the block is fully consumed. With a count of 4096 and 300 bytes
    // produced, this call returns 300 and the next returns 0 and asks for input. A full buffer may
    // hide more output, so m_bDataReady lets the next call run even with no input left.
    if (s.avail_out > 0) {
      m.m_bDataReady = false;
      if (produced == 0) m.m_bInputNeeded = true;
    } else {
      m.m_bDataReady = true;
    }
    return produced;
  }

  dbAssert(m.m_mode == Mode_Expand);
  dbAssert(pDest);
  if (count == 0 || m.m_bInputNeeded || m.m_bStreamDone || m.m_bFailed) return 0;
  s.next_out = static_cast<Bytef*>(pDest);
  s.avail_out = count;
  int error = inflate(&s, Z_SYNC_FLUSH);
  if (error != Z_OK && error != Z_STREAM_END) {
    // Damaged data: whatever this call wrote is not trusted, and nothing more comes.
    m.m_bFailed = true;
    m.m_bDataReady = false;
    return 0;
  }
  if (error == Z_STREAM_END) {
    m.m_bStreamDone = true;
  } else {
    // Both flags can be set at once, when input ran out just as pDest filled. SetInput must then
    // come before the next GetOutput, even with a count of 0.
    if (s.avail_in == 0) m.m_bInputNeeded = true;
    m.m_bDataReady = s.avail_out == 0;
  }
  return count - s.avail_out;
}

Compression::CompressionMode Compression::GetMode() const { return m_pimpl->m_mode; }
bool Compression::IsStreamDone() const { return m_pimpl->m_bStreamDone; }
bool Compression::IsInputNeeded() const { return m_pimpl->m_bInputNeeded; }
bool Compression::IsDataReady() const { return m_pimpl->m_bDataReady; }
bool Compression::IsFailed() const { return m_pimpl->m_bFailed; }
