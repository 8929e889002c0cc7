/*
 * Builds a self-extracting file in one pass: Write creates a host::NewFile, WriteStub puts the
 * stub program at its start, and PackFiles adds the package behind it. Commit comes last, so an
 * early return leaves the new file uncommitted. Write does not call OverwrittenInput; a caller
 * that must protect the inputs asks it first.
 */
#include "package/PackageWriter.h"

#include <vector>

#include "host/EmbeddedData.h"
#include "host/FileSystem.h"
#include "host/HostFile.h"
#include "host/NewFile.h"
#include "host/WideText.h"
#include "package/PIException.h"
#include "package/PIPackage.h"

namespace PackerInternalInfo {

namespace {

// Reads the whole stub into memory before writing it. With an empty stub the lookup result is used
// without a null test, so Write has to make sure beforehand that the carried extractor exists.
bool WriteStub(host::File& output, const std::string& stub, PackageWriter::StubSystem system, std::string& detail) {
  std::vector<unsigned char> bytes;
  if (stub.empty()) {
    const host::EmbeddedFile* carried = host::FindEmbeddedFile(PackageWriter::CarriedStubName(system));
    bytes.assign(carried->data, carried->data + carried->size);
  } else {
    host::File file;
    // A failed open is turned into -1, so it takes the same error path as a negative size.
    const int64_t size = file.Open(stub, host::Disposition::ReadExisting) == host::OpenResult::Ok ? file.Size() : -1;
    if (size >= 0) bytes.resize(static_cast<size_t>(size));
    if (size < 0 || size > INT32_MAX ||
        !PIPackage::ReadBlock(file, bytes.data(), static_cast<uint32_t>(bytes.size()))) {
      detail = "cannot read " + stub;
      return false;
    }
  }
  if (!PIPackage::WriteBlock(output, bytes.data(), static_cast<uint32_t>(bytes.size()))) {
    detail = "cannot write the stub";
    return false;
  }
  // A package is run to install it, whatever the stub's own permissions were.
  if (!output.AllowExecution()) {
    detail = "cannot make it runnable";
    return false;
  }
  return true;
}

}  // namespace

// The running system's extractor goes by kCarriedStub whatever the system: a Linux build answers
// EXTRACTOR.EXE for Stub_Linux and EXTRACTOR-WINDOWS.EXE for Stub_Windows.
const char* PackageWriter::CarriedStubName(StubSystem system) {
  if (system == kThisSystem) return kCarriedStub;
  return system == Stub_Windows ? kCarriedWindowsStub : kCarriedLinuxStub;
}

std::string PackageWriter::OverwrittenInput(const std::string& output, const PIPackage& package,
                                            const std::string& description) const {
  if (!description.empty() && host::SameFile(output, description)) return "its description " + description;
  if (!m_stub.empty() && host::SameFile(output, m_stub)) return "its stub program " + m_stub;
  for (const PIFileRecord* record : package.Records()) {
    const std::string source = host::ToNarrow(record->sourcePath);
    if (host::SameFile(output, source)) return "its source file " + source;
  }
  return {};
}

PackageWriter::Result PackageWriter::Write(PIPackage& package, const std::string& output, std::string& detail) const {
  // Tested before Create, so this failure touches nothing at output and WriteStub can rely on the
  // lookup.
  if (m_stub.empty() && host::FindEmbeddedFile(CarriedStubName(m_system)) == nullptr) return Write_NoCarriedStub;
  host::NewFile file;
  if (!file.Create(output)) return Write_CannotCreate;
  if (!WriteStub(file.Contents(), m_stub, m_system, detail)) return Write_StubFailed;
  try {
    // The order matters: Sync has to succeed before Commit puts the file at its path.
    if (!package.PackFiles(file.Contents()) || !file.Contents().Sync() || !file.Commit()) return Write_DataFailed;
  } catch (const PIException&) {
    return Write_Stopped;
  }
  return Write_Ok;
}

uint64_t PackageWriter::PackedBytes(const PIPackage& package) {
  // Summed in 64 bits, because several files together can pass 4 GiB.
  uint64_t total = 0;
  for (const PIFileRecord* record : package.Records()) total += record->size;
  return total;
}

}  // namespace PackerInternalInfo
