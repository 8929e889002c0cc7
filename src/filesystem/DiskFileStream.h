#pragma once

#include <string>

#include "filesystem/ByteStream.h"
#include "host/HostFile.h"

// A stream over a file on disk. Mode_Read opens an existing file that others may
// read; Mode_Write creates or truncates; Mode_Both opens or creates and starts at
// the end. Operating-system read and write failures come back as short counts.
class DiskFileStream : public ByteStream {
 public:
  DiskFileStream() = default;
  ~DiskFileStream() override;

  bool OpenFile(const std::string& fileName, int mode);
  // Takes over an open host file (moved in when owns is true, else borrowed and
  // left open on close); the position is the file's current one.
  void AttachHandle(host::File* handle, int mode, bool owns);
  bool IsOpen() const { return m_handle != nullptr; }

  uint32_t Read(void* buffer, uint32_t count) override;
  uint32_t Write(const void* buffer, uint32_t count) override;
  void Flush() override;
  bool SetPos(uint32_t position) override;
  uint32_t GetPos() override;
  uint32_t GetSize() override;

 private:
  void Close();

  host::File m_ownedFile;
  host::File* m_handle = nullptr;  // m_ownedFile, or a borrowed file
  uint32_t m_position = 0;
  bool m_ownsHandle = false;
};

// A new stream over fileName opened with mode, or null when it cannot be opened.
DiskFileStream* CreateDiskFileStream(const std::string& fileName, int mode);
