// Message boxes over QMessageBox: icon and button texts in the program's
// language, Ctrl+C copying the whole box, and the modal window a box of the
// main window belongs over.

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>

#include "framework/backend.h"
#include "framework/message_box.h"
#include "framework/qt/codepage_qt.h"
#include "framework/qt/dialog_impl.h"
#include "framework/qt/qt_backend.h"
#include "framework/resources.h"

namespace {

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

int backend::ShowBox(const MessageBoxCall& call, WindowHandle* over) {
  CopyableMessageBox box(FromHandle(over));
  box.setWindowTitle(QString::fromStdString(call.caption));
  box.setText(QString::fromStdString(call.text));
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

WindowHandle* backend::LastActivePopup(WindowHandle* main) {
  // A modal window of the main window's own: a dialog or another box over it.
  QWidget* modal = QApplication::activeModalWidget();
  for (const QWidget* w = modal; w && main; w = w->parentWidget())
    if (w == FromHandle(main)) return ToHandle(modal);
  return main;
}

CDialog* backend::DialogOf(WindowHandle* w) {
  auto* dialog = dynamic_cast<DialogImpl*>(FromHandle(w));
  return dialog ? dialog->Owner() : nullptr;
}
