#include "PackCommand.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "Console.h"
#include "ExitCode.h"
#include "NamedFile.h"
#include "PackageDescription.h"
#include "PackageProgress.h"
#include "PathProblem.h"
#include "filesystem/FilePath.h"
#include "host/FileSystem.h"
#include "host/HostFile.h"
#include "host/WideText.h"
#include "package/PIPackage.h"

using PackerInternalInfo::PIPackage;

namespace {

// The extractor the tool carries, as the packager carries it.
constexpr char kCarriedStub[] = "Data:EXTRACTOR.EXE";
constexpr std::filesystem::perms kRunnable = std::filesystem::perms::owner_exec | std::filesystem::perms::group_exec |
                                             std::filesystem::perms::others_exec;

uint64_t PackedBytes(const PIPackage& package) {
  uint64_t total = package.HasInfoFile() ? package.InfoFile().size : 0;
  for (const PackerInternalInfo::PIFileRecord& record : package.Files()) total += record.size;
  return total;
}

}  // namespace

PackCommand::PackCommand(CLI::App& parent)
    : CliCommand(parent, "pack",
                 "Makes a self-extracting package: a copy of the stub program with the files and texts of "
                 "DESCRIPTION appended.") {
  m_app->add_option("DESCRIPTION", m_description, "the package description (see below)")
      ->required()
      ->check(NamedFile());
  m_app->add_option("-o,--output", m_output, "the package file to write")->required()->check(NamedFile());
  m_app->add_option("--stub", m_stub,
                    "the program the package is appended to (default: the extractor this tool carries)")
      ->check(NamedFile());
  m_app->footer(PackageDescription::FormatHelp());
}

bool PackCommand::WriteStub(const std::string& path, std::string& error) const {
  if (!m_stub.empty()) {
    std::error_code copyError;
    std::filesystem::copy_file(m_stub, path, std::filesystem::copy_options::overwrite_existing, copyError);
    error = copyError.message();
    return !copyError;
  }
  const ByteStreamPtr stub = FilePath::OpenStream(kCarriedStub, Mode_Read);
  if (!stub) {
    error = "this tool carries no extractor; name the stub with --stub";
    return false;
  }
  std::vector<unsigned char> bytes(stub->GetSize());
  host::File file;
  if (stub->Read(bytes.data(), static_cast<uint32_t>(bytes.size())) != bytes.size() ||
      file.Open(path, host::Disposition::CreateWrite) != host::OpenResult::Ok ||
      !PIPackage::WriteBlock(file, bytes.data(), static_cast<uint32_t>(bytes.size()))) {
    error = "cannot write the extractor";
    return false;
  }
  return true;
}

int PackCommand::Run(Console& console) {
  if (!m_stub.empty() && !(host::StatusOf(m_stub) & host::FileStatus_File)) {
    console.Error(m_stub + ": stub program not found");
    return Exit_Failed;
  }
  PIPackage package(PIPackage::Role_Writer);
  if (!PackageDescription(console).Read(m_description, package)) return Exit_Failed;

  // Written beside the target and renamed over it once complete, so a failed pack
  // leaves no half package behind.
  const std::string output = host::AbsolutePath(m_output);
  const std::string partial = host::TemporarySibling(output);
  std::string stubError;
  std::error_code error;
  const bool written = WriteStub(partial, stubError);
  // A package is run to install it, whatever the stub's own permissions were.
  if (written) std::filesystem::permissions(partial, kRunnable, std::filesystem::perm_options::add, error);
  if (!written || error) {
    std::string cause = WriteProblem(output);
    if (cause.empty()) cause = written ? error.message() : stubError;
    console.Error(output + ": cannot write the package", cause);
    host::RemoveFile(partial);
    return Exit_Failed;
  }
  PackageProgress progress(console, PackedBytes(package));
  progress.Attach(package);
  const bool packed = package.PackFiles(host::ToWide(partial), u"");
  console.EndProgress();
  if (!packed || !host::RenameReplacing(partial, output)) {
    host::RemoveFile(partial);
    console.Error(output + ": cannot write the package (a source file may have changed or vanished, or the "
                  "disk refused the data)");
    return Exit_Failed;
  }
  console.Say("Packed " + std::to_string(package.Files().size() + (package.HasInfoFile() ? 1 : 0)) + " files (" +
              std::to_string(PackedBytes(package)) + " bytes) into " + m_output);
  return Exit_Ok;
}
