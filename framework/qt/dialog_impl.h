#pragma once
// DialogImpl: the QDialog behind a CDialog. It builds the template's
// controls at their dialog-unit rectangles, raises their notifications to
// CDialog::OnCommand, routes every way of closing to CDialog::EndDialog,
// offers the system-menu items in the client area's context menu (Linux
// window managers give a program no title-bar menu to extend), calls
// CDialog::OnPaint while minimised, and grows the window from its centre
// for AnimateWindow.

#include <utility>
#include <vector>

#include <QDialog>
#include <QIcon>
#include <QString>

#include "framework/dialog_template.h"

class CDialog;
class CWnd;

class DialogImpl : public QDialog {
  Q_OBJECT
 public:
  DialogImpl(CDialog* owner, const tpl::DialogTemplate& tmpl, QWidget* parent);

  CDialog* Owner() const { return m_owner; }

  // The controls of the template, made once, in template order.
  void CreateControls();

  void AddSystemMenuItem(unsigned id, const QString& text);
  void SetIconImages(const QIcon& icon);
  void Reveal(int ms);
  // Ends the modal loop (or hides the window) with result r.
  void Finish(int r) { QDialog::done(r); }

  void reject() override;
  void accept() override;
  void done(int r) override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  QWidget* CreateWidget(const tpl::ControlTemplate& ctl);
  // Raises the control's notifications to the dialog, by its kind.
  void ConnectNotifications(const tpl::ControlTemplate& ctl, QWidget* w);

  CDialog* m_owner;
  const tpl::DialogTemplate& m_template;
  std::vector<std::pair<unsigned, QString>> m_systemMenu;
};
