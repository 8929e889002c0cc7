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

  // The systems packages are made for; each has its own extractor.
  enum StubSystem { Stub_Linux, Stub_Windows };
#ifdef _WIN32
  static constexpr StubSystem kThisSystem = Stub_Windows;
#else
  static constexpr StubSystem kThisSystem = Stub_Linux;
#endif
  // The name under which programs carry this system's extractor, and those of the
  // other systems' extractors that they may carry besides.
  static constexpr char kCarriedStub[] = "EXTRACTOR.EXE";
  static constexpr char kCarriedWindowsStub[] = "EXTRACTOR-WINDOWS.EXE";
  static constexpr char kCarriedLinuxStub[] = "EXTRACTOR-LINUX";
  static const char* CarriedStubName(StubSystem system);
  static constexpr char kCannotWrite[] = "cannot write the package";
  static constexpr char kDataFailed[] =
      "cannot write the package (a source file may have changed or vanished, or the disk refused the data)";

  // stub: the program packages start with; empty for the extractor for system that
  // this program carries (Write_NoCarriedStub when it carries none).
  explicit PackageWriter(std::string stub, StubSystem system = kThisSystem)
      : m_stub(std::move(stub)), m_system(system) {}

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
  StubSystem m_system;
};

}  // namespace PackerInternalInfo
