#pragma once
// What the Win32 backend's files share: <windows.h> brought in next to the
// framework API, whose names it would otherwise clash with (HICON, MulDiv,
// GetSystemMetrics and the A/W macros), the HWND behind a CWnd, the UTF-16
// conversions (text/win32/), and the window state of a dialog (DialogImpl).
// Only framework/win32/ includes this header.

// The framework's own declarations come first: their constants
// (MB_OK, IDOK, ...) are plain variables that the Windows macros must not
// rewrite while they are declared.
#include "framework/dialog.h"
#include "framework/geometry.h"
#include "framework/paint_dc.h"
#include "framework/types.h"
#include "framework/wnd.h"

#ifndef UNICODE
#define UNICODE
#endif
#ifndef _UNICODE
#define _UNICODE
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
// Windows' icon handle and its two functions of the framework's names get
// names of their own here; the backend calls the real ones where it must
// (Win32SystemMetric) and uses WinHICON for real icon handles.
#define HICON WinHICON
#define MulDiv WinMulDiv_unused
#define GetSystemMetrics WinGetSystemMetrics_unused
#include <windows.h>
#include <commctrl.h>
#undef HICON
#undef MulDiv
#undef GetSystemMetrics
// The framework's members of these names are not the A/W pairs.
#undef GetWindowText
#undef SetWindowText
#undef MessageBox

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Code page 936 bytes <-> UTF-16, the one conversion at the window boundary.
#include "text/win32/utf16.h"

inline HWND Hwnd(const CWnd* wnd) { return wnd ? reinterpret_cast<HWND>(wnd->GetSafeHwnd()) : nullptr; }
inline WindowHandle* ToHandle(HWND hwnd) { return reinterpret_cast<WindowHandle*>(hwnd); }
inline HWND FromHandle(WindowHandle* h) { return reinterpret_cast<HWND>(h); }

// The whole text of a window as UTF-16.
std::wstring WindowTextW(HWND hwnd);

// The real GetSystemMetrics (system_metrics_win32.cpp).
int Win32SystemMetric(int index);
// The framework's pixel sizes are pixels at 96 DPI, as Qt's logical pixels
// are; these turn them into the screen's pixels and back.
int Win32ScreenPixels(int logical);
int Win32LogicalPixels(int screen);
// Icon resource `id` at the given size, shared (not to be destroyed).
WinHICON LoadIconImage(int id, int size);

// The hidden window that runs hand-offs from workers; made on the UI thread
// by CWinApp::Run or the first dialog (ui_thread_win32.cpp).
void EnsureUiThreadWindow();

// The window state of a CDialog: its template built for the dialog manager,
// the modal state, the rows of its lists and its tooltips. The control
// objects are the CDialog's own (framework/control_list.h).
class DialogImpl {
 public:
  DialogImpl(CDialog* owner, const tpl::DialogTemplate& tmpl, CWnd* parent)
      : m_owner(owner), m_template(tmpl), m_parent(parent) {}

  CDialog* Owner() const { return m_owner; }
  HWND Window() const { return m_hwnd; }
  HWND ParentWindow() const { return Hwnd(m_parent); }
  // The DLGTEMPLATEEX the dialog manager builds the window from.
  std::vector<WORD> BuildTemplate() const;
  // WM_INITDIALOG: wraps every control, in template order.
  void Attach(HWND hwnd);

  // What the backend keeps of each list view, an owner-data list: its rows
  // (code page 936 bytes per column), from which the control asks for what
  // it shows (LVN_GETDISPINFOW), and how many row insertions or deletions
  // are under way: the selection changes they cause reach no handler.
  using ListRows = std::deque<std::vector<std::string>>;
  struct ListState {
    ListRows rows;
    int rowChanges = 0;
  };
  // Null for a window that is no list view of this dialog.
  ListState* ListOf(HWND list);

  void SetToolTip(HWND control, const std::wstring& text);
  std::wstring ToolTip(HWND control) const;

  static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  // The dialog of a window this backend made, or nullptr.
  static DialogImpl* FromWindow(HWND hwnd);

  bool m_boxModal = false;   // inside DialogBoxIndirectParamW
  bool m_ownLoop = false;    // Create() first, then DoModal's own loop
  bool m_ended = false;
  int m_result = 0;
  int m_iconId = 0;
  int m_menuItems = 0;      // items added to the system menu

 private:
  CDialog* m_owner;
  const tpl::DialogTemplate& m_template;
  CWnd* m_parent;
  HWND m_hwnd = nullptr;
  HWND m_tooltip = nullptr;
  std::map<HWND, std::wstring> m_tips;
  std::map<HWND, ListState> m_lists;
};
