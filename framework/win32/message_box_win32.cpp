// Message boxes over MessageBoxW, with the owner window set on every box
// (Ctrl+C copying a box is the system's own), and the main window's last
// active pop-up as the system keeps it.

#include "framework/backend.h"
#include "framework/message_box.h"
#include "framework/win32/win32_backend.h"

int backend::ShowBox(const MessageBoxCall& call, WindowHandle* over) {
  return MessageBoxW(FromHandle(over), WideUtf8(call.text).c_str(), WideUtf8(call.caption).c_str(), call.type);
}

WindowHandle* backend::LastActivePopup(WindowHandle* main) {
  return main ? ToHandle(GetLastActivePopup(FromHandle(main))) : nullptr;
}

CDialog* backend::DialogOf(WindowHandle* w) {
  const DialogImpl* dialog = DialogImpl::FromWindow(FromHandle(w));
  return dialog ? dialog->Owner() : nullptr;
}
