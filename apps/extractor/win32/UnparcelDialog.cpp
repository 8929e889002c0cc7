/*
 * Connects the installer's window to its session. Initialize has the session read the package
 * before the window exists, and InitControls then fills the controls from it. After that
 * HandleMessage passes the user's commands to the session, which reports back through the display
 * methods such as SetProgress and ShowFinished. ProcessPendingEvents dispatches waiting messages
 * while the session is at work, so handlers here can run in the middle of an extraction and check
 * the session's state first. The link control's replacement procedure shares two globals with the
 * dialog.
 */
#include "UnparcelDialog.h"

#include "DialogIds.h"
#include "RichEditText.h"
#include "SafeLink.h"
#include "host/HostPath.h"
#include "host/Process.h"
#include "host/WideText.h"

#include <commctrl.h>
#include <richedit.h>
#include <shellapi.h>
#include <shlobj.h>

namespace {

// On Windows wchar_t and char16_t are both 16 bits wide. The pointer is good only as long as the
// string it came from.
const wchar_t* Wide(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }

// The link control's own window procedure, and whether the mouse is over a link.
WNDPROC previousLinkProcedure = nullptr;
bool overLink = false;

// The link control shows the arrow, not the text cursor, except where it shows a link.
LRESULT CALLBACK LinkProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The flag still holds what the previous move found. It is cleared before the control's own
  // procedure runs below, and that procedure's EN_LINK notification sets it again through
  // OnLinkNotification. A move that finds the flag set therefore leaves the pointer alone, and the
  // next one sets the arrow unless a link was reported in between.
  if (message == WM_MOUSEMOVE) {
    if (!overLink) SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    overLink = false;
  }
  return CallWindowProcW(previousLinkProcedure, window, message, wParam, lParam);
}

}  // namespace

// m_questions is declared before m_session, so it is already built when the session receives it.
UnparcelDialog::UnparcelDialog(HINSTANCE instance)
    : LDialog(nullptr, instance, "DialogOne", IDD_UNPARCEL), m_session(m_questions, *this) {}

bool UnparcelDialog::PrepareClass(WNDCLASSEXW& windowClass) {
  // The base fills the structure first, so the icons and background set below are not overwritten.
  if (!LDialog::PrepareClass(windowClass)) return false;
  windowClass.hIcon = LoadIconW(Instance(), MAKEINTRESOURCEW(IDI_UNPARCEL));
  windowClass.hIconSm = static_cast<HICON>(LoadImageW(Instance(), MAKEINTRESOURCEW(IDI_UNPARCEL), IMAGE_ICON,
                                                      GetSystemMetrics(SM_CXSMICON),
                                                      GetSystemMetrics(SM_CYSMICON), 0));
  // A system colour stands in for a brush when it is given as its index plus one.
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  return true;
}

// Returning false here stops the creation. The questions have no owner window yet, because
// SetOwner is first called in InitControls.
bool UnparcelDialog::Initialize() { return m_session.Initialize(host::ToWide(host::ProgramPath())); }

void UnparcelDialog::InitControls() {
  m_questions.SetOwner(Window());
  CentreOnScreen();
  // This limits what the user can type, not text that the program sets.
  SendMessageW(Item(IDC_DESTINATION), EM_LIMITTEXT, host::kMaxPath, 0);
  const PackerInternalInfo::PIPackage& package = m_session.Package();
  // An empty caption, title line or subtitle leaves the template's own text in place.
  if (!package.Caption().empty()) SetWindowTextW(Window(), Wide(package.Caption()));
  const std::u16string titleLine = m_session.TitleLine();
  if (!titleLine.empty()) SetItemText(IDC_TITLE, titleLine);
  if (!package.Subtitle().empty()) SetItemText(IDC_SUBTITLE, package.Subtitle());
  InitLink();
  SetItemText(IDC_INFO_LABEL, m_session.InfoLabel());
  InitInfo();
  if (package.NeedsAgreement()) {
    SendMessageW(Item(IDC_AGREEMENT), BM_SETCHECK, BST_UNCHECKED, 0);
    SetItemText(IDC_AGREEMENT, m_session.AgreementText());
  } else {
    ShowItem(IDC_AGREEMENT, false);
  }
  SendMessageW(Item(IDC_PROGRESS), PBM_SETRANGE32, 0, 100);
  SetItemText(IDC_DESTINATION, m_session.InitialDestination());
  // Comes last because it reads the destination and the tick box that were set up above.
  UpdateExtractButton();
}

void UnparcelDialog::CentreOnScreen() const {
  RECT frame;
  GetWindowRect(Window(), &frame);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  // Half of the space left over goes on each side: a dialog 400 wide in an area 1920 wide starts
  // at (1920 - 400) / 2 = 760.
  SetWindowPos(Window(), nullptr, (GetSystemMetrics(SM_CXFULLSCREEN) - width) / 2,
               (GetSystemMetrics(SM_CYFULLSCREEN) - height) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

void UnparcelDialog::InitLink() const {
  HWND link = Item(IDC_LINK);
  // The old procedure has to be kept, as LinkProcedure passes every message on to it.
  previousLinkProcedure =
      reinterpret_cast<WNDPROC>(SetWindowLongPtrW(link, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(LinkProcedure)));
  SendMessageW(link, EM_SETBKGNDCOLOR, 0, GetSysColor(COLOR_BTNFACE));
  // Detection is switched on before the text goes in, so that the address is recognised as a link.
  // Without ENM_LINK in the event mask the control would send no EN_LINK to the dialog.
  SendMessageW(link, EM_AUTOURLDETECT, TRUE, 0);
  SendMessageW(link, EM_SETEVENTMASK, 0, ENM_LINK);
  const std::u16string& text = m_session.Package().Link();
  if (text.empty()) {
    EnableWindow(link, FALSE);
    return;
  }
  SetRichEditText(link, text);
}

void UnparcelDialog::InitInfo() const {
  HWND info = Item(IDC_INFO);
  SendMessageW(info, EM_SETBKGNDCOLOR, 0, GetSysColor(COLOR_BTNFACE));
  // With both arguments zero the control wraps lines at the width of its window.
  SendMessageW(info, EM_SETTARGETDEVICE, 0, 0);
  // Raises the control's default limit of 32,767 characters before the text is streamed in.
  SendMessageW(info, EM_EXLIMITTEXT, 0, 1048576);
  StreamIntoRichEdit(info, m_session.InfoText());
}

std::u16string UnparcelDialog::ItemText(int id) const {
  HWND item = Item(id);
  // The extra place is for the closing zero, which the returned count leaves out: a text of 4
  // characters gets a buffer of 5 and is cut back to 4. An empty or unreadable control gives an
  // empty string.
  std::u16string text(static_cast<size_t>(GetWindowTextLengthW(item)) + 1, u'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(item, reinterpret_cast<wchar_t*>(text.data()),
                                                 static_cast<int>(text.size()))));
  return text;
}

void UnparcelDialog::SetItemText(int id, const std::u16string& text) const { SetDlgItemTextW(Window(), id, Wide(text)); }

void UnparcelDialog::EnableClose(bool enabled) const {
  EnableMenuItem(GetSystemMenu(Window(), FALSE), SC_CLOSE, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

// A nonzero result tells the system that the message was handled; 0 leaves it to the system's
// default handling.
INT_PTR UnparcelDialog::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: return 1;
    case WM_DESTROY:
      // Ends the program's message loop once the window is gone.
      PostQuitMessage(0);
      return 1;
    case WM_CLOSE:
      OnCancel();
      return 1;
    case WM_SYSCOMMAND:
      // The system uses the low four bits of the command itself, so they are masked off before
      // comparing: 0xF063 becomes 0xF060, which is SC_CLOSE. During an extraction the command only
      // asks for an abort and goes no further; otherwise the default handling turns it into
      // WM_CLOSE.
      if ((wParam & 0xfff0) == SC_CLOSE && m_session.State() == UnparcelSession::State_Extracting) {
        m_session.RequestAbort();
        return 1;
      }
      return 0;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header->idFrom == IDC_LINK && header->code == EN_LINK) OnLinkNotification(*header);
      return 0;
    }
    case WM_COMMAND: break;
    default: return 0;
  }
  const int id = LOWORD(wParam);
  const int notification = HIWORD(wParam);
  switch (id) {
    case IDCANCEL:
    case SC_CLOSE: OnCancel(); return 1;
    case IDC_EXTRACT: m_session.OnExtract(ItemText(IDC_DESTINATION)); return 0;
    case IDC_FINISH: DestroyWindow(window); return 1;
    case IDC_BROWSE: OnBrowse(); return 0;
    case IDC_DESTINATION:
      if (notification == EN_UPDATE) UpdateExtractButton();
      return 0;
    case IDC_LINK:
      // Hands the focus straight back to the window, so the link control shows no selection and
      // takes no typing.
      if (notification == EN_SETFOCUS) {
        SendMessageW(Item(IDC_LINK), EM_HIDESELECTION, TRUE, 0);
        SetFocus(window);
      }
      return 0;
    case IDC_AGREEMENT:
      if (notification == BN_CLICKED) UpdateExtractButton();
      return 0;
    default: return 0;
  }
}

void UnparcelDialog::OnCancel() {
  // The session may refuse the cancel, and then the window stays open.
  if (m_session.OnCancel()) DestroyWindow(Window());
}

void UnparcelDialog::OnLinkNotification(const NMHDR& header) {
  // An ENLINK begins with its NMHDR, so the header's address is that of the whole structure. The
  // cast holds only for EN_LINK, which HandleMessage checks before calling.
  const auto& link = reinterpret_cast<const ENLINK&>(header);
  if (link.msg == WM_LBUTTONDOWN) {
    // The address is taken from the package, not from the range of text that was clicked.
    const std::u16string address = SafeLinkAddress(m_session.Package().Link());
    if (!address.empty()) ShellExecuteW(nullptr, L"open", Wide(address), nullptr, nullptr, SW_SHOWNORMAL);
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
  }
  SetCursor(LoadCursorW(nullptr, IDC_HAND));
  overLink = true;
}

void UnparcelDialog::OnBrowse() {
  BROWSEINFOW browse{};
  browse.hwndOwner = Window();
  browse.lpszTitle = L"Please choose a directory";
  browse.ulFlags = BIF_RETURNONLYFSDIRS | BIF_DONTGOBELOWDOMAIN;
  PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&browse);
  if (chosen == nullptr) return;
  wchar_t path[MAX_PATH] = {};
  // Only a folder of the file system has a path.
  if (SHGetPathFromIDListW(chosen, path) && path[0] != L'\0') SetDlgItemTextW(Window(), IDC_DESTINATION, path);
  // The caller owns the returned list, so it is freed whether or not it had a path.
  CoTaskMemFree(chosen);
}

void UnparcelDialog::UpdateExtractButton() {
  // Outside the ready state the button is left alone; otherwise a late notification could enable
  // it again during an extraction.
  if (m_session.State() != UnparcelSession::State_Ready) return;
  const bool ticked = SendMessageW(Item(IDC_AGREEMENT), BM_GETCHECK, 0, 0) == BST_CHECKED;
  EnableItem(IDC_EXTRACT, m_session.ExtractButtonEnabled(ItemText(IDC_DESTINATION), ticked));
}

void UnparcelDialog::ShowLog(const std::string& log) {
  HWND info = Item(IDC_INFO);
  SetRichEditText(info, host::ToWide(log));
  // Replacing the text does not keep the end in view, so the newest lines are scrolled to each
  // time.
  SendMessageW(info, WM_VSCROLL, SB_BOTTOM, 0);
}

void UnparcelDialog::SetStatusLine(const std::string& text) { SetItemText(IDC_STATUS, host::ToWide(text)); }

void UnparcelDialog::SetInfoLabel(const std::string& text) { SetItemText(IDC_INFO_LABEL, host::ToWide(text)); }

void UnparcelDialog::SetProgress(int percent, const std::string& text) {
  SendMessageW(Item(IDC_PROGRESS), PBM_SETPOS, static_cast<WPARAM>(percent), 0);
  SetItemText(IDC_PERCENT, host::ToWide(text));
}

// The progress bar and percentage replace the destination controls. The close command is greyed
// too, until EndExtracting enables it again.
void UnparcelDialog::ShowExtracting() {
  ShowItem(IDC_DESTINATION, false);
  ShowItem(IDC_BROWSE, false);
  ShowItem(IDC_PERCENT, true);
  EnableItem(IDC_EXTRACT, false);
  EnableItem(IDC_AGREEMENT, false);
  ShowItem(IDC_PROGRESS, true);
  EnableItem(IDCANCEL, false);
  EnableClose(false);
}

void UnparcelDialog::ShowFinished() {
  ShowItem(IDC_BROWSE, false);
  EnableItem(IDCANCEL, false);
  ShowItem(IDC_EXTRACT, false);
  ShowItem(IDC_FINISH, true);
  // The button that had the focus may now be hidden or disabled, so Finish takes it and the
  // keyboard keeps working.
  SetFocus(Item(IDC_FINISH));
}

void UnparcelDialog::EndExtracting() { EnableClose(true); }

void UnparcelDialog::ProcessPendingEvents() {
  // Paints at once what the session has just changed, without waiting for the queue to run empty.
  UpdateWindow(Window());
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    // The quit message belongs to the program's own loop.
    if (message.message == WM_QUIT) {
      // Posted again because PM_REMOVE has taken it from the queue. The return is needed as well,
      // since this loop would otherwise fetch the same message for ever.
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    if (FilterMessage(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}
