// CWnd and CEdit over the widget behind the handle: enabling, showing,
// focus, and window texts as code page 936 bytes, whatever kind of widget
// holds them; and the widget primitives of the framework's control list.

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>

#include "framework/backend.h"
#include "framework/qt/codepage_qt.h"
#include "framework/qt/qt_backend.h"
#include "framework/qt/widgets.h"
#include "framework/wnd.h"

QWidget* QtWidget(const CWnd* wnd) { return wnd ? FromHandle(wnd->GetSafeHwnd()) : nullptr; }

// A dialog's parent widget is its owner; an owner is always a window, as on Windows.
WindowHandle* backend::ParentOf(WindowHandle* w) {
  QWidget* parent = FromHandle(w)->parentWidget();
  return ToHandle(parent && FromHandle(w)->isWindow() ? parent->window() : parent);
}

WindowHandle* backend::FocusWindow() { return ToHandle(QApplication::focusWidget()); }

bool backend::IsUsableTabStop(WindowHandle* w) { return FromHandle(w)->isEnabled() && !FromHandle(w)->isHidden(); }

bool CWnd::EnableWindow(bool enable) {
  QWidget* w = QtWidget(this);
  const bool wasDisabled = !w->isEnabled();
  w->setEnabled(enable);
  return wasDisabled;
}

bool CWnd::IsWindowEnabled() const { return QtWidget(this)->isEnabled(); }

bool CWnd::IsWindowVisible() const { return QtWidget(this)->isVisible(); }

void CWnd::ShowWindow(int nCmdShow) {
  QWidget* w = QtWidget(this);
  switch (nCmdShow) {
    case SW_HIDE: w->hide(); break;
    case SW_MINIMIZE: w->showMinimized(); break;
    case SW_RESTORE: w->showNormal(); break;
    default:
      w->show();
      // Under an X server without a window manager nothing else activates it.
      if (w->isWindow()) w->activateWindow();
      break;
  }
}

bool CWnd::IsIconic() const { return QtWidget(this)->isMinimized(); }

void CWnd::SetFocus() { QtWidget(this)->setFocus(Qt::OtherFocusReason); }

void CWnd::Invalidate() { QtWidget(this)->update(); }

void CWnd::SetRedraw(bool redraw) { QtWidget(this)->setUpdatesEnabled(redraw); }

CRect CWnd::GetClientRect() const {
  const QWidget* w = QtWidget(this);
  return {0, 0, w->width(), w->height()};
}

std::string CWnd::GetWindowText() const {
  const QWidget* w = QtWidget(this);
  if (auto* edit = qobject_cast<const QLineEdit*>(w)) return ToCp936(edit->text());
  if (auto* button = qobject_cast<const QAbstractButton*>(w)) return ToCp936(button->text());
  if (auto* label = qobject_cast<const QLabel*>(w)) return ToCp936(label->text());
  if (auto* group = qobject_cast<const QGroupBox*>(w)) return ToCp936(group->title());
  if (auto* combo = qobject_cast<const QComboBox*>(w)) return ToCp936(combo->currentText());
  return ToCp936(w->windowTitle());
}

void CWnd::SetWindowText(const std::string& text936) {
  QWidget* w = QtWidget(this);
  QString text = FromCp936(text936);
  if (auto* edit = qobject_cast<QLineEdit*>(w)) {
    if (edit->property(kUpperCaseProperty).toBool()) text = text.toUpper();
    edit->setText(text);
  } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
    button->setText(text);
  } else if (auto* label = qobject_cast<QLabel*>(w)) {
    label->setText(text);
  } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
    group->setTitle(text);
  } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
    // A drop-down list shows only its items: setting a text selects the item.
    if (combo->isEditable()) combo->setEditText(text);
    else combo->setCurrentIndex(combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
  } else {
    w->setWindowTitle(text);
  }
}

void CWnd::SetToolTip(const std::string& text936) { QtWidget(this)->setToolTip(FromCp936(text936)); }

std::string CWnd::GetToolTip() const { return ToCp936(QtWidget(this)->toolTip()); }

void CEdit::SetSel(int start, int end) {
  auto* edit = qobject_cast<QLineEdit*>(QtWidget(this));
  if (!edit) return;
  const int length = static_cast<int>(edit->text().size());
  start = std::clamp(start, 0, length);
  end = end < 0 ? length : std::clamp(end, start, length);
  edit->setSelection(start, end - start);
}
