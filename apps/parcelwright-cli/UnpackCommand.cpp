#include "UnpackCommand.h"

#include "host/FileSystem.h"
#include "Console.h"
#include "ConsoleExtractorFront.h"
#include "ExitCode.h"
#include "package/UnparcelSession.h"
#include "host/WideText.h"


UnpackCommand::UnpackCommand(CLI::App& parent)
    : CliCommand(parent, "unpack",
                 "Installs a self-extracting package into DEST without windows, as its installer would: files, "
                 "shortcut and version file. An installed version that is newer is kept unless the package allows "
                 "replacing it, and an identical or newer one is replaced only with --overwrite. A package that "
                 "asks for agreement to its terms installs only with --accept.") {
  m_app->add_option("PACKAGE", m_package, "the package file")->required();
  m_app->add_option("DEST", m_destination, "the destination folder")->required();
  m_app->add_flag("--overwrite", m_overwrite, "replace an identical or (where allowed) newer installed version");
  m_app->add_flag("--accept", m_accept, "accept the package's terms, for packages that ask for agreement");
}

int UnpackCommand::Run(Console& console) {
  ConsoleExtractorFront front(console, m_overwrite);
  UnparcelSession session(front, front);
  if (!session.Initialize(host::ToWide(host::AbsolutePath(m_package)))) return Exit_Failed;

  if (!session.TermsAgreed(m_accept)) {
    std::u16string agreement;
    session.Package().GetAgreementText(agreement);
    console.Error(m_package + ": the package asks for agreement to its terms (\"" + host::ToNarrow(agreement) +
                  "\", see its info file); install with --accept to agree");
    return Exit_Failed;
  }

  session.OnExtract(host::ToWide(host::AbsolutePath(m_destination)));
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
