#include "PackCommand.h"

#include <vector>

#include "Console.h"
#include "ExitCode.h"
#include "NamedFile.h"
#include "PackageDescription.h"
#include "PackageProgress.h"
#include "filesystem/FilePath.h"
#include "host/FileSystem.h"
#include "host/HostFile.h"
#include "host/NewFile.h"
#include "host/WideText.h"
#include "package/PIPackage.h"
#include "platform/CountText.h"
#include "platform/PathProblem.h"

using PackerInternalInfo::PIPackage;

namespace {

// The extractor the tool carries, as the packager carries it.
constexpr char kCarriedStub[] = "Data:EXTRACTOR.EXE";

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

bool PackCommand::WriteStub(host::File& output, std::string& error) const {
  const ByteStreamPtr stub = FilePath::OpenStream(m_stub.empty() ? kCarriedStub : "Tool:" + m_stub, Mode_Read);
  if (!stub) {
    error = m_stub.empty() ? "this tool carries no extractor; name the stub with --stub" : "cannot read " + m_stub;
    return false;
  }
  std::vector<unsigned char> bytes(stub->GetSize());
  if (stub->Read(bytes.data(), static_cast<uint32_t>(bytes.size())) != bytes.size() ||
      !PIPackage::WriteBlock(output, bytes.data(), static_cast<uint32_t>(bytes.size()))) {
    error = "cannot write the stub";
    return false;
  }
  // A package is run to install it, whatever the stub's own permissions were.
  if (!output.AllowExecution()) {
    error = "cannot make it runnable";
    return false;
  }
  return true;
}

std::string PackCommand::InputAt(const std::string& output, const PIPackage& package) const {
  if (host::SameFile(output, m_description)) return "its description " + m_description;
  if (host::SameFile(output, m_stub)) return "its stub program " + m_stub;
  for (const PackerInternalInfo::PIFileRecord* record : package.Records()) {
    const std::string source = host::ToNarrow(record->sourcePath);
    if (host::SameFile(output, source)) return "its source file " + source;
  }
  return {};
}

int PackCommand::Run(Console& console) {
  if (!m_stub.empty() && !host::IsRegularFile(m_stub)) {
    console.Error(m_stub + ": cannot use the stub program", ReadProblem(m_stub));
    return Exit_Failed;
  }
  PIPackage package(PIPackage::Role_Writer);
  if (!PackageDescription(console).Read(m_description, package)) return Exit_Failed;

  const std::string output = host::AbsolutePath(m_output);
  if (const std::string input = InputAt(output, package); !input.empty()) {
    console.Error(output + ": the package would overwrite " + input);
    return Exit_Failed;
  }
  // Written unnamed beside the target and linked over it once complete and synced, so
  // a failed or killed pack leaves no half package behind.
  host::NewFile file;
  std::string stubError = "cannot create a file in its folder";
  if (!file.Create(output) || !WriteStub(file.Contents(), stubError)) {
    const std::string cause = WriteProblem(output);
    console.Error(output + ": cannot write the package", cause.empty() ? stubError : cause);
    return Exit_Failed;
  }
  PackageProgress progress(console, PackedBytes(package));
  progress.Attach(package);
  const bool packed = package.PackFiles(file.Contents()) && file.Contents().Sync() && file.Commit();
  console.EndProgress();
  if (!packed) {
    console.Error(output + ": cannot write the package (a source file may have changed or vanished, or the "
                  "disk refused the data)");
    return Exit_Failed;
  }
  console.Say("Packed " + CountText(package.Files().size() + (package.HasInfoFile() ? 1 : 0), "file") + " (" +
              CountText(PackedBytes(package), "byte") + ") into " + m_output);
  return Exit_Ok;
}
