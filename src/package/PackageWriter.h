#pragma once

#include <cstdint>
#include <string>

namespace PackerInternalInfo {

class PIPackage;

// Writes a filled package as a self-extracting program: the stub, then the package.
// The file appears at its path only once complete and synced, so a failed or stopped
// write leaves whatever stood there as it was. `pack` and the packager's window both
// write packages through it.
class PackageWriter {
 public:
  enum Result { Write_Ok, Write_CannotCreate, Write_NoCarriedStub, Write_StubFailed, Write_DataFailed, Write_Stopped };

  // The name under which programs carry the extractor.
  static constexpr char kCarriedStub[] = "EXTRACTOR.EXE";
  static constexpr char kCannotWrite[] = "cannot write the package";
  static constexpr char kDataFailed[] =
      "cannot write the package (a source file may have changed or vanished, or the disk refused the data)";

  // stub: the program packages start with; empty for the extractor this program carries.
  explicit PackageWriter(std::string stub) : m_stub(std::move(stub)) {}

  // What a package at output would overwrite among its inputs (the description, when
  // there is one, the stub, the sources), named for the user; empty when none.
  std::string OverwrittenInput(const std::string& output, const PIPackage& package,
                               const std::string& description) const;
  // Write_StubFailed says what went wrong in detail. The package's progress callback
  // may throw a PIException to stop the write (Write_Stopped).
  Result Write(PIPackage& package, const std::string& output, std::string& detail) const;

  // Bytes of every file the package carries.
  static uint64_t PackedBytes(const PIPackage& package);

 private:
  std::string m_stub;
};

}  // namespace PackerInternalInfo
