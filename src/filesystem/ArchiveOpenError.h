#pragma once

#include <cstdint>
#include <string>

// Why an archive did not open, in words a user can act on.
struct ArchiveOpenError {
  enum Code {
    Error_None,
    Error_NotFound,
    Error_Folder,
    Error_Denied,
    Error_NotRegular,     // a FIFO, socket or device
    Error_Unreadable,
    Error_Empty,
    Error_NotArchive,     // the file does not start with the archive signature
    Error_Truncated,      // the file ends before its header, tables or file data do
    Error_Version,        // a version other than the one this program reads
    Error_DamagedTables,  // the data header fails its hash or its tables do not fit together
  };

  Code code = Error_None;
  uint32_t version = 0;  // the file's version, for Error_Version

  // "no such file", "not a .big archive (wrong signature)", ...; empty for Error_None.
  std::string Text() const;
};
