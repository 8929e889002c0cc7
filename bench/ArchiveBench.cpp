/*
 * Measures how fast archives are built, read and tested, next to plain zlib on the same bytes. All
 * benchmarks work on one generated tree, reached through Data(), with one archive file per storage
 * type. The read and test benchmarks use an archive left by an earlier build or make it
 * themselves, so each can be run alone. Finish() reports the uncompressed bytes for each of them,
 * which makes the rates comparable.
 */
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <memory>
#include <string>
#include <vector>

#include "BenchTree.h"
#include "filesystem/Archive.h"
#include "filesystem/ArchiveBuilder.h"
#include "filesystem/ArchiveFormat.h"
#include "filesystem/ByteStream.h"
#include "host/FileSystem.h"
#include "host/HostFile.h"

// Build and read throughput of archives over one generated tree, with raw zlib on
// the same bytes as the reference: the builder deflates every source at level 9 in
// 16384-byte chunks, so BM_RawDeflate is the floor that BM_BuildCompressed can reach.

namespace {

constexpr size_t kReadPiece = 64 * 1024;

// The state the benchmarks share. contents and deflated stay empty until a benchmark first needs
// them.
struct Shared {
  BenchTree tree{BenchTree::ConfiguredBytes()};
  std::vector<std::string> contents;  // the sources in memory, for raw zlib
  std::vector<std::string> deflated;

  std::string Target(int type) const { return tree.Scratch() + "/bench" + std::to_string(type) + ".big"; }
};

// The tree is generated on the first call and kept for later ones. At normal process exit the
// static is destroyed, and BenchTree's destructor deletes its folder.
Shared& Data() {
  static Shared shared;
  return shared;
}

// Reads every source into memory on the first call. The raw zlib benchmarks call it before their
// timed loops, so their figures hold no file reading.
const std::vector<std::string>& Contents() {
  Shared& d = Data();
  if (d.contents.empty()) {
    for (const BenchTree::Entry& e : d.tree.Files()) {
      host::File file;
      file.Open(d.tree.Root() + "/" + e.relative, host::Disposition::ReadExisting);
      std::string bytes(e.size, '\0');
      file.Read(bytes.data(), bytes.size());
      d.contents.push_back(std::move(bytes));
    }
  }
  return d.contents;
}

// Level 9, 16384-byte chunks in and out: the same work the builder asks of zlib.
std::string Deflate(const std::string& source) {
  z_stream z{};
  deflateInit(&z, 9);
  std::string out;
  unsigned char buffer[kCompressChunkSize];
  size_t done = 0;
  do {
    const size_t chunk = std::min<size_t>(kCompressChunkSize, source.size() - done);
    // The last chunk must carry Z_FINISH, or zlib would not end the stream. 40000 bytes go in as
    // 16384, 16384 and 7232, the third with Z_FINISH. An empty source still makes one pass with a
    // chunk of 0 and yields a complete empty stream.
    const int flush = done + chunk == source.size() ? Z_FINISH : Z_NO_FLUSH;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(source.data() + done));
    z.avail_in = static_cast<uInt>(chunk);
    do {
      z.next_out = buffer;
      z.avail_out = sizeof buffer;
      // A completely filled buffer may mean that zlib holds more output, so deflate is called
      // again until it leaves room. Only then may next_in move to the next chunk.
      deflate(&z, flush);
      out.append(reinterpret_cast<char*>(buffer), sizeof buffer - z.avail_out);
    } while (z.avail_out == 0);
    done += chunk;
  } while (done < source.size());
  deflateEnd(&z);
  return out;
}

// Unpacks a whole stream into one reused buffer and returns the number of bytes produced; the data
// itself is dropped.
size_t Inflate(const std::string& stream) {
  z_stream z{};
  inflateInit(&z);
  unsigned char buffer[kReadPiece];
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
  z.avail_in = static_cast<uInt>(stream.size());
  size_t produced = 0;
  int r = Z_OK;
  // inflate returns Z_OK while there is more to do. Z_STREAM_END ends the loop, and so does an
  // error code.
  while (r == Z_OK) {
    z.next_out = buffer;
    z.avail_out = sizeof buffer;
    r = inflate(&z, Z_NO_FLUSH);
    produced += sizeof buffer - z.avail_out;
  }
  inflateEnd(&z);
  return produced;
}

// Builds the archive for one storage type from the whole tree. AddTOC has to return index 0,
// because the files are then added to TOC 0.
bool Build(int type) {
  Shared& d = Data();
  ArchiveBuilder builder(d.Target(type), u"Benchmark");
  if (builder.AddTOC("Bench", "Bench", d.tree.Root()) != 0) return false;
  for (const BenchTree::Entry& e : d.tree.Files()) {
    if (!builder.AddFile(0, e.relative, type)) return false;
  }
  bool success = false;
  float progress = 0;
  std::string text;
  // Each call does one part of the build and returns false when it is over; success then tells how
  // it ended.
  while (builder.BuildStep(success, progress, text)) {
  }
  return success;
}

// Builds the archive just when its file does not exist yet. The build's result is not passed on;
// callers find out when they open the archive.
void EnsureArchive(int type) {
  if (!host::PathExists(Data().Target(type))) Build(type);
}

// Counts the tree's uncompressed size once per iteration, also for benchmarks whose input is
// compressed.
void Finish(benchmark::State& state) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Data().tree.TotalBytes()));
}

void BM_RawDeflate(benchmark::State& state) {
  const std::vector<std::string>& contents = Contents();
  for (auto _ : state) {
    // DoNotOptimize keeps the compiler from dropping work whose result is otherwise unused.
    for (const std::string& c : contents) benchmark::DoNotOptimize(Deflate(c).size());
  }
  Finish(state);
}

void BM_BuildCompressed(benchmark::State& state) {
  for (auto _ : state) {
    if (!Build(ArchiveBuilder::CT_StreamCompress)) state.SkipWithError("build failed");
  }
  Finish(state);
}

void BM_BuildStored(benchmark::State& state) {
  for (auto _ : state) {
    if (!Build(ArchiveBuilder::CT_Store)) state.SkipWithError("build failed");
  }
  Finish(state);
}

void BM_RawInflate(benchmark::State& state) {
  Shared& d = Data();
  // The compressed input is prepared once, ahead of the timed loop, so that deflating is not
  // counted as inflating.
  if (d.deflated.empty()) {
    for (const std::string& c : Contents()) d.deflated.push_back(Deflate(c));
  }
  for (auto _ : state) {
    for (const std::string& stream : d.deflated) benchmark::DoNotOptimize(Inflate(stream));
  }
  Finish(state);
}

// Reads every file of the archive to its end in pieces of kReadPiece. Building and opening the
// archive happen before the timed loop, so only opening the streams and reading them is measured.
void ReadAll(benchmark::State& state, int type) {
  EnsureArchive(type);
  std::unique_ptr<Archive> archive = OpenArchive(Data().Target(type));
  if (!archive) {
    state.SkipWithError("archive does not open");
    return;
  }
  std::vector<char> buffer(kReadPiece);
  for (auto _ : state) {
    for (FileIterator it = archive->File_begin(); !(it == archive->File_end()); ++it) {
      ByteStreamPtr stream = archive->OpenStream(it);
      while (stream->Read(buffer.data(), kReadPiece) > 0) {
      }
    }
  }
  Finish(state);
}

void BM_ReadCompressed(benchmark::State& state) { ReadAll(state, ArchiveBuilder::CT_StreamCompress); }

void BM_ReadStored(benchmark::State& state) { ReadAll(state, ArchiveBuilder::CT_Store); }

void BM_TestArchiveCompressed(benchmark::State& state) {
  EnsureArchive(ArchiveBuilder::CT_StreamCompress);
  std::unique_ptr<Archive> archive = OpenArchive(Data().Target(ArchiveBuilder::CT_StreamCompress));
  for (auto _ : state) {
    if (!archive || !archive->TestArchive()) state.SkipWithError("test failed");
  }
  Finish(state);
}

// Whole seconds per run: one iteration each; pass --benchmark_repetitions for more.
BENCHMARK(BM_RawDeflate)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_BuildCompressed)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_BuildStored)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_RawInflate)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_ReadCompressed)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_ReadStored)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_TestArchiveCompressed)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
