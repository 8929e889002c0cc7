/*
 * Creates a modeless dialog from a template under a window class of its own and routes its
 * messages to an LDialog object. Create runs Initialize, PrepareClass, the registration, the
 * window and InitControls in that order, and stops at the first failure. The object's address is
 * kept in the window's user data, where DialogProcedure finds it.
 */
#include "LDialog.h"

#include <utility>

LDialog::LDialog(HWND parent, HINSTANCE instance, std::string className, int templateId)
    : m_parent(parent),
      m_instance(instance),
      m_className(std::move(className)),
      m_wideClassName(m_className.begin(), m_className.end()),
      m_templateId(templateId) {}

bool LDialog::PrepareClass(WNDCLASSEXW& windowClass) {
  windowClass.lpszClassName = m_wideClassName.c_str();
  windowClass.lpfnWndProc = DefDlgProcW;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  return true;
}

bool LDialog::Create() {
  if (!Initialize()) return false;
  // The class is the system's dialog class under another name, as the template wants.
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  if (!GetClassInfoExW(nullptr, MAKEINTRESOURCEW(0x8002), &windowClass)) return false;
  windowClass.hInstance = m_instance;
  if (!PrepareClass(windowClass)) return false;
  // A class already registered under this name is used as it is.
  if (RegisterClassExW(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;
  HWND window = CreateDialogParamW(m_instance, MAKEINTRESOURCEW(m_templateId), m_parent, DialogProcedure, 0);
  if (window == nullptr) return false;
  m_window = window;
  // Zero was the earlier user data, so only the last error tells a failure.
  SetLastError(0);
  if (SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this)) == 0 && GetLastError() != 0) {
    DestroyWindow(window);
    m_window = nullptr;
    return false;
  }
  InitControls();
  ShowWindow(window, SW_SHOWNORMAL);
  return true;
}

bool LDialog::FilterMessage(MSG& message) const {
  // True means the message has been processed and must not be dispatched again.
  return m_window != nullptr && IsDialogMessageW(m_window, &message);
}

INT_PTR CALLBACK LDialog::DialogProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* dialog = reinterpret_cast<LDialog*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // Messages sent while CreateDialogParamW runs, WM_INITDIALOG among them, come before the address
  // is stored and get the default handling.
  if (dialog == nullptr || dialog->m_window == nullptr || dialog->m_instance == nullptr) return 0;
  return dialog->HandleMessage(window, message, wParam, lParam);
}
