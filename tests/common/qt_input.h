#pragma once
// Test support: the Qt-specific mechanics of window tests, in one place so
// that test bodies speak the framework API. Real key and mouse events on
// the widget behind a CWnd, the focused widget, the modal window on top,
// the clipboard, exposure on the offscreen platform, and the few Qt views
// a test inspects directly.

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTableWidget>
#include <QTest>

#include <functional>
#include <string>

#include "framework/afxwin.h"
#include "framework/qt/dialog_impl.h"
#include "framework/qt/qt_backend.h"

namespace qt_input {

inline QWidget* Widget(const CWnd* wnd) { return QtWidget(wnd); }

// Where a user's keys land: the focused widget of the application, or w.
inline QWidget* KeyTarget(const CWnd* w = nullptr) {
  QWidget* focus = QApplication::focusWidget();
  return focus ? focus : QtWidget(w);
}

inline void Key(const CWnd* w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QTest::keyClick(QtWidget(w), key, mods);
}
inline void Key(const CWnd* w, char c) { QTest::keyClick(QtWidget(w), c); }
inline void Type(const CWnd* w, const char* text) { QTest::keyClicks(QtWidget(w), text); }
// A key to whatever has the focus (w when nothing has).
inline void KeyToFocus(Qt::Key key, const CWnd* w = nullptr) { QTest::keyClick(KeyTarget(w), key); }
inline void KeyToFocus(char c, const CWnd* w = nullptr) { QTest::keyClick(KeyTarget(w), c); }

inline void Click(const CWnd* button) { QTest::mouseClick(QtWidget(button), Qt::LeftButton); }

inline QTableWidget* Table(const CListCtrl* list) { return static_cast<QTableWidget*>(QtWidget(list)); }
inline void ClickRow(const CListCtrl* list, int row) {
  QTableWidget* table = Table(list);
  QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(table->model()->index(row, 0)).center());
}
// A click below the last row, where there is no row.
inline void ClickEmptySpace(const CListCtrl* list) {
  QTableWidget* table = Table(list);
  QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, QPoint(5, table->viewport()->height() - 5));
}

// Pastes text with Ctrl+V into w.
inline void Paste(const CWnd* w, const char* text) {
  QApplication::clipboard()->setText(QString::fromUtf8(text));
  QTest::keyClick(QtWidget(w), Qt::Key_V, Qt::ControlModifier);
}

// An edit's selected text (UTF-8), and text put in at its cursor as if typed at once.
inline std::string SelectedText(const CWnd* edit) {
  return static_cast<QLineEdit*>(QtWidget(edit))->selectedText().toStdString();
}
inline void Insert(const CWnd* edit, const char* utf8) {
  static_cast<QLineEdit*>(QtWidget(edit))->insert(QString::fromUtf8(utf8));
}

inline bool WaitExposed(const CWnd* w) { return QTest::qWaitForWindowExposed(QtWidget(w)); }
inline bool WaitActive(const CWnd* w) { return QTest::qWaitForWindowActive(QtWidget(w)); }

// Counts the clicks of a button whose notification no longer reaches its
// dialog: a test of the key that presses it, with the handler cut off.
class ClickCounter {
 public:
  ClickCounter(CDialog* dlg, CWnd* button) {
    auto* push = static_cast<QPushButton*>(QtWidget(button));
    QObject::disconnect(push, &QPushButton::clicked, QtDialog(dlg), nullptr);
    QObject::connect(push, &QPushButton::clicked, [this] { ++m_clicks; });
  }
  int count() const { return m_clicks; }

 private:
  int m_clicks = 0;
};

// Runs fn whenever an edit's text changes, as its EN_CHANGE would be raised.
inline void OnTextChanged(CWnd* edit, std::function<void()> fn) {
  QObject::connect(static_cast<QLineEdit*>(QtWidget(edit)), &QLineEdit::textChanged, std::move(fn));
}

// Runs fn once the next modal window is up (a box or a dialog), after `ms`.
inline void WhenModalShows(std::function<void(QWidget*)> fn, int ms = 0) {
  QTimer::singleShot(ms, [fn = std::move(fn)] {
    if (QWidget* modal = QApplication::activeModalWidget()) fn(modal);
  });
}

// The running program's file name without extension, as Qt sees it.
inline std::string ProgramStem() {
  return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName().toStdString();
}

// The CWnd of a dialog's control widget w (labels and group boxes too).
inline CWnd* ControlOf(const CDialog* dlg, const QWidget* w) {
  return static_cast<DialogImpl*>(QtDialog(dlg))->ControlOf(w);
}

// The framework dialog that is the active modal window, or nullptr.
inline CDialog* ActiveDialog() {
  auto* impl = dynamic_cast<DialogImpl*>(QApplication::activeModalWidget());
  return impl ? impl->Owner() : nullptr;
}

}  // namespace qt_input
