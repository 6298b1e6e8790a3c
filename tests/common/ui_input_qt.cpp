// ui_input.h over Qt: QTest key and mouse events on the widget behind a
// CWnd, the application's focus and active modal widget, the clipboard, and
// the few Qt views a test reads.

#include "tests/common/ui_input.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "framework/qt/dialog_impl.h"
#include "framework/qt/qt_backend.h"
#include "tests/common/qt_input.h"

namespace ui_input {
namespace {

Qt::Key QtKey(int vk) {
  switch (vk) {
    case VK_BACK: return Qt::Key_Backspace;
    case VK_TAB: return Qt::Key_Tab;
    case VK_RETURN: return Qt::Key_Return;
    case VK_ESCAPE: return Qt::Key_Escape;
    case VK_END: return Qt::Key_End;
    case VK_HOME: return Qt::Key_Home;
    case VK_UP: return Qt::Key_Up;
    case VK_DOWN: return Qt::Key_Down;
    default: return static_cast<Qt::Key>(vk);  // letters and digits share their codes
  }
}

Qt::KeyboardModifiers QtModifiers(Modifier mod) {
  return mod == Modifier::kControl ? Qt::ControlModifier : Qt::NoModifier;
}

// The framework window a widget is, or nullptr.
CWnd* FrameworkWindow(QWidget* w) {
  auto* impl = dynamic_cast<DialogImpl*>(w);
  return impl ? impl->Owner() : nullptr;
}

}  // namespace

void Key(CWnd* w, int vk, Modifier mod) { QTest::keyClick(QtWidget(w), QtKey(vk), QtModifiers(mod)); }

void KeyToFocus(int vk, CWnd* w) {
  // A modal window takes the keys, whether or not the platform has moved the
  // focus into it yet.
  QWidget* target = QApplication::focusWidget();
  QWidget* modal = QApplication::activeModalWidget();
  if (modal && !(target && modal->isAncestorOf(target))) target = modal->focusWidget() ? modal->focusWidget() : modal;
  QTest::keyClick(target ? target : QtWidget(w), QtKey(vk));
}

void Type(CWnd* w, const char* text) { QTest::keyClicks(QtWidget(w), text); }

void Paste(CWnd* w, const char* utf8) {
  QApplication::clipboard()->setText(QString::fromUtf8(utf8));
  QTest::keyClick(QtWidget(w), Qt::Key_V, Qt::ControlModifier);
}

void Insert(CWnd* edit, const char* utf8) { static_cast<QLineEdit*>(QtWidget(edit))->insert(QString::fromUtf8(utf8)); }

void Click(CWnd* button) { QTest::mouseClick(QtWidget(button), Qt::LeftButton); }

void ClickRow(CListCtrl* list, int row, int column) {
  QTableWidget* table = qt_input::Table(list);
  QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                    table->visualRect(table->model()->index(row, column)).center());
}

void ClickEmptySpace(CListCtrl* list) {
  QTableWidget* table = qt_input::Table(list);
  QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, QPoint(5, table->viewport()->height() - 5));
}

void ProcessEvents() { QCoreApplication::processEvents(); }

bool WaitUntil(const std::function<bool()>& done, int ms) { return QTest::qWaitFor(done, ms); }

bool WaitShown(CWnd* w) { return QTest::qWaitForWindowExposed(QtWidget(w)); }

bool WaitActive(CWnd* w) { return QTest::qWaitForWindowActive(QtWidget(w)); }

void WhenModalShows(std::function<void()> fn) {
  // Qt's modal loops run timers: the first pass of the loop finds the window
  // up (a main window shown before its loop starts is not Qt-modal).
  QTimer::singleShot(0, std::move(fn));
}

CDialog* ActiveDialog() {
  auto* impl = dynamic_cast<DialogImpl*>(QApplication::activeModalWidget());
  return impl ? impl->Owner() : nullptr;
}

CWnd* ModalOwner() {
  const QWidget* modal = QApplication::activeModalWidget();
  return modal ? FrameworkWindow(modal->parentWidget()) : nullptr;
}

void OpenModal(CDialog* dlg) { QtDialog(dlg)->open(); }

ShownBox ActiveBox() {
  ShownBox shown;
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  if (!box) return shown;
  shown.found = true;
  shown.caption = box->windowTitle().toStdString();
  shown.text = box->text().toStdString();
  switch (box->icon()) {
    case QMessageBox::Critical: shown.icon = MB_ICONERROR; break;
    case QMessageBox::Question: shown.icon = MB_ICONQUESTION; break;
    case QMessageBox::Warning: shown.icon = MB_ICONWARNING; break;
    case QMessageBox::Information: shown.icon = MB_ICONINFORMATION; break;
    default: shown.icon = 0; break;
  }
  for (QAbstractButton* button : box->buttons()) shown.buttons.push_back(button->text().toStdString());
  shown.owner = FrameworkWindow(box->parentWidget());
  return shown;
}

CRect ScreenRect(const CWnd* w) {
  const QRect r = QtWidget(w)->frameGeometry();
  return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

CRect ChildRect(const CWnd* w) {
  const QRect r = QtWidget(w)->geometry();
  return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

int ChildCount(const CDialog* dlg) {
  return static_cast<int>(QtWidget(dlg)->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).size());
}

std::string SelectedText(const CWnd* edit) {
  return static_cast<QLineEdit*>(QtWidget(edit))->selectedText().toStdString();
}

int ColumnCount(const CListCtrl* list) { return qt_input::Table(list)->columnCount(); }

std::string ColumnHeading(const CListCtrl* list, int col) {
  const QTableWidgetItem* item = qt_input::Table(list)->horizontalHeaderItem(col);
  return item ? item->text().toStdString() : std::string();
}

}  // namespace ui_input
