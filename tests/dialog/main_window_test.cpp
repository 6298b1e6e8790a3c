// The application shell on the offscreen platform: the main window built from
// template 102 (geometry, styles, columns, tab order, keys), the data exchange
// and its lock-out, message boxes (caption, icon, owner, Ctrl+C), the About
// box, the Probe button's tooltip, the UI-thread hand-off for workers, and the
// dialog font.
// No test here presses Probe, and Wake is only clicked with its handler cut off.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFontInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QThread>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "app/about_dlg.h"
#include "app/tolvane_dlg.h"
#include "discovery/probe_state.h"
#include "framework/qt/qt_backend.h"
#include "platform/arp.h"
#include "res/resource.h"
#include "res/strings936.h"
#include "tests/common/dialog_harness.h"
#include "tests/common/qt_input.h"

namespace {

using namespace std::chrono_literals;

std::string Utf8(const std::string& text936) { return Cp936ToUtf8(text936); }

// Boxes are real unless a test asks to observe them.
class MainWindowTest : public ::testing::Test, protected testing_support::DialogHarness {
 protected:
  void SetUp() override {
    CTolvaneDlg::SetRevealAnimated(false);
    ASSERT_TRUE(OpenWindow());
  }
  void TearDown() override { CloseWindow(); }
  CWnd* MacField(int k) const { return m_dlg->GetDlgItem(IDC_MAC1 + k - 1); }
  QWidget* Window() const { return qt_input::Widget(m_dlg.get()); }
};

TEST_F(MainWindowTest, WindowMatchesTemplate102) {
  EXPECT_EQ(Utf8(m_dlg->GetWindowText()), "Marisell");
  EXPECT_EQ(m_dlg->GetClientRect().Width(), 659);
  EXPECT_EQ(m_dlg->GetClientRect().Height(), 453);
  EXPECT_EQ(Window()->minimumSize(), Window()->maximumSize());
  EXPECT_TRUE(Window()->windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(Window()->windowFlags() & Qt::WindowMaximizeButtonHint);

  const res::DialogTemplate& tmpl = m_dlg->Template();
  ASSERT_EQ(tmpl.controls.size(), 35u);
  const BaseUnits bu = m_dlg->DialogUnits();
  for (const res::ControlTemplate& ctl : tmpl.controls)
    if (ctl.id != IDC_STATIC) {
      EXPECT_NE(m_dlg->GetDlgItem(ctl.id), nullptr) << ctl.id;
    }
  ASSERT_EQ(Window()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).size(), 35);

  // Every direct child sits at its template rectangle (combo boxes keep their
  // closed height; the template's is the dropped-down list's).
  const auto children = Window()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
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
      EXPECT_EQ(qt_input::ControlOf(m_dlg.get(), w)->GetWindowText(), ctl.text);
    }
  }
  EXPECT_EQ(Utf8(m_dlg->GetDlgItem(IDC_PROBE)->GetWindowText()), "网络探测");
  EXPECT_EQ(Utf8(m_dlg->GetDlgItem(IDCANCEL)->GetWindowText()), "退出");
}

TEST_F(MainWindowTest, ControlStyles) {
  for (int id : {IDC_DESCRIPTION, IDC_MAC, IDC_TYPE, IDC_MASK})
    EXPECT_TRUE(qobject_cast<QLineEdit*>(qt_input::Widget(m_dlg->GetDlgItem(id)))->isReadOnly()) << id;
  EXPECT_TRUE(qobject_cast<QPushButton*>(qt_input::Widget(m_dlg->GetDlgItem(IDC_WAKE)))->isDefault());
  EXPECT_FALSE(qt_input::Widget(m_dlg->GetDlgItem(IDCANCEL))->focusPolicy() & Qt::TabFocus);

  // Upper case however the text arrives, and no short length limit.
  CWnd* mac1 = MacField(1);
  EXPECT_FALSE(qobject_cast<QLineEdit*>(qt_input::Widget(mac1))->isReadOnly());
  mac1->SetFocus();
  qt_input::Type(mac1, "a1b");
  EXPECT_EQ(mac1->GetWindowText(), "A1B");
  mac1->SetWindowText("cd");
  EXPECT_EQ(mac1->GetWindowText(), "CD");
  mac1->SetWindowText(std::string(300, 'f'));
  EXPECT_EQ(mac1->GetWindowText().size(), 300u);

  const QTableWidget* list = qt_input::Table(m_dlg->HostList());
  EXPECT_EQ(list->selectionMode(), QAbstractItemView::SingleSelection);
  EXPECT_EQ(list->selectionBehavior(), QAbstractItemView::SelectRows);
  EXPECT_TRUE(list->showGrid());
  EXPECT_FALSE(list->verticalHeader()->isVisible());
  EXPECT_EQ(list->editTriggers(), QAbstractItemView::NoEditTriggers);
  EXPECT_FALSE(list->isSortingEnabled());
}

TEST_F(MainWindowTest, HostListColumnsAndRowsOnTop) {
  CListCtrl* list = m_dlg->HostList();
  const QTableWidget* table = qt_input::Table(list);
  ASSERT_EQ(table->columnCount(), 2);
  EXPECT_EQ(table->horizontalHeaderItem(0)->text(), QString::fromUtf8("IP地址"));
  EXPECT_EQ(table->horizontalHeaderItem(1)->text(), QString::fromUtf8("MAC地址"));
  EXPECT_EQ(list->GetColumnWidth(0), 95);
  EXPECT_EQ(list->GetColumnWidth(1), 115);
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
  EXPECT_EQ(list->GetNextItem(-1, LVNI_SELECTED), -1);
  list->SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
  EXPECT_EQ(list->GetNextItem(-1, LVNI_SELECTED), 1);
  EXPECT_EQ(list->GetNextItem(1, LVNI_SELECTED), -1);
  list->DeleteAllItems();
  EXPECT_EQ(list->GetItemCount(), 0);
  EXPECT_EQ(table->columnCount(), 2);
}

TEST_F(MainWindowTest, TabWalksThePartsOrderAndNeverReachesExit) {
  // Enabled whatever adapters this machine has, so the walk is the template's.
  for (int id = IDC_HOST_LIST; id <= IDC_MAC6; ++id) m_dlg->GetDlgItem(id)->EnableWindow(true);
  const std::vector<int> expected = {IDC_ADAPTER, IDC_DESCRIPTION, IDC_MAC, IDC_TYPE, IDC_ADDRESS,
                                     IDC_MASK, IDC_PROBE, IDC_CLEAR_LIST, IDC_SAVE_LIST,
                                     IDC_LOAD_LIST, IDC_MAC1, IDC_MAC2, IDC_MAC3, IDC_MAC4,
                                     IDC_MAC5, IDC_MAC6, IDC_WAKE, IDC_HOST_LIST};
  auto idOf = [this](const CWnd* w) {
    for (int id = IDOK; id <= IDC_MAC6; ++id)
      if (w && m_dlg->GetDlgItem(id) == w) return id;
    return 0;
  };

  // The window starts with the focus on its first tab stop, the host list.
  EXPECT_EQ(idOf(m_dlg->GetFocus()), IDC_HOST_LIST);
  std::vector<int> walked;
  for (size_t i = 0; i < expected.size(); ++i) {
    qt_input::KeyToFocus(Qt::Key_Tab);
    walked.push_back(idOf(m_dlg->GetFocus()));
  }
  EXPECT_EQ(walked, expected);

  std::vector<int> framework;
  CWnd* w = m_dlg->GetDlgItem(IDC_HOST_LIST);
  for (size_t i = 0; i < expected.size(); ++i) {
    w = m_dlg->GetNextDlgTabItem(w);
    framework.push_back(idOf(w));
  }
  EXPECT_EQ(framework, expected);
}

TEST_F(MainWindowTest, EnterInMacFieldClicksWake) {
  // Cut the handler off: this test checks the key, and sends nothing.
  qt_input::ClickCounter clicked(m_dlg.get(), m_dlg->GetDlgItem(IDC_WAKE));
  for (int k : {1, 6}) {
    MacField(k)->SetFocus();
    qt_input::Key(MacField(k), Qt::Key_Return);
  }
  EXPECT_EQ(clicked.count(), 2);
  EXPECT_TRUE(m_dlg->IsWindowVisible());
}

TEST_F(MainWindowTest, TransferOutRunsNoChangeHandler) {
  // What a change handler would see: whether notifications are dropped.
  std::vector<bool> lockedAtChange;
  for (int k = 1; k <= 6; ++k)
    qt_input::OnTextChanged(MacField(k), [&] { lockedAtChange.push_back(m_dlg->NotificationsLocked()); });

  m_dlg->m_strMac1 = "0A";
  m_dlg->m_strMac2 = "1B";
  m_dlg->m_strMac3 = "2C";
  m_dlg->m_strMac4 = "3D";
  m_dlg->m_strMac5 = "4E";
  m_dlg->m_strMac6 = "5F";
  EXPECT_TRUE(m_dlg->UpdateData(false));
  EXPECT_EQ(lockedAtChange, std::vector<bool>(6, true));
  EXPECT_EQ(MacField(6)->GetWindowText(), "5F");
  EXPECT_FALSE(m_dlg->NotificationsLocked());

  // Already equal: not touched at all.
  lockedAtChange.clear();
  m_dlg->m_strMac3 = "99";
  m_dlg->UpdateData(false);
  EXPECT_EQ(lockedAtChange, std::vector<bool>{true});

  // Transfer in takes each whole text.
  MacField(2)->SetWindowText("abcdef");
  m_dlg->UpdateData(true);
  EXPECT_EQ(m_dlg->m_strMac2, "ABCDEF");
  EXPECT_EQ(m_dlg->m_strMac1, "0A");

  // A user's typing is not a transfer: its notification goes through.
  lockedAtChange.clear();
  MacField(4)->SetFocus();
  qt_input::Key(MacField(4), Qt::Key_X);
  EXPECT_EQ(lockedAtChange, std::vector<bool>{false});
}

TEST_F(MainWindowTest, MessageBoxCaptionOwnerAndIcon) {
  ObserveBoxes();
  const std::string exe = qt_input::ProgramStem();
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
    if (c.afx) AfxMessageBox(res::str::kProbeDoneMessage, c.type);
    else m_dlg->MessageBox(res::str::kBadMacMessage, c.type);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].type, c.shown) << "afx " << c.afx << " type " << c.type;
    EXPECT_EQ(m_boxes[0].caption, exe);
    EXPECT_EQ(m_boxes[0].owner, m_dlg.get());
  }
  EXPECT_EQ(m_boxes[0].text, "探测完毕");

  // While the About box is open over the main window, it owns AfxMessageBox.
  CAboutDlg about(m_dlg.get());
  about.Create();
  QtDialog(&about)->open();
  ASSERT_TRUE(qt_input::WaitExposed(&about));
  m_boxes.clear();
  AfxMessageBox(res::str::kProbeDoneMessage);
  ASSERT_EQ(m_boxes.size(), 1u);
  EXPECT_EQ(m_boxes[0].owner, &about);
  about.OnCancel();
  m_boxes.clear();
  AfxMessageBox(res::str::kProbeDoneMessage);
  EXPECT_EQ(m_boxes.at(0).owner, m_dlg.get());
}

TEST_F(MainWindowTest, RealMessageBoxShowsCaptionIconAndChineseButton) {
  QString title, button;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QWidget* parent = nullptr;
  qt_input::WhenModalShows([&](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (!box) return;
    title = box->windowTitle();
    icon = box->icon();
    parent = box->parentWidget();
    button = box->buttons().value(0) ? box->buttons().value(0)->text() : QString();
    QTest::keyClick(box, Qt::Key_Escape);
  });
  EXPECT_EQ(m_dlg->MessageBox(res::str::kBadAddressMessage, MB_OK | MB_ICONWARNING), IDOK);
  EXPECT_EQ(title.toStdString(), AfxGetAppName());
  EXPECT_EQ(icon, QMessageBox::Warning);
  EXPECT_EQ(parent, Window());
  EXPECT_EQ(button, QString::fromUtf8("确定"));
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
         g_nProbeIdle = 0;
         qt_input::Click(m_dlg->GetDlgItem(IDC_CLEAR_LIST));
         g_nProbeIdle = 1;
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

TEST_F(MainWindowTest, AboutCommandOpensAboutBoxModally) {
  std::string caption;
  bool mainBlocked = false;
  std::vector<std::string> texts;
  bool contactDisabled = false;
  qt_input::WhenModalShows([&](QWidget* modal) {
    auto* about = dynamic_cast<CAboutDlg*>(qt_input::ActiveDialog());
    if (!about) return;
    caption = Utf8(about->GetWindowText());
    mainBlocked = modal->isModal() && modal->parentWidget() == Window();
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

TEST(MainWindowCloseTest, EscapeAndExitEndTheModalLoop) {
  CTolvaneDlg::SetRevealAnimated(false);
  {
    CTolvaneDlg dlg;
    QTimer::singleShot(0, [&dlg] { qt_input::KeyToFocus(Qt::Key_Escape, &dlg); });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  }
  {
    CTolvaneDlg dlg;
    QTimer::singleShot(0, [&dlg] { qt_input::Click(dlg.GetDlgItem(IDCANCEL)); });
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
    EXPECT_EQ(Utf8(dlg.GetDlgItem(IDC_PROBE)->GetToolTip()), c.tip + path) << c.reason;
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
  const std::string bytes = Utf8ToCp936("唤醒");
  EXPECT_EQ(bytes, "\xBB\xBD\xD0\xD1");
  EXPECT_EQ(Cp936ToUtf8(bytes), "唤醒");
  EXPECT_EQ(Utf8ToCp936(""), "");
  // The generated texts are the same bytes.
  EXPECT_EQ(std::string(res::str::kWakeButton), bytes);
  EXPECT_EQ(Utf8(res::str::kBusyMessage), "正在探测......\n请等待结束");
}

TEST_F(MainWindowTest, SortedComboBoxKeepsNoSelectionAndRaisesNoNotification) {
  // The address box, emptied: a sorted drop-down list like every one.
  CComboBox* box = m_dlg->m_addressBox;
  box->ResetContent();
  int notified = 0;
  QObject::connect(static_cast<QComboBox*>(qt_input::Widget(box)), &QComboBox::activated, [&] { ++notified; });
  struct {
    const char* text;
    int at;
  } adds[] = {{"eth1", 0}, {"Bridge0", 0}, {"ETH0", 1}, {"wlan0", 3}, {"eth1", 3}};
  for (const auto& add : adds) EXPECT_EQ(box->AddString(add.text), add.at) << add.text;
  EXPECT_EQ(box->GetCount(), 5);
  EXPECT_EQ(box->GetCurSel(), -1);
  EXPECT_EQ(box->GetWindowText(), "");
  box->SetCurSel(1);
  EXPECT_EQ(box->GetWindowText(), "ETH0");
  EXPECT_EQ(box->GetLBText(3), "eth1");
  box->SetCurSel(99);
  EXPECT_EQ(box->GetCurSel(), -1);
  EXPECT_EQ(notified, 0);
  box->ResetContent();
  EXPECT_EQ(box->GetCount(), 0);
}

}  // namespace
