#pragma once

#include <windows.h>

#include <string>

// A light base for a modeless dialog made from a template whose window class the
// program registers. Every message reaches HandleMessage through one dialog
// procedure that finds the object in the window's user data.
class LDialog {
 public:
  LDialog(HWND parent, HINSTANCE instance, std::string className, int templateId);
  virtual ~LDialog() = default;
  LDialog(const LDialog&) = delete;
  LDialog& operator=(const LDialog&) = delete;

  // Initialize, register the class, create the window from the template, attach
  // this object, InitControls and show the window; false when a step failed.
  bool Create();
  HWND Window() const { return m_window; }
  HINSTANCE Instance() const { return m_instance; }
  // The system's keyboard handling of dialog messages: true when it took the message.
  bool FilterMessage(MSG& message) const;

 protected:
  // Fills in the class to register: the class name, the system's dialog procedure and
  // the arrow cursor.
  virtual bool PrepareClass(WNDCLASSEXW& windowClass);
  // Runs before the window exists; false stops the creation.
  virtual bool Initialize() = 0;
  // Runs after the window exists and before it is shown.
  virtual void InitControls() = 0;
  virtual INT_PTR HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;

 private:
  static INT_PTR CALLBACK DialogProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  HWND m_window = nullptr;
  HWND m_parent;
  HINSTANCE m_instance;
  std::string m_className;
  std::wstring m_wideClassName;
  int m_templateId;
};
