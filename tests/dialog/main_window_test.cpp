// The application shell on the offscreen platform: the main window built from
// template 102 (geometry, styles, columns, tab order, keys), the data exchange
// and its lock-out, message boxes (caption, icon, owner, Ctrl+C), the About
// box, the Probe button's tooltip, the UI-thread hand-off for workers, and the
// dialog font.
// No test here presses Probe, and Wake is only clicked with its handler cut off.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QFontInfo>
#include <QHeaderView>
#include <QMessageBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QContextMenuEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "app/about_dlg.h"
#include "app/codepage.h"
#include "app/tolvane_dlg.h"
#include "discovery/probe_state.h"
#include "discovery/probe_thread.h"
#include "platform/arp.h"
#include "res/resource.h"
#include "tests/common/dialog_harness.h"

namespace {

using namespace std::chrono_literals;

std::string U8(const char* utf8) { return ToCp936(QString::fromUtf8(utf8)); }

// Boxes are real unless a test asks to observe them.
class MainWindowTest : public ::testing::Test, protected testing_support::DialogHarness {
 protected:
  void SetUp() override {
    CTolvaneDlg::SetRevealAnimated(false);
    ASSERT_TRUE(OpenWindow());
  }
  void TearDown() override { CloseWindow(); }
  QLineEdit* MacField(int k) const { return qobject_cast<QLineEdit*>(m_dlg->GetDlgItem(IDC_MAC1 + k - 1)); }
};

TEST_F(MainWindowTest, WindowMatchesTemplate102) {
  EXPECT_EQ(m_dlg->windowTitle(), QString::fromUtf8("Marisell"));
  EXPECT_EQ(m_dlg->size(), QSize(659, 453));
  EXPECT_EQ(m_dlg->minimumSize(), m_dlg->maximumSize());
  EXPECT_TRUE(m_dlg->windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(m_dlg->windowFlags() & Qt::WindowMaximizeButtonHint);

  const res::DialogTemplate& tmpl = m_dlg->Template();
  ASSERT_EQ(tmpl.controls.size(), 35u);
  const BaseUnits bu = m_dlg->DialogUnits();
  for (const res::ControlTemplate& ctl : tmpl.controls)
    if (ctl.id != IDC_STATIC) {
      EXPECT_NE(m_dlg->GetDlgItem(ctl.id), nullptr) << ctl.id;
    }
  ASSERT_EQ(m_dlg->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).size(), 35);

  // Every direct child sits at its template rectangle (combo boxes keep their
  // closed height; the template's is the dropped-down list's).
  const auto children = m_dlg->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
  for (size_t i = 0; i < tmpl.controls.size(); ++i) {
    const res::ControlTemplate& ctl = tmpl.controls[i];
    SCOPED_TRACE("control #" + std::to_string(i));
    const QWidget* w = children[static_cast<qsizetype>(i)];
    EXPECT_EQ(w->x(), MulDiv(ctl.x, bu.x, 4));
    EXPECT_EQ(w->y(), MulDiv(ctl.y, bu.y, 8));
    EXPECT_EQ(w->width(), MulDiv(ctl.cx, bu.x, 4));
    if (ctl.kind != res::ControlKind::ComboBox) {
      EXPECT_EQ(w->height(), MulDiv(ctl.cy, bu.y, 8));
    }
    if (ctl.kind == res::ControlKind::Label || ctl.kind == res::ControlKind::Button ||
        ctl.kind == res::ControlKind::GroupBox) {
      EXPECT_EQ(GetWindowText936(w), U8(ctl.text));
    }
  }
  EXPECT_EQ(GetWindowText936(m_dlg->GetDlgItem(IDC_PROBE)), U8("网络探测"));
  EXPECT_EQ(GetWindowText936(m_dlg->GetDlgItem(IDCANCEL)), U8("退出"));
}

TEST_F(MainWindowTest, ControlStyles) {
  for (int id : {IDC_DESCRIPTION, IDC_MAC, IDC_TYPE, IDC_MASK})
    EXPECT_TRUE(qobject_cast<QLineEdit*>(m_dlg->GetDlgItem(id))->isReadOnly()) << id;
  EXPECT_TRUE(qobject_cast<QPushButton*>(m_dlg->GetDlgItem(IDC_WAKE))->isDefault());
  EXPECT_FALSE(m_dlg->GetDlgItem(IDCANCEL)->focusPolicy() & Qt::TabFocus);

  // Upper case however the text arrives, and no short length limit.
  QLineEdit* mac1 = MacField(1);
  EXPECT_FALSE(mac1->isReadOnly());
  mac1->setFocus();
  QTest::keyClicks(mac1, "a1b");
  EXPECT_EQ(mac1->text(), "A1B");
  SetWindowText936(mac1, "cd");
  EXPECT_EQ(mac1->text(), "CD");
  SetWindowText936(mac1, std::string(300, 'f'));
  EXPECT_EQ(mac1->text().size(), 300);

  CListCtrl* list = m_dlg->HostList();
  EXPECT_EQ(list->selectionMode(), QAbstractItemView::SingleSelection);
  EXPECT_EQ(list->selectionBehavior(), QAbstractItemView::SelectRows);
  EXPECT_TRUE(list->showGrid());
  EXPECT_FALSE(list->verticalHeader()->isVisible());
  EXPECT_EQ(list->editTriggers(), QAbstractItemView::NoEditTriggers);
  EXPECT_FALSE(list->isSortingEnabled());
}

TEST_F(MainWindowTest, HostListColumnsAndRowsOnTop) {
  CListCtrl* list = m_dlg->HostList();
  ASSERT_EQ(list->columnCount(), 2);
  EXPECT_EQ(list->horizontalHeaderItem(0)->text(), QString::fromUtf8("IP地址"));
  EXPECT_EQ(list->horizontalHeaderItem(1)->text(), QString::fromUtf8("MAC地址"));
  EXPECT_EQ(list->columnWidth(0), 95);
  EXPECT_EQ(list->columnWidth(1), 115);
  EXPECT_EQ(list->GetItemCount(), 0);

  m_dlg->AddHostRow("198.18.0.1", "00-00-00-00-00-0A");
  m_dlg->AddHostRow("198.18.0.2", "00-00-00-00-00-0B");
  m_dlg->AddHostRow("198.18.0.3", "00-00-00-00-00-0C");
  ASSERT_EQ(list->GetItemCount(), 3);
  const char* expected[][2] = {{"198.18.0.3", "00-00-00-00-00-0C"},
                               {"198.18.0.2", "00-00-00-00-00-0B"},
                               {"198.18.0.1", "00-00-00-00-00-0A"}};
  for (int row = 0; row < 3; ++row) {
    EXPECT_EQ(list->GetItemText(row, 0), expected[row][0]) << row;
    EXPECT_EQ(list->GetItemText(row, 1), expected[row][1]) << row;
  }
  EXPECT_EQ(list->GetItemText(7, 0), "");
  EXPECT_EQ(list->GetNextSelected(), -1);
  list->selectRow(1);
  EXPECT_EQ(list->GetNextSelected(), 1);
  EXPECT_EQ(list->GetNextSelected(1), -1);
  list->DeleteAllItems();
  EXPECT_EQ(list->GetItemCount(), 0);
  EXPECT_EQ(list->columnCount(), 2);
}

TEST_F(MainWindowTest, TabWalksThePartsOrderAndNeverReachesExit) {
  // Enabled whatever adapters this machine has, so the walk is the template's.
  for (const auto& child : m_dlg->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    child->setEnabled(true);
  const std::vector<int> expected = {IDC_ADAPTER, IDC_DESCRIPTION, IDC_MAC, IDC_TYPE, IDC_ADDRESS,
                                     IDC_MASK, IDC_PROBE, IDC_CLEAR_LIST, IDC_SAVE_LIST,
                                     IDC_LOAD_LIST, IDC_MAC1, IDC_MAC2, IDC_MAC3, IDC_MAC4,
                                     IDC_MAC5, IDC_MAC6, IDC_WAKE, IDC_HOST_LIST};
  auto idOf = [this](const QWidget* w) {
    for (int id = IDOK; id <= IDC_MAC6; ++id)
      if (w && m_dlg->GetDlgItem(id) == w) return id;
    return 0;
  };

  // The window starts with the focus on its first tab stop, the host list.
  EXPECT_EQ(idOf(QApplication::focusWidget()), IDC_HOST_LIST);
  std::vector<int> walked;
  for (size_t i = 0; i < expected.size(); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    walked.push_back(idOf(QApplication::focusWidget()));
  }
  EXPECT_EQ(walked, expected);

  std::vector<int> framework;
  QWidget* w = m_dlg->GetDlgItem(IDC_HOST_LIST);
  for (size_t i = 0; i < expected.size(); ++i) {
    w = m_dlg->GetNextDlgTabItem(w);
    framework.push_back(idOf(w));
  }
  EXPECT_EQ(framework, expected);
}

TEST_F(MainWindowTest, EnterInMacFieldClicksWake) {
  auto* wake = qobject_cast<QPushButton*>(m_dlg->GetDlgItem(IDC_WAKE));
  // Cut the handler off: this test checks the key, and sends nothing.
  QObject::disconnect(wake, &QPushButton::clicked, m_dlg.get(), nullptr);
  QSignalSpy clicked(wake, &QPushButton::clicked);
  for (int k : {1, 6}) {
    MacField(k)->setFocus();
    QTest::keyClick(MacField(k), Qt::Key_Return);
  }
  EXPECT_EQ(clicked.count(), 2);
  EXPECT_TRUE(m_dlg->isVisible());
}

TEST_F(MainWindowTest, TransferOutRunsNoChangeHandler) {
  // What a change handler would see: whether notifications are dropped.
  std::vector<bool> lockedAtChange;
  for (int k = 1; k <= 6; ++k)
    QObject::connect(MacField(k), &QLineEdit::textChanged,
                     [&] { lockedAtChange.push_back(m_dlg->NotificationsLocked()); });

  m_dlg->m_strMac1 = "0A";
  m_dlg->m_strMac2 = "1B";
  m_dlg->m_strMac3 = "2C";
  m_dlg->m_strMac4 = "3D";
  m_dlg->m_strMac5 = "4E";
  m_dlg->m_strMac6 = "5F";
  EXPECT_TRUE(m_dlg->UpdateData(false));
  EXPECT_EQ(lockedAtChange, std::vector<bool>(6, true));
  EXPECT_EQ(MacField(6)->text(), "5F");
  EXPECT_FALSE(m_dlg->NotificationsLocked());

  // Already equal: not touched at all.
  lockedAtChange.clear();
  m_dlg->m_strMac3 = "99";
  m_dlg->UpdateData(false);
  EXPECT_EQ(lockedAtChange, std::vector<bool>{true});

  // Transfer in takes each whole text.
  MacField(2)->setText("abcdef");
  m_dlg->UpdateData(true);
  EXPECT_EQ(m_dlg->m_strMac2, "ABCDEF");
  EXPECT_EQ(m_dlg->m_strMac1, "0A");

  // A user's typing is not a transfer: its notification goes through.
  lockedAtChange.clear();
  MacField(4)->setFocus();
  QTest::keyClick(MacField(4), Qt::Key_X);
  EXPECT_EQ(lockedAtChange, std::vector<bool>{false});
}

TEST_F(MainWindowTest, MessageBoxCaptionOwnerAndIcon) {
  ObserveBoxes();
  const QString exe = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
  EXPECT_EQ(AfxGetAppName(), exe);

  struct {
    bool afx;
    unsigned type;
    unsigned shown;
  } cases[] = {
      {false, MB_OK, MB_OK},
      {false, MB_OK | MB_ICONERROR, MB_OK | MB_ICONERROR},
      {false, MB_YESNO, MB_YESNO},
      {true, MB_OK, MB_OK | MB_ICONEXCLAMATION},
      {true, MB_OKCANCEL, MB_OKCANCEL | MB_ICONEXCLAMATION},
      {true, MB_YESNO, MB_YESNO | MB_ICONQUESTION},
      {true, MB_OK | MB_ICONINFORMATION, MB_OK | MB_ICONINFORMATION},
  };
  for (const auto& c : cases) {
    m_boxes.clear();
    if (c.afx) AfxMessageBox(U8("探测完毕"), c.type);
    else m_dlg->MessageBox(U8("输入的MAC地址错误"), c.type);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].type, c.shown) << "afx " << c.afx << " type " << c.type;
    EXPECT_EQ(m_boxes[0].caption, exe);
    EXPECT_EQ(m_boxes[0].owner, m_dlg.get());
  }
  EXPECT_EQ(m_boxes[0].text, QString::fromUtf8("探测完毕"));

  // While the About box is open over the main window, it owns AfxMessageBox.
  CAboutDlg about(m_dlg.get());
  about.Create();
  about.open();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
  m_boxes.clear();
  AfxMessageBox(U8("探测完毕"));
  ASSERT_EQ(m_boxes.size(), 1u);
  EXPECT_EQ(m_boxes[0].owner, &about);
  about.reject();
  m_boxes.clear();
  AfxMessageBox(U8("探测完毕"));
  EXPECT_EQ(m_boxes.at(0).owner, m_dlg.get());
}

TEST_F(MainWindowTest, RealMessageBoxShowsCaptionIconAndChineseButton) {
  QString title, button;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QWidget* parent = nullptr;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    title = box->windowTitle();
    icon = box->icon();
    parent = box->parentWidget();
    button = box->buttons().value(0) ? box->buttons().value(0)->text() : QString();
    QTest::keyClick(box, Qt::Key_Escape);
  });
  EXPECT_EQ(m_dlg->MessageBox(U8("IP地址或掩码不正确"), MB_OK | MB_ICONWARNING), IDOK);
  EXPECT_EQ(title, AfxGetAppName());
  EXPECT_EQ(icon, QMessageBox::Warning);
  EXPECT_EQ(parent, m_dlg.get());
  EXPECT_EQ(button, QString::fromUtf8("确定"));
}

TEST_F(MainWindowTest, CtrlCCopiesTheWholeRealBox) {
  const QString dashes = QString(27, u'-') + u'\n';
  const QString caption = AfxGetAppName();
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
         g_nProbeIdle = 0;
         QTest::mouseClick(qobject_cast<QPushButton*>(m_dlg->GetDlgItem(IDC_CLEAR_LIST)), Qt::LeftButton);
         g_nProbeIdle = 1;
       },
       framed("正在探测......\n请等待结束", "确定   ")},
      {"end of a sweep", [] { AfxMessageBox(kProbeDoneMessage, MB_OK); }, framed("探测完毕", "确定   ")},
      {"Yes/No box", [] { AfxMessageBox(U8("探测完毕"), MB_YESNO); }, QString()},
  };
  for (const auto& c : cases) {
    QApplication::clipboard()->clear();
    QString copied;
    bool sawBox = false;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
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

TEST_F(MainWindowTest, AboutCommandOpensAboutBoxModally) {
  QString caption;
  bool mainBlocked = false;
  std::vector<QString> texts;
  bool contactDisabled = false;
  QTimer::singleShot(0, [&] {
    auto* about = qobject_cast<CAboutDlg*>(QApplication::activeModalWidget());
    if (!about) return;
    caption = about->windowTitle();
    mainBlocked = about->isModal() && about->parentWidget() == m_dlg.get();
    for (QLabel* label : about->findChildren<QLabel*>()) {
      texts.push_back(label->text());
      if (label->text() == QString::fromUtf8("欢迎反馈")) contactDisabled = !label->isEnabled();
    }
    QTest::keyClick(about, Qt::Key_Return);
  });
  // The low four bits are the window manager's and do not matter.
  m_dlg->OnSysCommand(IDM_ABOUTBOX | 0x3, 0);
  EXPECT_EQ(caption, QString::fromUtf8("关于 Marisell1.5"));
  EXPECT_TRUE(mainBlocked);
  EXPECT_TRUE(contactDisabled);
  EXPECT_NE(std::find(texts.begin(), texts.end(), QString::fromUtf8("Tolvane 1.5 版")), texts.end());
  EXPECT_TRUE(m_dlg->isVisible());
}

TEST_F(MainWindowTest, ContextMenuAboutItemOpensAboutBox) {
  QString item;
  QString aboutCaption;
  QTimer::singleShot(50, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu || menu->actions().isEmpty()) return;
    item = menu->actions().value(0)->text();
    QTimer::singleShot(50, [&] {
      if (auto* about = qobject_cast<CAboutDlg*>(QApplication::activeModalWidget())) {
        aboutCaption = about->windowTitle();
        QTest::keyClick(about, Qt::Key_Escape);
      }
    });
    QTest::keyClick(menu, Qt::Key_A);  // the item's mnemonic
  });
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(300, 300), m_dlg->mapToGlobal(QPoint(300, 300)));
  QApplication::sendEvent(m_dlg.get(), &event);
  EXPECT_EQ(item, QString::fromUtf8("关于 Tolvane(&A)..."));
  EXPECT_EQ(aboutCaption, QString::fromUtf8("关于 Marisell1.5"));
}

TEST_F(MainWindowTest, MinimisedWindowPaintsItsIconCentred) {
  m_dlg->showMinimized();
  ASSERT_TRUE(m_dlg->isMinimized());
  const QImage image = m_dlg->grab().toImage();
  // The icon's blue tile at the centre of the client area, window colour around it.
  const QPoint centre((image.width() - 32 + 1) / 2 + 4, (image.height() - 32 + 1) / 2 + 16);
  const QColor inside = image.pixelColor(centre);
  EXPECT_GT(inside.blue(), inside.red() + 60) << inside.name().toStdString();
  EXPECT_EQ(image.pixelColor(10, 10), m_dlg->palette().window().color());
  m_dlg->showNormal();
}

TEST(AboutBoxTest, EnterAndEscapeBothClose) {
  for (auto [key, result] : {std::pair{Qt::Key_Return, IDOK}, std::pair{Qt::Key_Escape, IDCANCEL}}) {
    CAboutDlg about;
    QTimer::singleShot(0, [&about, key = key] { QTest::keyClick(&about, key); });
    EXPECT_EQ(about.DoModal(), result);
  }
}

TEST(MainWindowCloseTest, EscapeAndExitEndTheModalLoop) {
  CTolvaneDlg::SetRevealAnimated(false);
  {
    CTolvaneDlg dlg;
    QTimer::singleShot(0, [&dlg] { QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &dlg, Qt::Key_Escape); });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  }
  {
    CTolvaneDlg dlg;
    QTimer::singleShot(0, [&dlg] { qobject_cast<QPushButton*>(dlg.GetDlgItem(IDCANCEL))->click(); });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  }
}

TEST(ProbeEngineTest, ProbeTooltipExplainsTheSlowerSweepAndHowToEnableTheFastOne) {
  // This test program never opens the raw socket: sweeps would use the
  // kernel's neighbour resolution, as for a user without the capability.
  ASSERT_EQ(platform::CurrentArpEngine(), platform::ArpEngine::kKernelNeighbour);
  const std::string path = QCoreApplication::applicationFilePath().toStdString();
  const struct {
    const char* reason;
    const char* tip;  // UTF-8, the binary's path appended
  } cases[] = {
      {"socket(AF_PACKET): Operation not permitted",
       "探测方式：内核邻居解析（较慢）\n原因：socket(AF_PACKET): Operation not permitted\n"
       "启用快速探测：sudo setcap cap_net_raw+ep "},
      {"", "探测方式：内核邻居解析（较慢）\n启用快速探测：sudo setcap cap_net_raw+ep "},
  };
  CTolvaneDlg::SetRevealAnimated(false);
  for (const auto& c : cases) {
    SetArpFallbackReason(c.reason);
    CTolvaneDlg dlg;
    ASSERT_TRUE(dlg.Create());
    EXPECT_EQ(dlg.GetDlgItem(IDC_PROBE)->toolTip().toStdString(), c.tip + path) << c.reason;
  }
  SetArpFallbackReason("");
}

TEST(UiThreadTest, WorkerWaitsForListOperationOnUiThread) {
  CTolvaneDlg::SetRevealAnimated(false);
  CTolvaneDlg dlg;
  dlg.Create();
  std::atomic<bool> ranOnUi{false};
  std::atomic<bool> workerSawRow{false};
  std::atomic<bool> finished{false};
  QThread* ui = QThread::currentThread();
  ASSERT_TRUE(AfxBeginThread(dlg.m_probeThread, [&](std::stop_token stop) {
    const bool ok = RunOnUiThread([&] {
      ranOnUi = QThread::currentThread() == ui;
      dlg.AddHostRow("198.18.0.9", "00-00-00-00-00-09");
    }, stop);
    // Returned only once the row is there.
    workerSawRow = ok && ranOnUi.load();
    finished = true;
  }));
  EXPECT_FALSE(AfxBeginThread(dlg.m_probeThread, [](std::stop_token) {}));  // one at a time
  QTRY_VERIFY(finished.load());
  EXPECT_TRUE(workerSawRow.load());
  EXPECT_EQ(dlg.HostList()->GetItemText(0, 0), "198.18.0.9");
  EXPECT_TRUE(dlg.m_probeThread.StopAndWait(1000ms));
}

TEST(UiThreadTest, StopBeforeStartSkipsTheOperationAndNeverDeadlocks) {
  CTolvaneDlg::SetRevealAnimated(false);
  CTolvaneDlg dlg;
  dlg.Create();
  std::atomic<bool> asked{false};
  std::atomic<bool> ran{false};
  std::atomic<int> result{-1};
  ASSERT_TRUE(dlg.m_probeThread.Start([&](std::stop_token stop) {
    asked = true;
    result = RunOnUiThread([&] { ran = true; }, stop) ? 1 : 0;
  }));
  while (!asked.load()) std::this_thread::yield();
  std::this_thread::sleep_for(20ms);
  // The UI thread joins without serving the request: it must not hang.
  EXPECT_TRUE(dlg.m_probeThread.StopAndWait(2000ms));
  EXPECT_EQ(result.load(), 0);
  QCoreApplication::processEvents();
  EXPECT_FALSE(ran.load());
  EXPECT_EQ(dlg.HostList()->GetItemCount(), 0);
}

TEST(DialogFontTest, ResolvesToCjkFontWithExpectedBaseUnits) {
  const QFont font = DialogFont(*res::FindDialogTemplate(IDD_TOLVANE_DIALOG));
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

TEST(FrameworkTest, MulDivRoundsHalfAwayFromZero) {
  struct {
    int a, b, c, want;
  } cases[] = {{439, 6, 4, 659}, {302, 12, 8, 453}, {1, 1, 2, 1}, {-1, 1, 2, -1}, {5, 3, 0, -1}, {7, 6, 4, 11}};
  for (const auto& c : cases) EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.want) << c.a << "*" << c.b << "/" << c.c;
}

TEST(FrameworkTest, CodePage936AtTheBoundary) {
  const std::string bytes = U8("唤醒");
  EXPECT_EQ(bytes, "\xBB\xBD\xD0\xD1");
  EXPECT_EQ(FromCp936(bytes), QString::fromUtf8("唤醒"));
  EXPECT_EQ(ToCp936(QString()), "");
}

TEST(ControlsTest, SortedComboBoxKeepsNoSelectionAndRaisesNoNotification) {
  CComboBox box;
  QSignalSpy activated(&box, &QComboBox::activated);
  struct {
    const char* text;
    int at;
  } adds[] = {{"eth1", 0}, {"Bridge0", 0}, {"ETH0", 1}, {"wlan0", 3}, {"eth1", 3}};
  for (const auto& add : adds) EXPECT_EQ(box.AddString(add.text), add.at) << add.text;
  EXPECT_EQ(box.GetCount(), 5);
  EXPECT_EQ(box.GetCurSel(), -1);
  EXPECT_EQ(box.GetWindowText936(), "");
  box.SetCurSel(1);
  EXPECT_EQ(box.GetWindowText936(), "ETH0");
  box.SetCurSel(99);
  EXPECT_EQ(box.GetCurSel(), -1);
  EXPECT_EQ(activated.count(), 0);
  box.ResetContent();
  EXPECT_EQ(box.GetCount(), 0);
}

}  // namespace
