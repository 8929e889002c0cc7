/*
 * Opens compiled-in data by escaping the name, so "a b" is sought as "a%20b", and wrapping the
 * bytes found.
 */
#include "filesystem/FilePathResource.h"

#include "filesystem/ResourceByteStream.h"
#include "host/EmbeddedData.h"
#include "platform/Diag.h"

ByteStreamPtr FilePathResource::Open(const std::string& path, int mode) {
  dbAssert(mode == Mode_Read);
  std::string resourceName;
  for (const char c : path) {
    if (c == ' ') {
      resourceName += "%20";
    } else {
      resourceName.push_back(c);
    }
  }
  const host::EmbeddedFile* file = host::FindEmbeddedFile(resourceName);
  // Sizes above 32 bits are refused before the cast could truncate them.
  if (file == nullptr || file->size > UINT32_MAX) return {};
  return ByteStreamPtr(new ResourceByteStream(file->data, static_cast<uint32_t>(file->size)));
}
