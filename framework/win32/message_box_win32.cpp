// Message boxes over MessageBoxW: the caption is the program's file name,
// the owner window is set on every box, AfxMessageBox picks the main
// window's last active pop-up, and tests put an observer in place of boxes.

#include "framework/app.h"
#include "framework/codepage.h"
#include "framework/message_box.h"
#include "framework/win32/win32_backend.h"

namespace {

std::function<int(const MessageBoxCall&)> g_boxObserver;

}  // namespace

int ShowMessageBox(CWnd* owner, HWND ownerHwnd, const std::string& text936, unsigned type) {
  const MessageBoxCall call{owner, AfxGetAppName(), Cp936ToUtf8(text936), type & (MB_TYPEMASK | MB_ICONMASK)};
  if (g_boxObserver) return g_boxObserver(call);
  // Ctrl+C copying the box is the system's own.
  return MessageBoxW(ownerHwnd, Wide936(text936).c_str(), WideUtf8(call.caption).c_str(), call.type);
}

int AfxMessageBox(const std::string& text936, unsigned type) {
  if ((type & MB_ICONMASK) == 0) {
    type |= (type & MB_TYPEMASK) == MB_YESNO ? MB_ICONQUESTION : MB_ICONEXCLAMATION;
  }
  CWnd* main = AfxGetApp() ? AfxGetApp()->m_pMainWnd : nullptr;
  CWnd* owner = main;
  HWND ownerHwnd = Hwnd(main);
  // The main window's last active pop-up: a dialog or a box over it.
  if (ownerHwnd) {
    ownerHwnd = GetLastActivePopup(ownerHwnd);
    if (const DialogImpl* dialog = DialogImpl::FromWindow(ownerHwnd)) owner = dialog->Owner();
  }
  return ShowMessageBox(owner, ownerHwnd, text936, type);
}

void SetMessageBoxObserver(std::function<int(const MessageBoxCall&)> observer) {
  g_boxObserver = std::move(observer);
}
