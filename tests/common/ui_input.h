#pragma once
// Test support: a user's input to the real window, and what a test reads of
// it beyond the framework API, in the framework's own terms (CWnd*,
// CDialog*, CListCtrl*, control IDs, virtual-key codes), so that one test
// source runs on both backends. Declared once here; implemented with QTest
// events on the widgets (tests/common/ui_input_qt.cpp) and with window
// messages to the HWNDs, the message loop pumped until they are handled
// (tests/windows/ui_input_win32.cpp). Every call returns once its input has
// been handled, modal loops it opened included.

#include <functional>
#include <string>
#include <vector>

#include "framework/afxwin.h"

// Virtual-key codes as Windows numbers them; a letter or digit key is its
// ASCII capital ('A', '7').
constexpr int VK_BACK = 0x08;
constexpr int VK_TAB = 0x09;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_END = 0x23;
constexpr int VK_HOME = 0x24;
constexpr int VK_UP = 0x26;
constexpr int VK_DOWN = 0x28;

namespace ui_input {

enum class Modifier { kNone, kControl };

// ---- Input ----

// A key pressed and released on w, as when w has the focus.
void Key(CWnd* w, int vk, Modifier mod = Modifier::kNone);
// A key pressed where a user's key lands: the focused control (w when
// nothing has the focus).
void KeyToFocus(int vk, CWnd* w = nullptr);
// ASCII text typed into w, a character at a time.
void Type(CWnd* w, const char* text);
// UTF-8 text put on the clipboard and pasted into w with Ctrl+V.
void Paste(CWnd* w, const char* utf8);
// UTF-8 text put in at an edit's cursor at once, as an input method does.
void Insert(CWnd* edit, const char* utf8);
// A mouse click on a button.
void Click(CWnd* button);
// A mouse click on a list's row (in the cell of `column`), and on the empty
// space below the last row.
void ClickRow(CListCtrl* list, int row, int column = 0);
void ClickEmptySpace(CListCtrl* list);

// ---- Waiting ----

// Handles whatever events are pending.
void ProcessEvents();
// Handles events until done() holds; false when it did not within `ms`.
bool WaitUntil(const std::function<bool()>& done, int ms = 5000);
// Until w is shown and takes input; false when it never is.
bool WaitShown(CWnd* w);
// Until the top-level window w is the active window.
bool WaitActive(CWnd* w);

// ---- Modal windows ----

// Runs fn once the next modal window (a dialog or a box) is up and active.
// REQUIRES: the code that opens it follows at once, on this thread.
void WhenModalShows(std::function<void()> fn);
// The framework dialog that is the active modal window, or nullptr.
CDialog* ActiveDialog();
// The window the active modal window belongs to, or nullptr.
CWnd* ModalOwner();
// Shows a created dialog modally over its owner, without a loop of its own
// (EndDialog hides it again).
void OpenModal(CDialog* dlg);

// A real message box as it is shown: the active modal window when that is a box.
struct ShownBox {
  bool found = false;
  std::string caption;  // UTF-8
  std::string text;     // UTF-8
  unsigned icon = 0;    // MB_ICON* of the icon shown, 0 for none
  std::vector<std::string> buttons;  // UTF-8, as labelled
  CWnd* owner = nullptr;
};
ShownBox ActiveBox();

// ---- Views beyond the framework API ----

// A window's frame on the screen, and a control's rectangle in its
// dialog's client area, in pixels.
CRect ScreenRect(const CWnd* w);
CRect ChildRect(const CWnd* w);
// How many child windows the dialog's window has.
int ChildCount(const CDialog* dlg);
// An edit's selected text (UTF-8).
std::string SelectedText(const CWnd* edit);
// A list's columns and their headings (UTF-8).
int ColumnCount(const CListCtrl* list);
std::string ColumnHeading(const CListCtrl* list, int col);

}  // namespace ui_input
