/*
 * Builds a Windows shell link in memory and hands back its bytes. MakeShellLink starts COM, fills
 * a link object, has it save itself into a memory stream and lets StreamBytes copy that stream
 * into the caller's string. ComScope and Held undo these steps on each way out, so an early return
 * needs no cleanup.
 */
#include "host/ShellLink.h"

#include <windows.h>
#include <objbase.h>
#include <objidl.h>
#include <shlobj.h>

namespace host {

namespace {

const wchar_t* Wide(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }

// Releases a COM interface when the scope ends.
template <typename Interface>
class Held {
 public:
  ~Held() {
    if (m_pointer != nullptr) m_pointer->Release();
  }
  Interface** Out() { return &m_pointer; }
  void** OutVoid() { return reinterpret_cast<void**>(&m_pointer); }
  Interface* operator->() const { return m_pointer; }
  Interface* Get() const { return m_pointer; }

 private:
  Interface* m_pointer = nullptr;
};

class ComScope {
 public:
  // S_FALSE, for COM already started on this thread, counts as success and needs its own
  // CoUninitialize; a failure must not be balanced by one.
  ComScope() : m_initialized(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
  ~ComScope() {
    if (m_initialized) CoUninitialize();
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;

 private:
  bool m_initialized;
};

bool StreamBytes(IStream* stream, std::string& bytes) {
  ULARGE_INTEGER end{};
  LARGE_INTEGER zero{};
  // Seeking to the end gives the size; the second seek goes back, or Read would start at the end
  // and find nothing.
  if (FAILED(stream->Seek(zero, STREAM_SEEK_END, &end)) || end.QuadPart > 0x7fffffff ||
      FAILED(stream->Seek(zero, STREAM_SEEK_SET, nullptr))) {
    return false;
  }
  bytes.assign(static_cast<size_t>(end.QuadPart), '\0');
  ULONG read = 0;
  return SUCCEEDED(stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read)) && read == bytes.size();
}

}  // namespace

bool MakeShellLink(const std::u16string& target, const std::u16string& arguments, const std::u16string& workingFolder,
                   std::string& bytes) {
  // Declared first so that it is destroyed last, after the interfaces below are released.
  ComScope com;
  Held<IShellLinkW> link;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.OutVoid())))
    return false;
  link->SetPath(Wide(target));
  link->SetArguments(Wide(arguments));
  link->SetWorkingDirectory(Wide(workingFolder));
  // Saved to memory rather than to its path: the caller writes the file the safe way.
  Held<IPersistStream> persist;
  Held<IStream> stream;
  return SUCCEEDED(link->QueryInterface(IID_IPersistStream, persist.OutVoid())) &&
         SUCCEEDED(CreateStreamOnHGlobal(nullptr, TRUE, stream.Out())) &&
         SUCCEEDED(persist->Save(stream.Get(), TRUE)) && StreamBytes(stream.Get(), bytes);
}

}  // namespace host
