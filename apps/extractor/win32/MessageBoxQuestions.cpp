/*
 * Turns each question into a modal system message box: both methods use one helper, which widens
 * the strings and returns the button pressed.
 */
#include "MessageBoxQuestions.h"

#include "host/Process.h"
#include "host/WideText.h"

namespace {

int Ask(HWND owner, const std::string& text, const std::string& title, UINT kind) {
  // Without a title the box names the program file.
  const std::u16string wideTitle = host::ToWide(title.empty() ? host::ProgramPath() : title);
  // Both wide strings are named locals, so their buffers last until the box closes.
  const std::u16string wideText = host::ToWide(text);
  return MessageBoxW(owner, reinterpret_cast<const wchar_t*>(wideText.c_str()),
                     reinterpret_cast<const wchar_t*>(wideTitle.c_str()), kind);
}

}  // namespace

void MessageBoxQuestions::ShowInfo(const std::string& text, const std::string& title) {
  Ask(nullptr, text, title, MB_OK | MB_ICONINFORMATION);
}

bool MessageBoxQuestions::AskYesNo(const std::string& text, const std::string& title) {
  // A box that cannot be shown returns 0, which counts as No.
  return Ask(m_owner, text, title, MB_YESNO | MB_ICONQUESTION) == IDYES;
}
