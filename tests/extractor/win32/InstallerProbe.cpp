// What the Wine test of Windows packages (scripts/test-windows-package) needs from
// inside Windows:
//   installer_probe hold FILE RELEASE   keeps FILE open, shared with nobody, until
//                                       RELEASE exists; says "holding" once it is
//   installer_probe destination SECONDS waits for the installer's dialog, prints the
//                                       destination it proposes and closes it
#include <windows.h>

#include <cstdio>
#include <cwchar>

namespace {

constexpr int kDestinationId = 1001;

int Hold(const wchar_t* path, const wchar_t* release) {
  HANDLE file = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "cannot open the file: error %lu\n", GetLastError());
    return 1;
  }
  std::puts("holding");
  std::fflush(stdout);
  while (GetFileAttributesW(release) == INVALID_FILE_ATTRIBUTES) Sleep(100);
  CloseHandle(file);
  return 0;
}

int Destination(int seconds) {
  HWND dialog = nullptr;
  for (int waited = 0; dialog == nullptr && waited < seconds * 10; ++waited) {
    // The dialog is shown once its controls are filled in.
    dialog = FindWindowW(L"DialogOne", nullptr);
    if (dialog != nullptr && !IsWindowVisible(dialog)) dialog = nullptr;
    if (dialog == nullptr) Sleep(100);
  }
  if (dialog == nullptr) {
    std::fputs("no installer dialog appeared\n", stderr);
    return 1;
  }
  wchar_t text[MAX_PATH + 1] = {};
  GetDlgItemTextW(dialog, kDestinationId, text, MAX_PATH + 1);
  char utf8[4 * (MAX_PATH + 1)] = {};
  WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, nullptr, nullptr);
  std::printf("%s\n", utf8);
  PostMessageW(dialog, WM_CLOSE, 0, 0);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t* argv[]) {
  if (argc == 4 && std::wcscmp(argv[1], L"hold") == 0) return Hold(argv[2], argv[3]);
  if (argc == 3 && std::wcscmp(argv[1], L"destination") == 0) return Destination(_wtoi(argv[2]));
  std::fputs("usage: installer_probe hold FILE RELEASE | destination SECONDS\n", stderr);
  return 2;
}
