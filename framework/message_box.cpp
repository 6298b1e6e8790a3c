// The toolkit-free half of message boxes: the record of a box as it would
// be shown, the test seam that takes it instead of the screen, and
// AfxMessageBox's default icon and owner. The backend shows the real box
// and names the main window's last active pop-up (framework/backend.h).

#include "framework/message_box.h"

#include <utility>

#include "framework/app.h"
#include "framework/backend.h"
#include "framework/dialog.h"
#include "text/cp936.h"

namespace {

std::function<int(const MessageBoxCall&)> g_boxObserver;

}  // namespace

int ShowMessageBox(CWnd* owner, WindowHandle* over, const std::string& text936, unsigned type) {
  const MessageBoxCall call{owner, AfxGetAppName(), Cp936ToUtf8(text936), type & (MB_TYPEMASK | MB_ICONMASK)};
  if (g_boxObserver) return g_boxObserver(call);
  return backend::ShowBox(call, over);
}

int AfxMessageBox(const std::string& text936, unsigned type) {
  if ((type & MB_ICONMASK) == 0) {
    type |= (type & MB_TYPEMASK) == MB_YESNO ? MB_ICONQUESTION : MB_ICONEXCLAMATION;
  }
  CWnd* main = AfxGetApp() ? AfxGetApp()->m_pMainWnd : nullptr;
  WindowHandle* over = backend::LastActivePopup(main ? main->GetSafeHwnd() : nullptr);
  // A dialog over the main window owns the box; another box over it can only
  // be named by the main window.
  CWnd* owner = main;
  if (CDialog* dialog = backend::DialogOf(over)) owner = dialog;
  return ShowMessageBox(owner, over, text936, type);
}

void SetMessageBoxObserver(std::function<int(const MessageBoxCall&)> observer) {
  g_boxObserver = std::move(observer);
}
