// The main window on the offscreen platform, built from template 102: its
// size, styles and control rectangles, tab order, Enter on the default
// button, the data exchange and its lock-out, the ways its modal loop ends,
// and the Probe button's tooltip.
// No test here presses Probe, and Wake is only clicked with its handler cut off.

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <vector>

#include "discovery/probe_state.h"
#include "platform/arp.h"
#include "res/resource.h"
#include "tests/dialog/main_window_fixture.h"

namespace {

TEST_F(MainWindowTest, WindowMatchesTemplate102) {
  EXPECT_EQ(Utf8(m_dlg->GetWindowText()), "Marisell");
  EXPECT_EQ(m_dlg->GetClientRect().Width(), 659);
  EXPECT_EQ(m_dlg->GetClientRect().Height(), 453);
  EXPECT_EQ(Window()->minimumSize(), Window()->maximumSize());
  EXPECT_TRUE(Window()->windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(Window()->windowFlags() & Qt::WindowMaximizeButtonHint);

  const tpl::DialogTemplate& tmpl = m_dlg->Template();
  ASSERT_EQ(tmpl.controls.size(), 35u);
  const BaseUnits bu = m_dlg->DialogUnits();
  for (const tpl::ControlTemplate& ctl : tmpl.controls)
    if (ctl.id != IDC_STATIC) {
      EXPECT_NE(m_dlg->GetDlgItem(ctl.id), nullptr) << ctl.id;
    }
  ASSERT_EQ(Window()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).size(), 35);

  // Every direct child sits at its template rectangle (combo boxes keep their
  // closed height; the template's is the dropped-down list's).
  const auto children = Window()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
  for (size_t i = 0; i < tmpl.controls.size(); ++i) {
    const tpl::ControlTemplate& ctl = tmpl.controls[i];
    SCOPED_TRACE("control #" + std::to_string(i));
    const QWidget* w = children[static_cast<qsizetype>(i)];
    EXPECT_EQ(w->x(), MulDiv(ctl.x, bu.x, 4));
    EXPECT_EQ(w->y(), MulDiv(ctl.y, bu.y, 8));
    EXPECT_EQ(w->width(), MulDiv(ctl.cx, bu.x, 4));
    if (ctl.kind != tpl::ControlKind::ComboBox) {
      EXPECT_EQ(w->height(), MulDiv(ctl.cy, bu.y, 8));
    }
    if (ctl.kind == tpl::ControlKind::Label || ctl.kind == tpl::ControlKind::Button ||
        ctl.kind == tpl::ControlKind::GroupBox) {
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
    discovery::SetArpFallbackReason(c.reason);
    CTolvaneDlg dlg;
    ASSERT_TRUE(dlg.Create());
    EXPECT_EQ(Utf8(dlg.GetDlgItem(IDC_PROBE)->GetToolTip()), c.tip + path) << c.reason;
  }
  discovery::SetArpFallbackReason("");
}

}  // namespace
