/*
 * Attaches the parent's console and reopens on it only those standard streams that lead nowhere
 * yet, then sets both outputs to binary.
 */
#include "ConsoleStreams.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>

namespace {

bool IsRedirected(DWORD stream) {
  HANDLE handle = GetStdHandle(stream);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

}  // namespace

void ConnectConsoleStreams() {
  // All three are tested before attaching, which may itself change the standard handles.
  const bool input = IsRedirected(STD_INPUT_HANDLE);
  const bool output = IsRedirected(STD_OUTPUT_HANDLE);
  const bool error = IsRedirected(STD_ERROR_HANDLE);
  if ((!input || !output || !error) && AttachConsole(ATTACH_PARENT_PROCESS)) {
    if (!input) std::freopen("CONIN$", "r", stdin);
    if (!output) std::freopen("CONOUT$", "w", stdout);
    if (!error) std::freopen("CONOUT$", "w", stderr);
  }
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}
