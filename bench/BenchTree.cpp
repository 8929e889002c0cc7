/*
 * Generates a temporary tree of source files for the benchmarks and deletes it again. The
 * constructor adds files until the requested total is reached, and WriteFile fills each from a
 * generator seeded by the file's number. The same total therefore gives the same names and
 * contents on every run, which keeps figures comparable. A failure to create the folder or a file
 * ends the program.
 */
#include "BenchTree.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "host/HostFile.h"

namespace fs = std::filesystem;

namespace {

constexpr uint64_t kMiB = 1024 * 1024;

// A fixed vocabulary gives text that deflate shrinks to roughly a third.
constexpr std::array<std::string_view, 32> kWords = {
    "archive", "texture", "model",  "sound", "level",  "player", "vertex", "normal", "shader", "render", "frame",
    "light",   "shadow",  "camera", "mesh",  "bone",   "anim",   "track",  "music",  "voice",  "script", "entity",
    "unit",    "health",  "armor",  "speed", "damage", "range",  "target", "weapon", "the",    "of"};

// A xorshift generator, quick and repeatable. Its state must never be 0, since shifts and xors
// would keep it 0 for good.
struct Generator {
  uint64_t state;
  uint32_t Next() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return static_cast<uint32_t>(state >> 16);
  }
};

// Different bits of one number choose the word, the separator and an optional number. 0x50000
// gives word 0, a space, since 1280 % 12 is 8, and the number 5, since 80 % 5 is 0: "archive 5".
// The text may overshoot, so it is cut to size at the end.
void FillText(Generator& g, std::string& out, size_t size) {
  out.clear();
  while (out.size() < size) {
    const uint32_t r = g.Next();
    out += kWords[r % kWords.size()];
    out += (r >> 8) % 12 == 0 ? '\n' : ' ';
    if ((r >> 12) % 5 == 0) out += std::to_string((r >> 16) % 1000);
  }
  out.resize(size);
}

// Writes whole groups of four random bytes, which deflate can hardly shrink. Up to three bytes at
// the end stay as resize left them.
void FillNoise(Generator& g, std::string& out, size_t size) {
  out.resize(size);
  for (size_t i = 0; i + 4 <= size; i += 4) {
    const uint32_t r = g.Next();
    std::memcpy(&out[i], &r, 4);
  }
}

}  // namespace

BenchTree::BenchTree(uint64_t totalBytes) {
  std::string pattern = (fs::temp_directory_path() / "pw-bench-XXXXXX").string();
  // mkdtemp replaces the X's in the string itself, so pattern holds the real folder name
  // afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) {
    std::perror("mkdtemp");
    std::exit(1);
  }
  m_folder = pattern;
  fs::create_directories(Scratch());
  // Five sizes against two kinds of content, so that each size comes in both kinds.
  constexpr uint64_t kSizes[] = {8 * 1024, 100 * 1024, kMiB, 3 * kMiB, 8 * kMiB};
  uint64_t written = 0;
  for (uint32_t i = 0; written < totalBytes; ++i) {
    // The last file is cut so that the sizes add up to exactly totalBytes. For 10 MiB the first
    // four files take 4204 KiB, and the fifth gets 6036 KiB instead of 8 MiB.
    const uint64_t size = std::min(kSizes[i % std::size(kSizes)], totalBytes - written);
    const bool compressible = i % 2 == 0;
    // File 9, for example, becomes set1/group2/file9.bin.
    const std::string relative = "set" + std::to_string(i % 4) + "/group" + std::to_string(i % 7) + "/file" +
                                 std::to_string(i) + (compressible ? ".txt" : ".bin");
    fs::create_directories(fs::path(Root() + "/" + relative).parent_path());
    if (!WriteFile(Root() + "/" + relative, size, compressible, i + 1)) {
      std::fprintf(stderr, "cannot write %s\n", relative.c_str());
      std::exit(1);
    }
    m_files.push_back({relative, size});
    written += size;
  }
}

BenchTree::~BenchTree() {
  std::error_code ignored;
  // The overload with an error code reports failure without throwing, which a destructor must not
  // do.
  fs::remove_all(m_folder, ignored);
}

uint64_t BenchTree::TotalBytes() const {
  uint64_t total = 0;
  for (const Entry& e : m_files) total += e.size;
  return total;
}

bool BenchTree::WriteFile(const std::string& path, uint64_t size, bool compressible, uint32_t seed) {
  host::File file;
  if (file.Open(path, host::Disposition::CreateWrite) != host::OpenResult::Ok) return false;
  // Adding 1 gives seed 0 the state 1, not the 0 that the generator could not leave.
  Generator g{0x9E3779B97F4A7C15ull * seed + 1};
  std::string block;
  for (uint64_t done = 0; done < size;) {
    // Blocks of at most 1 MiB keep memory use flat however large the file is.
    const size_t n = static_cast<size_t>(std::min<uint64_t>(kMiB, size - done));
    if (compressible) {
      FillText(g, block, n);
    } else {
      FillNoise(g, block, n);
    }
    if (file.Write(block.data(), n) != static_cast<int64_t>(n)) return false;
    done += n;
  }
  return true;
}

// The variable gives the size in MiB. If it is unset, not a number, zero or negative, the size is
// 200 MiB.
uint64_t BenchTree::ConfiguredBytes() {
  const char* text = std::getenv("PARCELWRIGHT_BENCH_MB");
  const long mib = text != nullptr ? std::strtol(text, nullptr, 10) : 0;
  return static_cast<uint64_t>(mib > 0 ? mib : 200) * kMiB;
}
