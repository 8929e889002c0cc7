/*
 * Prints a table of the peak memory that building, reading, testing and extracting an archive
 * take, for each file size and storage type. main writes one source file per size, then runs the
 * four operations in turn through PeakOfChild. The children share nothing but the files on disk,
 * so the build must come first: the other three open the archive it leaves. A figure of -1 marks
 * an operation that failed.
 */
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BenchTree.h"
#include "filesystem/Archive.h"
#include "filesystem/ArchiveBuilder.h"
#include "filesystem/ArchiveExtraction.h"
#include "filesystem/ByteStream.h"
#include "host/FileSystem.h"

// Peak resident memory (ru_maxrss) of building an archive of one large file, of
// reading that file back through a stream, of testing the archive and of extracting
// it, each in a fresh child process, for every storage type. Long files are
// streamed everywhere, so the figures must not grow with the file.
//
//   archive_peak_memory [MiB ...]      (default: 256 1024)

namespace {

constexpr uint64_t kMiB = 1024 * 1024;

// Peak resident KiB of a child running work, or -1 when the work failed.
long PeakOfChild(const std::function<bool()>& work) {
  // Flushing first leaves the child with empty stdio buffers, so it cannot print the parent's
  // pending output a second time.
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  // _exit ends the child without running the exit handlers it inherited from the parent. The exit
  // status carries the result of work back.
  if (pid == 0) ::_exit(work() ? 0 : 1);
  int status = 0;
  rusage usage{};
  // wait4 gives the usage of this one child. getrusage with RUSAGE_CHILDREN would give the largest
  // of all children so far, hiding a smaller later one.
  if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid) return -1;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? usage.ru_maxrss : -1;
}

bool Build(const std::string& root, const std::string& target, int type) {
  ArchiveBuilder builder(target, u"Peak");
  if (builder.AddTOC("Peak", "Peak", root) != 0 || !builder.AddFile(0, "big.bin", type)) return false;
  bool success = false;
  float progress = 0;
  std::string text;
  while (builder.BuildStep(success, progress, text)) {
  }
  return success;
}

// Reads the file back through a stream and counts the bytes without keeping them. A total other
// than the source's size counts as failure, so a short read does not pass as a low figure.
bool Read(const std::string& target, uint64_t expected) {
  std::unique_ptr<Archive> archive = OpenArchive(target);
  if (!archive) return false;
  uint64_t total = 0;
  {
    // The inner scope closes the stream while the archive it came from is still open.
    ByteStreamPtr stream = archive->OpenStream(archive->File_begin());
    if (!stream) return false;
    std::vector<char> buffer(64 * 1024);
    while (const uint32_t n = stream->Read(buffer.data(), static_cast<uint32_t>(buffer.size()))) total += n;
  }
  return total == expected;
}

bool Test(const std::string& target) {
  std::unique_ptr<Archive> archive = OpenArchive(target);
  return archive && archive->TestArchive();
}

// Steps the extraction until it finishes. With one file in the archive, a failed or damaged step
// already settles the result, so it returns at once.
bool Extract(const std::string& target, const std::string& destination) {
  std::unique_ptr<Archive> archive = OpenArchive(target);
  if (!archive) return false;
  ArchiveExtraction extraction(*archive, destination);
  for (;;) {
    switch (extraction.Step()) {
      case ArchiveExtraction::Step_Finished:
        return true;
      case ArchiveExtraction::Step_Failed:
      case ArchiveExtraction::Step_Damaged:
        return false;
      default:
        break;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<uint64_t> sizes;
  // Text that is not a number becomes 0 and gives a row for an empty file.
  for (int i = 1; i < argc; ++i) sizes.push_back(std::strtoull(argv[i], nullptr, 10));
  if (sizes.empty()) sizes = {256, 1024};

  // Zero bytes generate no source files; the object serves for its temporary folder and the
  // cleanup at the end.
  BenchTree scratch(0);
  const std::string root = scratch.Root();
  host::CreateFolder(root);
  // A forked child starts with memory inherited from this process. The baseline shows that share,
  // to be set against the figures below.
  std::printf("baseline (child doing nothing): %ld KiB\n", PeakOfChild([] { return true; }));
  std::printf("%10s  %-16s %12s %12s %12s %12s\n", "file MiB", "storage", "build KiB", "read KiB", "test KiB",
              "extract KiB");
  for (uint64_t mib : sizes) {
    const uint64_t bytes = mib * kMiB;
    if (!BenchTree::WriteFile(root + "/big.bin", bytes, true, 7)) {
      std::fprintf(stderr, "cannot write the source file\n");
      return 1;
    }
    for (int type : {ArchiveBuilder::CT_Store, ArchiveBuilder::CT_StreamCompress, ArchiveBuilder::CT_CompressBuffer}) {
      const std::string target = scratch.Scratch() + "/peak.big";
      const std::string extracted = scratch.Scratch() + "/out";
      const long build = PeakOfChild([&] { return Build(root, target, type); });
      const long read = PeakOfChild([&] { return Read(target, bytes); });
      const long test = PeakOfChild([&] { return Test(target); });
      const long extract = PeakOfChild([&] { return Extract(target, extracted); });
      std::printf("%10llu  %-16s %12ld %12ld %12ld %12ld\n", static_cast<unsigned long long>(mib),
                  CompressionTypeText(uint8_t(type)), build, read, test, extract);
      // Removing the results lets the next storage type start without the previous archive and
      // extracted file.
      host::RemoveFile(target);
      host::RemoveFile(extracted + "/big.bin");
      host::RemoveEmptyFolder(extracted);
    }
  }
  return 0;
}
