#pragma once
// What each backend implements beneath the framework's portable halves:
// a few primitives on its windows, named by their opaque handles. The rules
// above them (the message boxes' defaults and owners, the control list, the
// dialog's own one-line members, centring) are written once in framework/;
// framework/qt/ and framework/win32/ hold only the calls. Internal to the
// framework.

#include "framework/geometry.h"

struct MessageBoxCall;
struct WindowHandle;
class CDialog;

namespace backend {

// ---- Message boxes (message_box.cpp) ----

// Shows a real box of call.type over the window `over`, captioned and
// worded as the call says; returns the answer (IDOK, IDCANCEL, IDYES, IDNO).
int ShowBox(const MessageBoxCall& call, WindowHandle* over);
// The window a box of `main` belongs over: the last active pop-up of the
// main window (a dialog or a box over it), else `main` itself.
WindowHandle* LastActivePopup(WindowHandle* main);
// The framework dialog whose window `w` is, or nullptr.
CDialog* DialogOf(WindowHandle* w);

// ---- The control list and the dialog (control_list.cpp, dialog.cpp) ----

// The window `w` belongs to: its parent, or a top-level window's owner;
// nullptr for none.
WindowHandle* ParentOf(WindowHandle* w);
// The window holding the keyboard focus, or nullptr.
WindowHandle* FocusWindow();
// Whether Tab can move to the control `w`: enabled and not hidden itself
// (the controls of a dialog not shown yet still count).
bool IsUsableTabStop(WindowHandle* w);

// ---- Centring (centring.cpp) ----
// Rectangles are in screen pixels; a top-level window's is its frame's.

CRect WindowRect(WindowHandle* w);
// The work area (the screen less panels and task bars) of the monitor
// nearest to the window `w`.
CRect WorkAreaNear(WindowHandle* w);
// Puts the top-level window's frame with its top-left corner at (x, y).
void MoveWindowTo(WindowHandle* w, int x, int y);

}  // namespace backend
