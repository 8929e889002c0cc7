// Feeds arbitrary bytes to the three ini readers: a package description (as pack reads
// it), "pipeline.ini" (as the packager finds it at start) and the registry stand-in
// (as an installer looks a destination up). Any crash or sanitizer report is a finding.
// A description that loads is also saved and read back, as the packager's window does.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "FuzzScratchFile.h"
#include "config/Pipeline.h"
#include "host/FileSystem.h"
#include "host/HostPath.h"
#include "host/Process.h"
#include "package/PIPackage.h"
#include "package/PackageDescription.h"
#include "package/RegistryDestination.h"
#include "package/posix/RegistryFile.h"

namespace {

void WriteScratch(const std::string& path, std::string_view bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) std::abort();
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) std::abort();
  std::fclose(file);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  host::SetDebugOutputEnabled(false);
  // The registry stand-in lives below the configuration folder: make that the scratch one.
  const std::string folder = host::FolderOf(FuzzScratchFile("parcelwright"));
  if (!host::CreateFolders(folder + "parcelwright") || ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1) != 0) {
    std::abort();
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string folder = host::FolderOf(FuzzScratchFile("parcelwright"));

  // Sources are found relative to the description; a name reaching beyond the scratch
  // folder would have every run list the machine's files.
  if (bytes.find_first_of("/\\~") == std::string_view::npos && bytes.find("..") == std::string_view::npos) {
    const std::string description = folder + "package.ini";
    WriteScratch(description, bytes);
    PackerInternalInfo::PackageDescription read;
    std::string error;
    if (read.Load(description, error) == PackerInternalInfo::PackageDescription::Load_Ok) {
      PackerInternalInfo::PIPackage package(PackerInternalInfo::PIPackage::Role_Writer);
      read.Fill(package, [](const std::string&) {}, error);
      // What is saved reads back as the same description.
      if (read.Save(description, error)) {
        PackerInternalInfo::PackageDescription again;
        if (again.Load(description, error) != PackerInternalInfo::PackageDescription::Load_Ok || !(again == read))
          std::abort();
      }
    }
  }

  WriteScratch(folder + "pipeline.ini", bytes);
  if (Pipeline::Init((folder + "program").c_str()) == Pipeline::Init_Ok) {
    char value[512];
    Pipeline::Instance().GetString("global", "wkdir", value, sizeof value);
    Pipeline::Instance().GetPath("global", "registry", value, sizeof value);
    Pipeline::Shutdown();
  }

  WriteScratch(RegistryFilePath(), bytes);
  ReadRegistryDestination(0x80000002, u"Software\\Studio\\Game", u"InstallPath");
  return 0;
}
