// What only the Linux build shows: the Qt widgets behind the window and the
// Linux platform's texts. The same window's behaviour is checked on both
// backends in tests/dialog/; these look at Qt's own views (window flags,
// widget styles, the context menu that stands in for the system menu, the
// grabbed picture of the minimised window, the resolved dialog font), at
// what the system does itself on Windows and the Qt backend does here
// (Ctrl+C on a box, the box's Chinese button label, where a sorted box
// puts an equal text), and at the Probe tooltip of the Linux sweep engines. tests/windows/
// checks the Win32 side of the same (classes, styles, system menu, icons).
// No test here presses Wake or Probe.

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>

#include "app/about_dlg.h"
#include "app/probe_state.h"
#include "framework/qt/qt_backend.h"
#include "framework/resources.h"
#include "platform/arp.h"
#include "res/resource.h"
#include "res/strings936.h"
#include "tests/common/qt_input.h"
#include "tests/common/ui_input.h"
#include "tests/dialog/main_window_fixture.h"

namespace {

QWidget* Window(const CWnd* w) { return qt_input::Widget(w); }

TEST_F(MainWindowTest, QtWindowIsFixedSizeWithMinimiseOnly) {
  const QWidget* window = Window(m_dlg.get());
  EXPECT_EQ(window->minimumSize(), window->maximumSize());
  EXPECT_TRUE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
}

TEST_F(MainWindowTest, QtWidgetsCarryTheTemplateStyles) {
  for (int id : {IDC_DESCRIPTION, IDC_MAC, IDC_TYPE, IDC_MASK})
    EXPECT_TRUE(qobject_cast<QLineEdit*>(Window(m_dlg->GetDlgItem(id)))->isReadOnly()) << id;
  EXPECT_FALSE(qobject_cast<QLineEdit*>(Window(MacField(1)))->isReadOnly());
  EXPECT_TRUE(qobject_cast<QPushButton*>(Window(m_dlg->GetDlgItem(IDC_WAKE)))->isDefault());
  EXPECT_FALSE(Window(m_dlg->GetDlgItem(IDCANCEL))->focusPolicy() & Qt::TabFocus);

  const QTableWidget* list = qt_input::Table(m_dlg->HostList());
  EXPECT_EQ(list->selectionMode(), QAbstractItemView::SingleSelection);
  EXPECT_EQ(list->selectionBehavior(), QAbstractItemView::SelectRows);
  EXPECT_TRUE(list->showGrid());
  EXPECT_FALSE(list->verticalHeader()->isVisible());
  EXPECT_EQ(list->editTriggers(), QAbstractItemView::NoEditTriggers);
  EXPECT_FALSE(list->isSortingEnabled());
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
          if (auto* about = dynamic_cast<CAboutDlg*>(ui_input::ActiveDialog())) {
            aboutCaption = Utf8(about->GetWindowText());
            QTest::keyClick(modal, Qt::Key_Escape);
          }
        },
        50);
    QTest::keyClick(menu, Qt::Key_A);  // the item's mnemonic
  });
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(300, 300), Window(m_dlg.get())->mapToGlobal(QPoint(300, 300)));
  QApplication::sendEvent(Window(m_dlg.get()), &event);
  EXPECT_EQ(item, QString::fromUtf8("关于 Tolvane(&A)..."));
  EXPECT_EQ(aboutCaption, "关于 Marisell1.5");
}
TEST_F(MainWindowTest, MinimisedWindowPaintsItsIconCentred) {
  m_dlg->ShowWindow(SW_MINIMIZE);
  ASSERT_TRUE(m_dlg->IsIconic());
  const QImage image = Window(m_dlg.get())->grab().toImage();
  // The icon's blue tile at the centre of the client area, window colour around it.
  const QPoint centre((image.width() - 32 + 1) / 2 + 4, (image.height() - 32 + 1) / 2 + 16);
  const QColor inside = image.pixelColor(centre);
  EXPECT_GT(inside.blue(), inside.red() + 60) << inside.name().toStdString();
  EXPECT_EQ(image.pixelColor(10, 10), Window(m_dlg.get())->palette().window().color());
  m_dlg->ShowWindow(SW_RESTORE);
}

TEST_F(MainWindowTest, CtrlCCopiesTheWholeRealBox) {
  const QString dashes = QString(27, u'-') + u'\n';
  const QString caption = QString::fromStdString(AfxGetAppName());
  auto framed = [&](const char* text, const char* buttons) {
    return dashes + caption + u'\n' + dashes + QString::fromUtf8(text) + u'\n' + dashes +
           QString::fromUtf8(buttons) + u'\n' + dashes;
  };
  const struct {
    const char* name;
    std::function<void()> open;
    QString copy;  // empty: check the Yes/No buttons only
  } cases[] = {
      {"busy box of Clear list during a sweep",
       [this] {
         app::g_nProbeIdle = 0;
         ui_input::Click(m_dlg->GetDlgItem(IDC_CLEAR_LIST));
         app::g_nProbeIdle = 1;
       },
       framed("正在探测......\n请等待结束", "确定   ")},
      {"end of a sweep", [] { AfxMessageBox(res::str::kProbeDoneMessage, MB_OK); }, framed("探测完毕", "确定   ")},
      {"Yes/No box", [] { AfxMessageBox(res::str::kProbeDoneMessage, MB_YESNO); }, QString()},
  };
  for (const auto& c : cases) {
    QApplication::clipboard()->clear();
    QString copied;
    bool sawBox = false;
    qt_input::WhenModalShows([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      if (!box) return;
      sawBox = true;
      // Where a user's key lands: the box's focused button, which passes it on.
      QWidget* target = box->isAncestorOf(QApplication::focusWidget()) ? QApplication::focusWidget() : box;
      QTest::keyClick(target, Qt::Key_C, Qt::ControlModifier);
      copied = QApplication::clipboard()->text();
      box->buttons().value(0)->click();
    });
    c.open();
    ASSERT_TRUE(sawBox) << c.name;
    if (!c.copy.isEmpty()) {
      EXPECT_EQ(copied.toStdString(), c.copy.toStdString()) << c.name;
    } else {
      EXPECT_TRUE(copied.startsWith(dashes + caption + u'\n' + dashes)) << copied.toStdString();
      // The buttons as shown, mnemonic markers gone.
      EXPECT_TRUE(copied.contains(QString::fromUtf8("是(Y)   "))) << copied.toStdString();
      EXPECT_TRUE(copied.contains(QString::fromUtf8("否(N)   "))) << copied.toStdString();
      EXPECT_TRUE(copied.endsWith(u'\n' + dashes)) << copied.toStdString();
    }
  }
}

TEST(DialogFontTest, ResolvesToCjkFontWithExpectedBaseUnits) {
  const QFont font = DialogFont(*AfxFindDialogTemplate(IDD_TOLVANE_DIALOG));
  const QFontInfo info(font);
  // A missing CJK font would render boxes and fail nothing else.
  EXPECT_TRUE(info.family().contains("UMing") || info.family().contains("SimSun")) << info.family().toStdString();
  const QFontMetrics fm(font);
  for (const char* text : {"唤醒", "网络探测", "关于 Marisell1.5"})
    for (QChar c : QString::fromUtf8(text)) EXPECT_TRUE(fm.inFont(c)) << text;
  const BaseUnits bu = DialogBaseUnits(font);
  EXPECT_EQ(bu.x, 6);
  EXPECT_EQ(bu.y, 12);
}

TEST(ProbeEngineTest, ProbeTooltipExplainsTheSlowerSweepAndHowToEnableTheFastOne) {
  // The engine is the one the window's system names, whatever this process
  // opened at start.
  testing_support::FakeSystem system;
  const std::string advice =
      "启用快速探测：sudo setcap cap_net_raw+ep " + QCoreApplication::applicationFilePath().toStdString();
  const struct {
    platform::ArpEngine engine;
    const char* reason;
    std::string tip;  // UTF-8
  } cases[] = {
      {platform::ArpEngine::kKernelNeighbour, "socket(AF_PACKET): Operation not permitted",
       "探测方式：内核邻居解析（较慢）\n原因：socket(AF_PACKET): Operation not permitted\n" + advice},
      {platform::ArpEngine::kKernelNeighbour, "", "探测方式：内核邻居解析（较慢）\n" + advice},
      {platform::ArpEngine::kRawSocket, "", "探测方式：原始套接字（快速）"},
  };
  for (const auto& c : cases) {
    system.engine = c.engine;
    CTolvaneDlg dlg(system, {.revealAnimated = false, .arpFallbackReason = c.reason});
    ASSERT_TRUE(dlg.Create());
    EXPECT_EQ(Utf8(dlg.GetDlgItem(IDC_PROBE)->GetToolTip()), c.tip) << c.reason;
  }
}

TEST_F(MainWindowTest, QtBoxLabelsItsButtonInChinese) {
  QString button;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    button = box->buttons().value(0) ? box->buttons().value(0)->text() : QString();
    box->buttons().value(0)->click();
  });
  m_dlg->MessageBox(res::str::kBadAddressMessage, MB_OK | MB_ICONWARNING);
  EXPECT_EQ(button, QString::fromUtf8("确定"));
}

TEST_F(MainWindowTest, QtSortedComboBoxPutsAnEqualTextAfterTheOthers) {
  CComboBox* box = m_dlg->m_addressBox;
  box->ResetContent();
  for (const char* text : {"eth1", "Bridge0", "ETH0", "wlan0"}) box->AddString(text);
  EXPECT_EQ(box->AddString("eth1"), 3);
  EXPECT_EQ(box->GetCount(), 5);
}

}  // namespace
