/*
 * Turns an open error's code into a short phrase for the user; the version case alone also reads
 * the version field, to show the file's version beside the supported one.
 */
#include "filesystem/ArchiveOpenError.h"

#include "filesystem/ArchiveFormat.h"

std::string ArchiveOpenError::Text() const {
  switch (code) {
    case Error_None:
      return {};
    case Error_NotFound:
      return "no such file";
    case Error_Folder:
      return "a folder, not an archive";
    case Error_Denied:
      return "permission denied";
    case Error_NotRegular:
      return "not a regular file";
    case Error_Unreadable:
      return "the file cannot be read";
    case Error_Empty:
      return "an empty file, not a .big archive";
    case Error_NotArchive:
      return "not a .big archive (wrong signature)";
    case Error_Truncated:
      return "truncated: the file ends before the archive does";
    case Error_Version:
      return "unsupported version " + std::to_string(version) + " (this program reads version " +
             std::to_string(kArchiveVersion) + ")";
    case Error_DamagedTables:
      return "damaged tables: the archive's header or tables fail their checks";
  }
  // The switch has no default, so a code outside the enumeration ends here and gives an empty text
  // like Error_None.
  return {};
}
