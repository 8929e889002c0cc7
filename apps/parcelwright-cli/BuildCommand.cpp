/*
 * Turns a project file into an archive. The command loads the project into an image, makes the
 * builder's settings, lets FeedWriter hand the image to the builder and then calls BuildStep until
 * it answers false. While that runs, two listeners pass the writer's diagnostics on to the
 * console, and one of them counts the files left out for the closing summary. Problems with the
 * environment, the project or the output path end the command before a builder exists.
 */
#include "BuildCommand.h"

#include <charconv>
#include <cstdlib>
#include <optional>

#include "Console.h"
#include "ExitCode.h"
#include "NamedFile.h"
#include "filesystem/ArchiveBuilder.h"
#include "host/FileSystem.h"
#include "host/WideText.h"
#include "platform/CategoryListener.h"
#include "platform/CountText.h"
#include "platform/Diag.h"
#include "platform/PathProblem.h"
#include "project/ArchiveMemImage.h"
#include "project/BuildOutput.h"
#include "project/FeedWriter.h"
#include "project/ProjectFileIO.h"

namespace {

constexpr char kEpochVariable[] = "SOURCE_DATE_EPOCH";

// Seconds since 1970 from the environment; nothing when unset or empty, and false
// when set to anything but a whole number of seconds.
bool SourceDateEpoch(std::optional<int64_t>& epoch) {
  const char* text = std::getenv(kEpochVariable);
  if (text == nullptr || *text == '\0') return true;
  const std::string_view value(text);
  int64_t seconds = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), seconds);
  // from_chars stops at the first character it cannot use, so "12x" parses as 12 with end on the x
  // and is refused here. A leading space, a negative number and one beyond int64_t are refused as
  // well.
  if (error != std::errc() || end != value.data() + value.size() || seconds < 0) return false;
  epoch = seconds;
  return true;
}

}  // namespace

BuildCommand::BuildCommand(CLI::App& parent)
    : CliCommand(parent, "build",
                 "Builds an archive from a project, as the desktop program's Build Archive does. Files missing on "
                 "disk are left out with a warning. With SOURCE_DATE_EPOCH set, no recorded modification time is "
                 "later than it, so builds of the same files are byte-identical.") {
  m_app->add_option("PROJECT", m_project, "the project file (.arciv)")->required()->check(NamedFile());
  m_app->add_option("-o,--output", m_output, "the archive file to write (.big)")->required()->check(NamedFile());
  m_app->add_option("-j,--jobs", m_jobs, "threads that compress files (default: one per core; 1 compresses each file in turn)")
      ->check(CLI::Range(1u, 256u));
  m_app->add_flag("--full", m_full,
                  "compress every file again instead of taking unchanged files from the archive being replaced");
}

int BuildCommand::Run(Console& console) {
  std::optional<int64_t> epoch;
  if (!SourceDateEpoch(epoch)) {
    console.Error(std::string(kEpochVariable) + " must be a whole number of seconds since 1970");
    return Exit_Failed;
  }
  const std::string project = host::AbsolutePath(m_project);
  ArchiveMemImage image;
  if (ProjectFileIO::LoadError error; !ProjectFileIO::LoadProjectFile(image, project, &error)) {
    console.Error(project + ": cannot load the project", ProjectFileIO::LoadProblem(project, error));
    return Exit_Failed;
  }

  const std::string output = host::AbsolutePath(m_output);
  // Asked before a builder is made for the output path. A non-empty text is the reason for the
  // refusal; an empty one lets the build go on.
  if (const std::string refusal = OverwrittenInput(output, project, image); !refusal.empty()) {
    console.Error(refusal);
    return Exit_Failed;
  }
  ArchiveBuilder builder(output, WriterArchiveName(host::ToWide(image.GetArchiveName())));
  if (epoch) builder.SetMaxModificationTime(*epoch);
  // Zero means that -j was not given, since the option's range starts at 1; the builder then keeps
  // its own default.
  if (m_jobs > 0) builder.SetWorkerCount(m_jobs);
  builder.SetReusePrevious(!m_full);
  const auto warn = [&console](std::string_view line) { console.Warning(line); };
  // Every file warning of the writer is one file left out.
  size_t leftOut = 0;
  // The listener holds leftOut and warn by reference, so it is declared after them and is
  // destroyed before them.
  const CategoryListener fileWarnings(DiagCategory("ARCW"), [&](std::string_view line) {
    ++leftOut;
    warn(line);
  });
  const CategoryListener tocErrors(DiagCategory("ARCE"), warn);

  bool success = false;
  // The last step's text tells why a build failed.
  std::string text;
  // success stays false when FeedWriter fails, so that case and a failed build both end in the
  // error branch below. If feeding fails although the project has a TOC, text is still empty and
  // only the message with the output path is printed.
  if (FeedWriter(image, builder)) {
    float progress = 0;
    while (builder.BuildStep(success, progress, text)) console.Progress(progress, text);
  } else if (image.GetTOCCount() == 0) {
    text = kNoTOCText;
  }
  console.EndProgress();
  if (!success) {
    if (!text.empty()) console.Error(text);
    console.Error(output + ": Failed to Create the archive", WriteProblem(output));
    return Exit_Failed;
  }
  // An archive that was up to date counts as a success too; only the message differs.
  console.Say((builder.IsUpToDate() ? "Archive is up to date: " : "Archive Created Successfully: ") + m_output);
  if (leftOut > 0) {
    console.Warning("warning: " + CountText(leftOut, "file") + " of the project left out (see above)");
  }
  return Exit_Ok;
}
