/*
 * Lists the files built into the program as resources. The first call to EmbeddedFiles enumerates
 * them through AddResource; later calls return the same list.
 */
#include "host/EmbeddedData.h"

#include "host/WideText.h"

#include <windows.h>

#include <deque>
#include <string>

namespace host {

namespace {

constexpr wchar_t kResourceType[] = L"FILEDATA";

// A deque leaves earlier names in place as it grows, so references to them stay valid.
struct ResourceList {
  std::deque<std::string> names;
  std::vector<EmbeddedFile> files;
};

BOOL CALLBACK AddResource(HMODULE module, LPCWSTR type, LPWSTR name, LONG_PTR list) {
  // Only named resources are files; a number names none.
  if (IS_INTRESOURCE(name)) return TRUE;
  HRSRC found = FindResourceW(module, name, type);
  HGLOBAL loaded = found != nullptr ? LoadResource(module, found) : nullptr;
  const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
  // TRUE continues the enumeration, so a resource that cannot be loaded is left out without ending
  // the list.
  if (data == nullptr) return TRUE;
  auto* resources = reinterpret_cast<ResourceList*>(list);
  resources->names.push_back(ToNarrow(reinterpret_cast<const char16_t*>(name)));
  resources->files.push_back(
      {resources->names.back(), static_cast<const unsigned char*>(data), SizeofResource(module, found)});
  return TRUE;
}

ResourceList ListResources() {
  ResourceList list;
  // A null module means the program's own executable; the list reaches the callback as its last
  // parameter.
  EnumResourceNamesW(nullptr, kResourceType, AddResource, reinterpret_cast<LONG_PTR>(&list));
  return list;
}

}  // namespace

// The program's resources of type FILEDATA, which never change while it runs.
const std::vector<EmbeddedFile>& EmbeddedFiles() {
  static const ResourceList list = ListResources();
  return list.files;
}

}  // namespace host
