// Message boxes over QMessageBox: caption, icon and button texts in the
// program's language, Ctrl+C copying the whole box, AfxMessageBox's owner,
// and the observer that tests put in place of real boxes.

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>

#include "framework/app.h"
#include "framework/dialog.h"
#include "framework/message_box.h"
#include "framework/qt/codepage_qt.h"
#include "framework/qt/dialog_impl.h"
#include "framework/qt/qt_backend.h"
#include "framework/resources.h"
#include "framework/wnd.h"

namespace {

std::function<int(const MessageBoxCall&)> g_boxObserver;

// A button's text as shown: "是(&Y)" reads "是(Y)", "&&" reads "&".
QString ShownButtonText(const QString& text) {
  QString shown;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == u'&' && i + 1 < text.size()) ++i;
    shown += text[i];
  }
  return shown;
}

// Ctrl+C copies the whole box, as every message box on the original platform
// does (Qt's own copy exists on Windows only): caption, text and the buttons
// from left to right, between lines of 27 dashes. Lines end in "\n", not that
// platform's "\r\n": X clipboard readers (editors, terminals) expect plain
// newlines and show a stray "\r" as "^M".
class CopyableMessageBox : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->matches(QKeySequence::Copy)) {
      CopyWholeBox();
      return;
    }
    QMessageBox::keyPressEvent(event);
  }

 private:
  void CopyWholeBox() const {
    const QString dashes = QString(27, u'-') + u'\n';
    QString copy = dashes + windowTitle() + u'\n' + dashes + text() + u'\n' + dashes;
    QList<QAbstractButton*> shown = buttons();
    std::stable_sort(shown.begin(), shown.end(), [this](const QAbstractButton* a, const QAbstractButton* b) {
      return a->mapTo(this, QPoint()).x() < b->mapTo(this, QPoint()).x();
    });
    for (const QAbstractButton* button : shown) copy += ShownButtonText(button->text()) + QStringLiteral("   ");
    copy += u'\n' + dashes;

    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(copy, QClipboard::Clipboard);
    if (clipboard->supportsSelection()) clipboard->setText(copy, QClipboard::Selection);
  }
};

}  // namespace

// Shared by CDialog::MessageBox and AfxMessageBox.
int ShowMessageBox(CWnd* owner, const std::string& text936, unsigned type, QWidget* parent) {
  const QString text = FromCp936(text936);
  const MessageBoxCall call{owner, AfxGetAppName(), text.toStdString(), type};
  if (g_boxObserver) return g_boxObserver(call);

  CopyableMessageBox box(parent ? parent : QtWidget(owner));
  box.setWindowTitle(QString::fromStdString(call.caption));
  box.setText(text);
  switch (call.icon()) {
    case MB_ICONHAND: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
  }
  // Button texts as the program's own language writes them.
  const AppResources& texts = AfxResources();
  switch (call.buttons()) {
    case MB_OKCANCEL:
      box.addButton(FromCp936(texts.okButton), QMessageBox::AcceptRole);
      box.setEscapeButton(box.addButton(FromCp936(texts.cancelButton), QMessageBox::RejectRole));
      break;
    case MB_YESNO:
      box.addButton(FromCp936(texts.yesButton), QMessageBox::YesRole);
      box.addButton(FromCp936(texts.noButton), QMessageBox::NoRole);
      break;
    default:
      box.setEscapeButton(box.addButton(FromCp936(texts.okButton), QMessageBox::AcceptRole));
      break;
  }
  box.exec();
  switch (box.buttonRole(box.clickedButton())) {
    case QMessageBox::RejectRole: return IDCANCEL;
    case QMessageBox::YesRole: return IDYES;
    case QMessageBox::NoRole: return IDNO;
    default: return IDOK;
  }
}

int AfxMessageBox(const std::string& text936, unsigned type) {
  if ((type & MB_ICONMASK) == 0) {
    type |= (type & MB_TYPEMASK) == MB_YESNO ? MB_ICONQUESTION : MB_ICONEXCLAMATION;
  }
  CWnd* main = AfxGetApp() ? AfxGetApp()->m_pMainWnd : nullptr;
  CWnd* owner = main;
  QWidget* parent = QtWidget(main);
  // The main window's last active pop-up: a modal window of its own over it,
  // a dialog or another box (which the record can only name by its owner).
  if (QWidget* modal = QApplication::activeModalWidget(); modal && main) {
    for (const QWidget* w = modal; w; w = w->parentWidget()) {
      if (w == QtWidget(main)) {
        parent = modal;
        if (auto* dialog = dynamic_cast<DialogImpl*>(modal)) owner = dialog->Owner();
        break;
      }
    }
  }
  return ShowMessageBox(owner, text936, type, parent);
}

void SetMessageBoxObserver(std::function<int(const MessageBoxCall&)> observer) {
  g_boxObserver = std::move(observer);
}
