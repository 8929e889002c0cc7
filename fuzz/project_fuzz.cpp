// Runs arbitrary text as a project file and reads it into a project model, as opening
// a ".arciv" does. Any crash, sanitizer report or run past the script limits is a
// finding, and so is a model that does not save and load back unchanged.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "config/LuaConfig.h"
#include "filesystem/RamStream.h"
#include "host/Process.h"
#include "project/ArchiveMemImage.h"
#include "project/ProjectFileIO.h"

namespace {

// Room for the saved text of any model that an input of `size` bytes can describe.
constexpr size_t kSaveSlack = 1 << 16;

bool Load(const void* text, size_t size, ArchiveMemImage& image) {
  RamStream stream;
  stream.AttachBuffer(const_cast<void*>(text), static_cast<uint32_t>(size), false, Mode_Read);
  LuaConfig config("");
  return config.DoStream(stream) && ProjectFileIO::LoadProject(image, config);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Script errors are logged as they are met; the log is not what is fuzzed.
  host::SetDebugOutputEnabled(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ArchiveMemImage image;
  if (!Load(data, size, image)) return 0;

  std::vector<unsigned char> saved(size * 8 + kSaveSlack);
  RamStream out;
  out.AttachBuffer(saved.data(), static_cast<uint32_t>(saved.size()), false, Mode_Write);
  {
    LuaConfig config("");
    // Texts the loader could not read back are refused by the saver, as designed.
    if (!ProjectFileIO::SaveProject(image, config)) return 0;
    config.OpenWrite(out);
    const bool written = config.WriteAll(true);
    config.CloseWrite();
    if (!written) return 0;
  }
  ArchiveMemImage reloaded;
  if (!Load(saved.data(), out.GetSize(), reloaded) || !(reloaded == image)) {
    std::fprintf(stderr, "broken: a loaded project does not save and load back unchanged\n");
    std::abort();
  }
  return 0;
}
