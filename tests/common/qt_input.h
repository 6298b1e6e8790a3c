#pragma once
// Test support for the tests only the Linux build has (tests/dialog_linux/,
// tests/net/): the Qt widgets behind a CWnd, and a hook on Qt's next modal
// widget. A user's input and everything the backends share go through
// tests/common/ui_input.h, whose Qt implementation builds on these.

#include <QApplication>
#include <QTableWidget>
#include <QTimer>

#include <functional>

#include "framework/afxwin.h"
#include "framework/qt/qt_backend.h"

namespace qt_input {

inline QWidget* Widget(const CWnd* wnd) { return QtWidget(wnd); }
inline QTableWidget* Table(const CListCtrl* list) { return static_cast<QTableWidget*>(QtWidget(list)); }

// Runs fn once the next modal widget is up (a box or a dialog), after `ms`.
inline void WhenModalShows(std::function<void(QWidget*)> fn, int ms = 0) {
  QTimer::singleShot(ms, [fn = std::move(fn)] {
    if (QWidget* modal = QApplication::activeModalWidget()) fn(modal);
  });
}

}  // namespace qt_input
