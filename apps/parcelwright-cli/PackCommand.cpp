#include "PackCommand.h"

#include <filesystem>
#include <system_error>

#include "host/FileSystem.h"
#include "Console.h"
#include "ExitCode.h"
#include "PackageDescription.h"
#include "PackageProgress.h"
#include "host/FileSystem.h"
#include "host/HostPath.h"
#include "host/Process.h"
#include "package/PIPackage.h"
#include "host/WideText.h"

using PackerInternalInfo::PIPackage;

namespace {

constexpr char kDefaultStub[] = "extractor";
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
  m_app->add_option("DESCRIPTION", m_description, "the package description (see below)")->required();
  m_app->add_option("-o,--output", m_output, "the package file to write")->required();
  m_app->add_option("--stub", m_stub,
                    "the program the package is appended to (default: the extractor next to this tool)");
  m_app->footer(PackageDescription::FormatHelp());
}

std::string PackCommand::StubPath(Console& console) const {
  if (!m_stub.empty()) {
    if (host::StatusOf(m_stub) & host::FileStatus_File) return m_stub;
    console.Error(m_stub + ": stub program not found");
    return {};
  }
  const std::string beside = host::JoinPath(host::FolderOf(host::ProgramPath()), kDefaultStub);
  if (host::StatusOf(beside) & host::FileStatus_File) return beside;
  console.Error("no extractor program beside this tool (" + beside + "); name the stub with --stub");
  return {};
}

int PackCommand::Run(Console& console) {
  const std::string stub = StubPath(console);
  if (stub.empty()) return m_stub.empty() ? Exit_Usage : Exit_Failed;

  PIPackage package(PIPackage::Role_Writer);
  if (!PackageDescription(console).Read(m_description, package)) return Exit_Failed;

  // Written beside the target and renamed over it once complete, so a failed pack
  // leaves no half package behind.
  const std::string output = host::AbsolutePath(m_output);
  const std::string partial = host::TemporarySibling(output);
  std::error_code error;
  std::filesystem::copy_file(stub, partial, std::filesystem::copy_options::overwrite_existing, error);
  // A package is run to install it, whatever the stub's own permissions were.
  if (!error) std::filesystem::permissions(partial, kRunnable, std::filesystem::perm_options::add, error);
  if (error) {
    console.Error(output + ": cannot write the package: " + error.message());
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
