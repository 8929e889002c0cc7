#pragma once

#include "platform/PrintfFormat.h"
#include <cstdint>
#include <string>
#include <string_view>

// Access modes; a bit set of BS_ReadBit and BS_WriteBit.
enum StreamMode : int {
  Mode_None = 0,
  Mode_Read = 1,
  Mode_Write = 2,
  Mode_Both = 3,
};

enum StreamModeBits : int {
  BS_ReadBit = 1,
  BS_WriteBit = 2,
};

// A positioned sequence of bytes with an access mode and a name. Streams are heap
// objects owned by whoever receives them (see ByteStreamPtr).
class ByteStream {
 public:
  using enum StreamMode;
  using enum StreamModeBits;

  // Longest stream name, terminator excluded.

  ByteStream() = default;
  ByteStream(const ByteStream&) = delete;
  ByteStream& operator=(const ByteStream&) = delete;

  virtual ~ByteStream();
  virtual void SetStreamName(std::string_view name);
  // Bytes copied; fewer than count at the end of the data, 0 past it.
  virtual uint32_t Read(void* buffer, uint32_t count) = 0;
  // Bytes written; fewer than count when the device refused the rest.
  virtual uint32_t Write(const void* buffer, uint32_t count) = 0;
  virtual void Flush() = 0;
  virtual bool SetPos(uint32_t position) = 0;
  virtual uint32_t GetPos() = 0;
  virtual uint32_t GetSize() = 0;
  virtual void SetStreamMode(int NewMode);

  int GetStreamMode() const { return m_mode; }
  const char* GetStreamName() const { return m_name.c_str(); }

  // Text with CR LF line ends; only on a stream in exactly Mode_Write.
  bool WriteText(std::string_view text, bool appendNewline);
  // Formats at most kPrintfLimit characters and writes them with WriteText.
  bool Printf(const char* format, ...) PARCELWRIGHT_PRINTF(2, 3);

  static constexpr int kPrintfLimit = 1024;

 private:
  int m_mode = Mode_None;
  std::string m_name;
};
