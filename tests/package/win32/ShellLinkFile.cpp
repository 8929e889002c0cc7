/*
 * Reads a shell link's target, arguments and working folder through COM, so that a test can
 * compare them as narrow text. The calls form one chain that stops at the first failure, and the
 * cleanup after it runs either way.
 */
#include "package/win32/ShellLinkFile.h"

#include "host/WideText.h"

#include <windows.h>
#include <objbase.h>
#include <objidl.h>
#include <shlobj.h>

namespace {

std::string Narrow(const wchar_t* text) { return host::ToNarrow(std::u16string(reinterpret_cast<const char16_t*>(text))); }

}  // namespace

bool ReadShellLinkFile(const std::string& path, ShellLinkFile& link) {
  // A success here, even on a thread already set up, must be matched by CoUninitialize; a failure
  // must not be.
  const bool comStarted = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  IShellLinkW* shellLink = nullptr;
  IPersistFile* file = nullptr;
  wchar_t target[MAX_PATH] = {};
  wchar_t arguments[1024] = {};
  wchar_t folder[MAX_PATH] = {};
  const std::u16string widePath = host::ToWide(path);
  const bool read =
      SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                 reinterpret_cast<void**>(&shellLink))) &&
      SUCCEEDED(shellLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))) &&
      SUCCEEDED(file->Load(reinterpret_cast<const wchar_t*>(widePath.c_str()), STGM_READ)) &&
      SUCCEEDED(shellLink->GetPath(target, MAX_PATH, nullptr, SLGP_RAWPATH)) &&
      SUCCEEDED(shellLink->GetArguments(arguments, 1024)) &&
      SUCCEEDED(shellLink->GetWorkingDirectory(folder, MAX_PATH));
  // Either pointer is still null if the chain stopped early. Both must be released before COM is
  // shut down.
  if (file != nullptr) file->Release();
  if (shellLink != nullptr) shellLink->Release();
  if (comStarted) CoUninitialize();
  // On failure the caller's link is left unchanged.
  if (!read) return false;
  link = {Narrow(target), Narrow(arguments), Narrow(folder)};
  return true;
}
