/*
 * Reads the destination from the registry; a failed read gives an empty string, which callers
 * cannot tell from an empty value.
 */
#include "package/RegistryDestination.h"

#include "host/Registry.h"

std::u16string ReadRegistryDestination(uint32_t root, const std::u16string& key, const std::u16string& valueName) {
  std::u16string value;
  return host::ReadRegistryString(root, key, valueName, kMaxRegistryDestinationChars, value) ? value
                                                                                               : std::u16string();
}
