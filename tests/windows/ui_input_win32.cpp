// ui_input.h over Win32: keys, characters and clicks posted to the control's
// window as the system would deliver them (WM_KEYDOWN/WM_KEYUP, WM_CHAR,
// WM_LBUTTONDOWN/UP), then the thread's queue pumped as a dialog's loop
// does (IsDialogMessage first, so Tab, Enter and Escape work), until it is
// empty; a box or dialog the input opens runs its own loop meanwhile. The
// modal window on top is the thread's active window.

// Before <windows.h>: the VK_ constants are declared before its macros of the same names.
#include "tests/common/ui_input.h"

#include "framework/win32/win32_backend.h"

#include <set>
#include <utility>

namespace ui_input {
namespace {

// The system's message boxes have this class as well as dialogs. A longer class name is cut to 15
// characters, which still cannot match.
bool IsDialogClass(HWND hwnd) {
  wchar_t cls[16] = {};
  GetClassNameW(hwnd, cls, 16);
  return lstrcmpW(cls, L"#32770") == 0;
}

CWnd* FrameworkWindow(HWND hwnd) {
  const DialogImpl* impl = DialogImpl::FromWindow(hwnd);
  return impl ? impl->Owner() : nullptr;
}

// One pass over the queue, as a dialog's message loop would make it.
void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));  // for the loop outside
      return;
    }
    // Thread timer messages have no window; they skip the dialog step and reach their callback
    // through DispatchMessageW. When IsDialogMessageW returns true it has already handled the
    // message, so dispatching it again would deliver it twice.
    const HWND root = msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
    if (root && IsDialogClass(root) && IsDialogMessageW(root, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// Builds the lParam of a key message: repeat count 1 in the low word, the scan code from bit 16,
// and for a release bits 30 (was down) and 31 (going up). Tab, scan code 0x0F, gives 0x000F0001
// down and 0xC00F0001 up.
LPARAM KeyParam(int vk, bool up) {
  const UINT scan = MapVirtualKeyW(static_cast<UINT>(vk), MAPVK_VK_TO_VSC);
  LPARAM lp = 1 | (static_cast<LPARAM>(scan) << 16);
  if (up) lp |= (LPARAM{1} << 30) | (LPARAM{1} << 31);
  return lp;
}

// Holds Ctrl down in the thread's key state while the key is handled, as
// TranslateMessage and the controls read it.
class HeldModifier {
 public:
  explicit HeldModifier(Modifier mod) : m_active(mod == Modifier::kControl) {
    if (!m_active) return;
    GetKeyboardState(m_saved);
    BYTE held[256];
    GetKeyboardState(held);
    // The high bit of a key's byte means that it is down. Posted key messages do not change this
    // table, so without it Ctrl+V would arrive as a plain V.
    held[0x11] = held[0xA2] = 0x80;  // VK_CONTROL, VK_LCONTROL
    SetKeyboardState(held);
  }
  ~HeldModifier() {
    if (m_active) SetKeyboardState(m_saved);
  }
  HeldModifier(const HeldModifier&) = delete;
  HeldModifier& operator=(const HeldModifier&) = delete;

 private:
  bool m_active;
  BYTE m_saved[256]{};
};

void PostKey(HWND hwnd, int vk, Modifier mod) {
  // Must live until Pump returns, since the posted keys are handled only there.
  HeldModifier held(mod);
  PostMessageW(hwnd, WM_KEYDOWN, static_cast<WPARAM>(vk), KeyParam(vk, false));
  PostMessageW(hwnd, WM_KEYUP, static_cast<WPARAM>(vk), KeyParam(vk, true));
  Pump();
}

// Takes client coordinates. Both messages are queued before the pump, so a control that waits for
// the release while handling the press finds it there.
void PostClick(HWND hwnd, POINT at) {
  const LPARAM where = MAKELPARAM(at.x, at.y);
  PostMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, where);
  PostMessageW(hwnd, WM_LBUTTONUP, 0, where);
  Pump();
}

// ---- The next modal window ----

struct PendingModal {
  std::function<void()> fn;
  std::set<HWND> before;  // the windows already shown when it was asked for
  DWORD deadline = 0;
};
// Holds one request at a time: a new WhenModalShows replaces the one still waiting.
PendingModal g_pending;
UINT_PTR g_timer = 0;

BOOL CALLBACK CollectShown(HWND hwnd, LPARAM into) {
  if (IsWindowVisible(hwnd)) reinterpret_cast<std::set<HWND>*>(into)->insert(hwnd);
  return TRUE;
}

// Runs every 20 ms until a visible window that was not shown at the time of the request becomes
// active. Past the deadline the request is dropped and fn is not called.
void CALLBACK CheckModal(HWND, UINT, UINT_PTR, DWORD) {
  const HWND active = GetActiveWindow();
  const bool up = active && IsWindowVisible(active) && !g_pending.before.count(active);
  if (!up && GetTickCount() < g_pending.deadline) return;
  // The timer and the request are cleared before fn runs, because fn may pump messages or call
  // WhenModalShows for the next window; clearing afterwards would wipe that new request.
  KillTimer(nullptr, g_timer);
  g_timer = 0;
  std::function<void()> fn = std::move(g_pending.fn);
  g_pending = {};
  if (up) fn();
}

}  // namespace

void Key(CWnd* w, int vk, Modifier mod) { PostKey(Hwnd(w), vk, mod); }

void KeyToFocus(int vk, CWnd* w) {
  const HWND focus = GetFocus();
  PostKey(focus ? focus : Hwnd(w), vk, Modifier::kNone);
}

void Type(CWnd* w, const char* text) {
  for (const char* c = text; *c; ++c) {
    // Each byte becomes one UTF-16 unit, so this suits ASCII text only. The cast through unsigned
    // char keeps bytes above 0x7F from being sign-extended.
    PostMessageW(Hwnd(w), WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(*c)), 1);
    Pump();
  }
}

void Paste(CWnd* w, const char* utf8) {
  const std::wstring text = WideUtf8(utf8);
  if (OpenClipboard(Hwnd(w))) {
    EmptyClipboard();
    if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t))) {
      auto* chars = static_cast<wchar_t*>(GlobalLock(memory));
      text.copy(chars, text.size());
      chars[text.size()] = L'\0';
      GlobalUnlock(memory);
      // Once SetClipboardData succeeds the system owns the memory; it is freed here only on
      // failure.
      if (!SetClipboardData(CF_UNICODETEXT, memory)) GlobalFree(memory);
    }
    CloseClipboard();
  }
  PostKey(Hwnd(w), 'V', Modifier::kControl);
}

void Insert(CWnd* edit, const char* utf8) {
  // Sent, not posted: the temporary wide string lives only until this statement ends.
  SendMessageW(Hwnd(edit), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(WideUtf8(utf8).c_str()));
  Pump();
}

void Click(CWnd* button) {
  RECT r{};
  GetClientRect(Hwnd(button), &r);
  PostClick(Hwnd(button), {(r.right - r.left) / 2, (r.bottom - r.top) / 2});
}

void ClickRow(CListCtrl* list, int row, int column) {
  const HWND hwnd = Hwnd(list);
  // Scrolls first, as a row out of view has a rectangle outside the client area and the click
  // would miss it.
  SendMessageW(hwnd, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
  RECT r{};
  // The rectangle is also the input: left says which part is wanted, and top names the column for
  // LVM_GETSUBITEMRECT. Column 0 asks for the label instead, because its bounds as a subitem span
  // the whole row.
  r.top = column;
  r.left = column == 0 ? LVIR_LABEL : LVIR_BOUNDS;
  SendMessageW(hwnd, column == 0 ? LVM_GETITEMRECT : LVM_GETSUBITEMRECT, static_cast<WPARAM>(row),
               reinterpret_cast<LPARAM>(&r));
  PostClick(hwnd, {(r.left + r.right) / 2, (r.top + r.bottom) / 2});
}

void ClickEmptySpace(CListCtrl* list) {
  RECT r{};
  GetClientRect(Hwnd(list), &r);
  // Near the bottom left corner, so it is empty only while the rows do not reach that far down.
  PostClick(Hwnd(list), {5, r.bottom - 5});
}

void ProcessEvents() { Pump(); }

bool WaitUntil(const std::function<bool()>& done, int ms) {
  const DWORD deadline = GetTickCount() + static_cast<DWORD>(ms);
  for (;;) {
    Pump();
    // Tested before the deadline, so even a wait of 0 ms pumps and looks once.
    if (done()) return true;
    if (GetTickCount() >= deadline) return false;
    // Sleeps at most 10 ms, less if a message arrives, so conditions that change without a message
    // are still noticed.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
}

bool WaitShown(CWnd* w) {
  // A window that a modal one has disabled does not count as shown.
  return WaitUntil([hwnd = Hwnd(w)] { return IsWindowVisible(hwnd) && IsWindowEnabled(hwnd); });
}

bool WaitActive(CWnd* w) {
  return WaitUntil([hwnd = Hwnd(w)] { return GetActiveWindow() == hwnd; });
}

void WhenModalShows(std::function<void()> fn) {
  g_pending.fn = std::move(fn);
  g_pending.before.clear();
  EnumThreadWindows(GetCurrentThreadId(), &CollectShown, reinterpret_cast<LPARAM>(&g_pending.before));
  g_pending.deadline = GetTickCount() + 10000;
  // Timer messages reach this thread's every loop, the modal ones too.
  if (g_timer) KillTimer(nullptr, g_timer);
  // Without a window the system picks the timer's ID, so the returned value is the one KillTimer
  // needs.
  g_timer = SetTimer(nullptr, 0, 20, &CheckModal);
}

CDialog* ActiveDialog() {
  const DialogImpl* impl = DialogImpl::FromWindow(GetActiveWindow());
  return impl ? impl->Owner() : nullptr;
}

CWnd* ModalOwner() {
  const HWND active = GetActiveWindow();
  const HWND owner = active ? GetWindow(active, GW_OWNER) : nullptr;
  // A modal window disables the window it belongs to.
  return owner && !IsWindowEnabled(owner) ? FrameworkWindow(owner) : nullptr;
}

// Runs no modal loop: the dialog is shown and activated, and the call returns once the queue is
// empty.
void OpenModal(CDialog* dlg) {
  const HWND hwnd = Hwnd(dlg);
  ShowWindow(hwnd, SW_SHOW);
  SetActiveWindow(hwnd);
  Pump();
}

ShownBox ActiveBox() {
  ShownBox shown;
  const HWND box = GetActiveWindow();
  // A dialog-class window without a DialogImpl is taken for the system's box; the program's own
  // dialogs give an empty result.
  if (!box || !IsDialogClass(box) || DialogImpl::FromWindow(box)) return shown;
  shown.found = true;
  shown.caption = NarrowUtf8(WindowTextW(box));
  // The system's box: its text and icon have fixed control IDs.
  shown.text = NarrowUtf8(WindowTextW(GetDlgItem(box, 0xFFFF)));
  const auto icon = reinterpret_cast<WinHICON>(SendDlgItemMessageW(box, 0x0440, STM_GETICON, 0, 0));
  const struct {
    LPCWSTR id;
    unsigned type;
  } icons[] = {{IDI_HAND, MB_ICONERROR}, {IDI_QUESTION, MB_ICONQUESTION},
               {IDI_EXCLAMATION, MB_ICONWARNING}, {IDI_ASTERISK, MB_ICONINFORMATION}};
  // LoadIconW returns the same shared handle for a standard icon each time, so comparing handles
  // identifies it.
  for (const auto& known : icons)
    if (icon && icon == LoadIconW(nullptr, known.id)) shown.icon = known.type;
  for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    wchar_t cls[16] = {};
    GetClassNameW(c, cls, 16);
    if (lstrcmpiW(cls, L"Button") == 0 && IsWindowVisible(c)) shown.buttons.push_back(NarrowUtf8(WindowTextW(c)));
  }
  shown.owner = FrameworkWindow(GetWindow(box, GW_OWNER));
  return shown;
}

CRect ScreenRect(const CWnd* w) {
  RECT r{};
  GetWindowRect(Hwnd(w), &r);
  return {r.left, r.top, r.right, r.bottom};
}

CRect ChildRect(const CWnd* w) {
  RECT r{};
  GetWindowRect(Hwnd(w), &r);
  // Two points make the rectangle: its corners go from screen coordinates to the parent's client
  // coordinates.
  MapWindowPoints(nullptr, GetParent(Hwnd(w)), reinterpret_cast<POINT*>(&r), 2);
  return {r.left, r.top, r.right, r.bottom};
}

int ChildCount(const CDialog* dlg) {
  int n = 0;
  for (HWND c = GetWindow(Hwnd(dlg), GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) ++n;
  return n;
}

std::string SelectedText(const CWnd* edit) {
  DWORD start = 0, end = 0;
  SendMessageW(Hwnd(edit), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  const std::wstring text = WindowTextW(Hwnd(edit));
  // The end is exclusive: 2 to 5 gives three characters. An empty selection gives an empty string.
  return end > start && end <= text.size() ? NarrowUtf8(text.substr(start, end - start)) : std::string();
}

int ColumnCount(const CListCtrl* list) {
  const auto header = reinterpret_cast<HWND>(SendMessageW(Hwnd(list), LVM_GETHEADER, 0, 0));
  return static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
}

std::string ColumnHeading(const CListCtrl* list, int col) {
  wchar_t heading[64] = {};
  LVCOLUMNW column{};
  column.mask = LVCF_TEXT;
  column.pszText = heading;
  column.cchTextMax = 64;
  // Fails for a column that does not exist, which gives an empty heading.
  if (!SendMessageW(Hwnd(list), LVM_GETCOLUMNW, static_cast<WPARAM>(col), reinterpret_cast<LPARAM>(&column)))
    return {};
  return NarrowUtf8(heading);
}

}  // namespace ui_input
