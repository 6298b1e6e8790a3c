// The About box and the window's system-menu events: the About command
// opening it modally and centred over the main window, the context-menu
// stand-in for the system menu, the minimised window's icon, and the About
// box's own keys.

#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <algorithm>
#include <vector>

#include "app/about_dlg.h"
#include "res/resource.h"
#include "tests/dialog/main_window_fixture.h"

namespace {

TEST_F(MainWindowTest, AboutCommandOpensAboutBoxModally) {
  std::string caption;
  bool mainBlocked = false;
  QPoint centreOffset(-1000, -1000);
  std::vector<std::string> texts;
  bool contactDisabled = false;
  qt_input::WhenModalShows([&](QWidget* modal) {
    auto* about = dynamic_cast<CAboutDlg*>(qt_input::ActiveDialog());
    if (!about) return;
    caption = Utf8(about->GetWindowText());
    mainBlocked = modal->isModal() && modal->parentWidget() == Window();
    centreOffset = modal->frameGeometry().center() - Window()->frameGeometry().center();
    for (QLabel* label : modal->findChildren<QLabel*>()) {
      const CWnd* control = qt_input::ControlOf(about, label);
      texts.push_back(Utf8(control->GetWindowText()));
      if (texts.back() == "欢迎反馈") contactDisabled = !control->IsWindowEnabled();
    }
    QTest::keyClick(modal, Qt::Key_Return);
  });
  // The low four bits are the window manager's and do not matter.
  m_dlg->OnSysCommand(IDM_ABOUTBOX | 0x3, 0);
  EXPECT_EQ(caption, "关于 Marisell1.5");
  EXPECT_TRUE(mainBlocked);
  // Centred over its owner, as on Windows (QRect's centre rounds down).
  EXPECT_LE(centreOffset.manhattanLength(), 2) << centreOffset.x() << "," << centreOffset.y();
  EXPECT_TRUE(contactDisabled);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Tolvane 1.5 版"), texts.end());
  EXPECT_TRUE(m_dlg->IsWindowVisible());
}

TEST_F(MainWindowTest, ContextMenuAboutItemOpensAboutBox) {
  QString item;
  std::string aboutCaption;
  QTimer::singleShot(50, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu || menu->actions().isEmpty()) return;
    item = menu->actions().value(0)->text();
    qt_input::WhenModalShows(
        [&](QWidget* modal) {
          if (auto* about = dynamic_cast<CAboutDlg*>(qt_input::ActiveDialog())) {
            aboutCaption = Utf8(about->GetWindowText());
            QTest::keyClick(modal, Qt::Key_Escape);
          }
        },
        50);
    QTest::keyClick(menu, Qt::Key_A);  // the item's mnemonic
  });
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(300, 300), Window()->mapToGlobal(QPoint(300, 300)));
  QApplication::sendEvent(Window(), &event);
  EXPECT_EQ(item, QString::fromUtf8("关于 Tolvane(&A)..."));
  EXPECT_EQ(aboutCaption, "关于 Marisell1.5");
}

TEST_F(MainWindowTest, MinimisedWindowPaintsItsIconCentred) {
  m_dlg->ShowWindow(SW_MINIMIZE);
  ASSERT_TRUE(m_dlg->IsIconic());
  const QImage image = Window()->grab().toImage();
  // The icon's blue tile at the centre of the client area, window colour around it.
  const QPoint centre((image.width() - 32 + 1) / 2 + 4, (image.height() - 32 + 1) / 2 + 16);
  const QColor inside = image.pixelColor(centre);
  EXPECT_GT(inside.blue(), inside.red() + 60) << inside.name().toStdString();
  EXPECT_EQ(image.pixelColor(10, 10), Window()->palette().window().color());
  m_dlg->ShowWindow(SW_RESTORE);
}

TEST(AboutBoxTest, EnterAndEscapeBothClose) {
  for (auto [key, result] : {std::pair{Qt::Key_Return, IDOK}, std::pair{Qt::Key_Escape, IDCANCEL}}) {
    CAboutDlg about;
    QTimer::singleShot(0, [&about, key = key] { qt_input::Key(&about, key); });
    EXPECT_EQ(about.DoModal(), result);
  }
}

}  // namespace
