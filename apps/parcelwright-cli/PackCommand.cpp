/*
 * Turns a package description into a self-extracting package file. The constructor binds the
 * options to the command's fields; Run loads the description, fills a package in the writer role
 * from it and hands that to PackageWriter with the chosen stub or system. A step that fails
 * reports on the console and returns Exit_Failed, so writing starts only after the stub, the
 * description and the output path have passed their checks.
 */
#include "PackCommand.h"

#include "Console.h"
#include "ExitCode.h"
#include "NamedFile.h"
#include "PackageProgress.h"
#include "host/FileSystem.h"
#include "package/PIPackage.h"
#include "package/PackageDescription.h"
#include "package/PackageWriter.h"
#include "platform/CountText.h"
#include "platform/PathProblem.h"

using PackerInternalInfo::PackageDescription;
using PackerInternalInfo::PackageWriter;
using PackerInternalInfo::PIPackage;

namespace {

// An empty name means --for was not given. Option parsing admits just "windows" and "linux", so a
// name other than "windows" is "linux" here.
PackageWriter::StubSystem ChosenSystem(const std::string& name) {
  if (name.empty()) return PackageWriter::kThisSystem;
  return name == "windows" ? PackageWriter::Stub_Windows : PackageWriter::Stub_Linux;
}

// What to do about a missing carried extractor.
std::string MissingStubAdvice(PackageWriter::StubSystem system) {
  if (system == PackageWriter::kThisSystem) return "this tool carries no extractor; name the stub with --stub";
  if (system == PackageWriter::Stub_Windows) {
    return "this parcelwright-cli carries no Windows installer stub; install the mingw-w64 cross compiler "
           "(scripts/setup) and rebuild, or name the stub with --stub";
  }
  return "this parcelwright-cli carries no Linux installer stub; make the package with the Linux build, or name "
         "the stub with --stub";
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
  CLI::Option* stub =
      m_app->add_option("--stub", m_stub,
                        "the program the package is appended to (default: the extractor this tool carries)")
          ->check(NamedFile());
  // --for picks a carried stub, so it excludes --stub; with --stub given, m_system stays empty and
  // ChosenSystem returns kThisSystem.
  m_app->add_option("--for", m_system, "the system the package installs on: windows or linux (default: this one)")
      ->check(CLI::IsMember({"windows", "linux"}))
      ->excludes(stub);
  m_app->footer(PackageDescription::FormatHelp());
}

int PackCommand::Run(Console& console) {
  if (!m_stub.empty() && !host::IsRegularFile(m_stub)) {
    console.Error(m_stub + ": cannot use the stub program", ReadProblem(m_stub));
    return Exit_Failed;
  }
  PackageDescription description;
  std::string error;
  switch (description.Load(m_description, error)) {
    case PackageDescription::Load_Unreadable:
      console.Error(m_description + ": cannot read the package description", ReadProblem(m_description));
      return Exit_Failed;
    case PackageDescription::Load_Invalid:
      console.Error(m_description + ": " + error);
      return Exit_Failed;
    case PackageDescription::Load_Ok:
      break;
  }
  PIPackage package(PIPackage::Role_Writer);
  // Warnings go straight to the console and packing goes on; a false result leaves its reason in
  // error.
  if (!description.Fill(package, [&console](const std::string& text) { console.Warning(text); }, error)) {
    console.Error(m_description + ": " + error);
    return Exit_Failed;
  }

  const PackageWriter writer(m_stub, ChosenSystem(m_system));
  const std::string output = host::AbsolutePath(m_output);
  // A non-empty result names the input that the output would replace. The test needs the filled
  // package and has to come before Write, while that input is still intact.
  if (const std::string input = writer.OverwrittenInput(output, package, m_description); !input.empty()) {
    console.Error(output + ": the package would overwrite " + input);
    return Exit_Failed;
  }
  PackageProgress progress(console, PackageWriter::PackedBytes(package));
  // The package keeps the address of progress for its callback, so progress has to stay alive and
  // in place until Write returns.
  progress.Attach(package);
  std::string detail;
  const PackageWriter::Result result = writer.Write(package, output, detail);
  // Ended before the result is examined, so that success and error messages alike come after the
  // bar.
  console.EndProgress();
  switch (result) {
    case PackageWriter::Write_Ok:
      break;
    case PackageWriter::Write_DataFailed:
    case PackageWriter::Write_Stopped:
      console.Error(output + ": " + PackageWriter::kDataFailed);
      return Exit_Failed;
    default: {
      if (result == PackageWriter::Write_CannotCreate) detail = "cannot create a file in its folder";
      if (result == PackageWriter::Write_NoCarriedStub) detail = MissingStubAdvice(ChosenSystem(m_system));
      // A cause found by probing the output path wins; the writer's detail, or the text set above,
      // is shown when WriteProblem finds none.
      const std::string cause = WriteProblem(output);
      console.Error(output + ": " + PackageWriter::kCannotWrite, cause.empty() ? detail : cause);
      return Exit_Failed;
    }
  }
  console.Say("Packed " + CountText(package.Records().size(), "file") + " (" +
              CountText(PackageWriter::PackedBytes(package), "byte") + ") into " + m_output);
  return Exit_Ok;
}
