#pragma once
// Message boxes: the application-wide AfxMessageBox (CDialog::MessageBox is
// the window's own) and the test seam that records boxes instead of showing
// them.

#include <functional>
#include <string>

#include "framework/types.h"

class CWnd;
struct WindowHandle;

// Box owned by the main window's last active pop-up; OK and OK/Cancel boxes
// that name no icon get the exclamation icon, Yes/No boxes the question icon.
// UI thread only; a worker calls it through RunOnUiThread.
int AfxMessageBox(const std::string& text936, unsigned type = MB_OK);

// A box as it would be shown.
struct MessageBoxCall {
  CWnd* owner;
  std::string caption;  // UTF-8
  std::string text;     // UTF-8
  unsigned type;        // buttons and icon actually used (MB_TYPEMASK | MB_ICONMASK bits)
  unsigned icon() const { return type & MB_ICONMASK; }
  unsigned buttons() const { return type & MB_TYPEMASK; }
};

// Test seam: while an observer is set, boxes are reported to it instead of
// shown, and its return value is the box's result. nullptr restores boxes.
void SetMessageBoxObserver(std::function<int(const MessageBoxCall&)> observer);

// A box owned by `owner`, over the window `over`: reported to the observer
// while one is set, else shown. CDialog::MessageBox and AfxMessageBox end here.
int ShowMessageBox(CWnd* owner, WindowHandle* over, const std::string& text936, unsigned type);
