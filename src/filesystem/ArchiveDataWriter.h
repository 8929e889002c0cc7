#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "filesystem/ArchiveFormat.h"
#include "filesystem/HashPipe.h"
#include "host/HostFile.h"
#include "host/NewFile.h"

// Writes an archive file unnamed beside its final path and links it over that path
// once it is complete, so a failed or abandoned build leaves an earlier file
// untouched and a killed one leaves nothing.
//
// The whole-file hash is taken on its own thread as the bytes go by when they are
// final ("settled"): a build whose tables are known before its data needs no second
// pass. Bytes still to be patched stall the hash; it catches up later by reading the
// file back in large pieces, and a patch behind it starts it over.
class ArchiveDataWriter {
 public:
  explicit ArchiveDataWriter(std::string target);
  ~ArchiveDataWriter();
  ArchiveDataWriter(const ArchiveDataWriter&) = delete;
  ArchiveDataWriter& operator=(const ArchiveDataWriter&) = delete;

  // Starts an empty file; one opened before is discarded.
  bool Open();
  uint64_t GetPosition() const { return m_position; }

  bool Append(const void* data, size_t size, bool settled);
  bool Patch(uint64_t position, const void* data, size_t size);
  // Everything written so far is final: the hash reads back what it has not seen.
  bool Settle();

  // Settles, writes header with both hashes (the header hash over dataHeader, the
  // bytes at offset 180), syncs and renames over the target.
  bool Finish(ArchiveHeader& header, const std::vector<uint8_t>& dataHeader);
  // Removes the unfinished file.
  void Discard();

 private:
  std::string m_target;
  host::NewFile m_output;
  host::File& m_file = m_output.Contents();
  uint64_t m_position = 0;
  uint64_t m_writtenBack = 0;  // writing to the device has been started for every byte before this
  uint64_t m_hashed = ArchiveHeader::Size;  // the hash has taken every byte before this
  HashPipe m_fileHash{kFileHashKey};
};
