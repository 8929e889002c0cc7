/*
 * Installs a package from the command line by driving an UnparcelSession with a console front in
 * place of windows. Run initializes the session, settles the agreement, extracts, and maps the
 * session's final state to an exit status. When initialization fails, PackageProblem reads the
 * file's trailer on its own to find a reason to show.
 */
#include "UnpackCommand.h"

#include <algorithm>
#include <string>

#include "Console.h"
#include "ConsoleExtractorFront.h"
#include "ExitCode.h"
#include "NamedFile.h"
#include "host/FileSystem.h"
#include "host/HostFile.h"
#include "host/WideText.h"
#include "package/PackageFormat.h"
#include "package/UnparcelSession.h"
#include "platform/PathProblem.h"

namespace {

// Why a file that exists is not a package this program reads, from its trailer.
std::string PackageProblem(const std::string& path) {
  using namespace PackerInternalInfo;
  // The checks go from general to specific and the first that applies supplies the text:
  // unreadable path, no signature, another version, damage.
  if (std::string problem = ReadProblem(path); !problem.empty()) return problem;
  host::File file;
  if (file.Open(path, host::Disposition::ReadExisting) != host::OpenResult::Ok) return {};
  const int64_t size = file.Size();
  char trailer[kTrailerSize] = {};
  // The size test guards the subtraction: for a file shorter than the trailer, size minus
  // kTrailerSize would wrap to a huge unsigned offset. A negative size fails the same test.
  const bool hasTrailer = size >= int64_t(kTrailerSize) && file.Seek(uint64_t(size) - kTrailerSize) &&
                          host::ReadExactly(file, trailer, kTrailerSize);
  // The trailer begins with the version field, kFormatVersionSize bytes long, and the signature
  // follows directly after it.
  if (!hasTrailer || !std::equal(kPackageSignature.begin(), kPackageSignature.end(),
                                 reinterpret_cast<const unsigned char*>(trailer) + kFormatVersionSize))
    return "not a self-extracting package (no package signature at its end)";
  std::string version(trailer, kFormatVersionSize);
  // A version shorter than its field ends at the first zero byte: a field holding "1.2" and then
  // zeros is cut to "1.2". Without a zero the whole field counts, so the text needs no terminator.
  version.resize(version.find('\0') == std::string::npos ? version.size() : version.find('\0'));
  if (version != kFormatVersion) return "package format " + version + ", this program reads " + std::string(kFormatVersion);
  // Reached only when signature and version both match although the session refused the package.
  return "damaged: its table of contents does not read";
}

}  // namespace


UnpackCommand::UnpackCommand(CLI::App& parent)
    : CliCommand(parent, "unpack",
                 "Installs a self-extracting package into DEST without windows, as its installer would: files, "
                 "shortcut and version file. An installed version that is newer is kept unless the package allows "
                 "replacing it, and an identical or newer one is replaced only with --overwrite. A package that "
                 "asks for agreement to its terms installs only with --accept.") {
  m_app->add_option("PACKAGE", m_package, "the package file")->required()->check(NamedFile());
  m_app->add_option("DEST", m_destination, "the destination folder")->required()->check(NamedFile());
  m_app->add_flag("--overwrite", m_overwrite, "replace an identical or (where allowed) newer installed version");
  m_app->add_flag("--accept", m_accept, "accept the package's terms, for packages that ask for agreement");
}

int UnpackCommand::Run(Console& console) {
  ConsoleExtractorFront front(console, m_overwrite);
  // The one front fills both of the session's roles. It is declared first so that it is destroyed
  // after the session that refers to it.
  UnparcelSession session(front, front);
  const std::string package = host::AbsolutePath(m_package);
  if (!session.Initialize(host::ToWide(package))) {
    console.Error(m_package + ": cannot read the package", PackageProblem(package));
    return Exit_Failed;
  }

  // Agreement is settled before OnExtract, so a refusal here leaves the destination untouched.
  if (!session.TermsAgreed(m_accept)) {
    std::u16string agreement;
    session.Package().GetAgreementText(agreement);
    console.Error(m_package + ": the package asks for agreement to its terms (\"" + host::ToNarrow(agreement) +
                  "\", see its info file); install with --accept to agree");
    return Exit_Failed;
  }

  session.OnExtract(host::ToWide(host::AbsolutePath(m_destination)));
  // The outcome is read from the state. Ready and Extracting are not finished states, so they
  // leave the switch and end in the failure status.
  switch (session.State()) {
    case UnparcelSession::State_Finished:
      return Exit_Ok;
    case UnparcelSession::State_Failed:
      console.Error("Extraction Failed: " + front.LastLogLine());
      return Exit_Failed;
    case UnparcelSession::State_Ready:
    case UnparcelSession::State_Extracting:
      break;
  }
  return Exit_Failed;
}
