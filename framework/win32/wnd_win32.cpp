// CWnd and CEdit over the window handle: enabling, showing, focus and
// window texts as code page 936 bytes, each a thin call on the handle; and
// the window primitives of the framework's control list.

#include <algorithm>
#include <cstddef>

#include "framework/backend.h"
#include "framework/win32/win32_backend.h"

namespace {

// The dialog whose control (or which) `hwnd` is.
DialogImpl* DialogOf(HWND hwnd) {
  if (DialogImpl* self = DialogImpl::FromWindow(hwnd)) return self;
  return DialogImpl::FromWindow(GetParent(hwnd));
}

bool IsClass(HWND hwnd, const wchar_t* name) {
  wchar_t cls[32] = {};
  GetClassNameW(hwnd, cls, 32);
  return lstrcmpiW(cls, name) == 0;
}

}  // namespace

std::wstring WindowTextW(HWND hwnd) {
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
  return text;
}

// GetParent gives a pop-up's owner.
WindowHandle* backend::ParentOf(WindowHandle* w) { return ToHandle(GetParent(FromHandle(w))); }

WindowHandle* backend::FocusWindow() { return ToHandle(::GetFocus()); }

// The window's own visible bit: a dialog not shown yet still has its tab stops.
bool backend::IsUsableTabStop(WindowHandle* w) {
  return IsWindowEnabled(FromHandle(w)) && (GetWindowLongW(FromHandle(w), GWL_STYLE) & WS_VISIBLE) != 0;
}

bool CWnd::EnableWindow(bool enable) { return ::EnableWindow(Hwnd(this), enable) != 0; }

bool CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(Hwnd(this)) != 0; }

bool CWnd::IsWindowVisible() const { return ::IsWindowVisible(Hwnd(this)) != 0; }

void CWnd::ShowWindow(int nCmdShow) { ::ShowWindow(Hwnd(this), nCmdShow); }

bool CWnd::IsIconic() const { return ::IsIconic(Hwnd(this)) != 0; }

void CWnd::SetFocus() { ::SetFocus(Hwnd(this)); }

void CWnd::Invalidate() { InvalidateRect(Hwnd(this), nullptr, TRUE); }

void CWnd::SetRedraw(bool redraw) {
  SendMessageW(Hwnd(this), WM_SETREDRAW, redraw ? TRUE : FALSE, 0);
  if (redraw) RedrawWindow(Hwnd(this), nullptr, nullptr, RDW_ERASE | RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN);
}

CRect CWnd::GetClientRect() const {
  RECT r{};
  ::GetClientRect(Hwnd(this), &r);
  return {r.left, r.top, r.right, r.bottom};
}

// A drop-down list's window text is its selected item's.
std::string CWnd::GetWindowText() const { return Narrow936(WindowTextW(Hwnd(this))); }

void CWnd::SetWindowText(const std::string& text936) {
  const HWND hwnd = Hwnd(this);
  std::wstring text = Wide936(text936);
  if (IsClass(hwnd, WC_COMBOBOXW)) {
    // A drop-down list shows only its items: the text selects its exact match.
    const int count = static_cast<int>(SendMessageW(hwnd, CB_GETCOUNT, 0, 0));
    int match = -1;
    for (int i = 0; i < count && match < 0; ++i) {
      std::wstring item(static_cast<size_t>(SendMessageW(hwnd, CB_GETLBTEXTLEN, i, 0)) + 1, L'\0');
      item.resize(static_cast<size_t>(SendMessageW(hwnd, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item.data()))));
      if (item == text) match = i;
    }
    SendMessageW(hwnd, CB_SETCURSEL, static_cast<WPARAM>(match), 0);
    return;
  }
  if (IsClass(hwnd, WC_EDITW) && (GetWindowLongW(hwnd, GWL_STYLE) & ES_UPPERCASE)) {
    // The style turns typed text upper case; set text too, everywhere.
    CharUpperBuffW(text.data(), static_cast<DWORD>(text.size()));
  }
  SetWindowTextW(hwnd, text.c_str());
}

void CWnd::SetToolTip(const std::string& text936) {
  if (DialogImpl* dlg = DialogOf(Hwnd(this))) dlg->SetToolTip(Hwnd(this), Wide936(text936));
}

std::string CWnd::GetToolTip() const {
  const DialogImpl* dlg = DialogOf(Hwnd(this));
  return dlg ? Narrow936(dlg->ToolTip(Hwnd(this))) : std::string();
}

void CEdit::SetSel(int start, int end) {
  const HWND hwnd = Hwnd(this);
  const int length = GetWindowTextLengthW(hwnd);
  start = std::clamp(start, 0, length);
  end = end < 0 ? length : std::clamp(end, start, length);
  SendMessageW(hwnd, EM_SETSEL, static_cast<WPARAM>(start), end);
}
