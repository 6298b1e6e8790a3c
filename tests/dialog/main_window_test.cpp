// The main window built from template 102: its size and control
// rectangles, the MAC fields' upper case and the panel's read-only fields,
// tab order, Enter on the default button, the data exchange and its
// lock-out, and the ways its modal loop ends.
// No test here presses Probe, and Wake is only pressed with its handler cut off.

#include <string>
#include <vector>

#include "res/resource.h"
#include "tests/common/notification_spy.h"
#include "tests/common/ui_input.h"
#include "tests/dialog/main_window_fixture.h"

namespace {

TEST_F(MainWindowTest, WindowMatchesTemplate102) {
  EXPECT_EQ(Utf8(m_dlg->GetWindowText()), "Marisell");
  EXPECT_EQ(m_dlg->GetClientRect().Width(), 659);
  EXPECT_EQ(m_dlg->GetClientRect().Height(), 453);

  const tpl::DialogTemplate& tmpl = m_dlg->Template();
  ASSERT_EQ(tmpl.controls.size(), 35u);
  const BaseUnits bu = m_dlg->DialogUnits();
  for (const tpl::ControlTemplate& ctl : tmpl.controls)
    if (ctl.id != IDC_STATIC) {
      EXPECT_NE(m_dlg->GetDlgItem(ctl.id), nullptr) << ctl.id;
    }
  ASSERT_EQ(ui_input::ChildCount(m_dlg.get()), 35);

  // Every control sits at its template rectangle (combo boxes keep their
  // closed height; the template's is the dropped-down list's).
  for (size_t i = 0; i < tmpl.controls.size(); ++i) {
    const tpl::ControlTemplate& ctl = tmpl.controls[i];
    SCOPED_TRACE("control #" + std::to_string(i));
    const CWnd* control = m_dlg->ControlAt(i);
    ASSERT_NE(control, nullptr);
    const CRect r = ui_input::ChildRect(control);
    EXPECT_EQ(r.left, MulDiv(ctl.x, bu.x, 4));
    EXPECT_EQ(r.top, MulDiv(ctl.y, bu.y, 8));
    EXPECT_EQ(r.Width(), MulDiv(ctl.cx, bu.x, 4));
    if (ctl.kind != tpl::ControlKind::ComboBox) {
      EXPECT_EQ(r.Height(), MulDiv(ctl.cy, bu.y, 8));
    }
    if (ctl.kind == tpl::ControlKind::Label || ctl.kind == tpl::ControlKind::Button ||
        ctl.kind == tpl::ControlKind::GroupBox) {
      EXPECT_EQ(control->GetWindowText(), ctl.text);
    }
  }
  EXPECT_EQ(Utf8(m_dlg->GetDlgItem(IDC_PROBE)->GetWindowText()), "网络探测");
  EXPECT_EQ(Utf8(m_dlg->GetDlgItem(IDCANCEL)->GetWindowText()), "退出");
}

TEST_F(MainWindowTest, ControlStyles) {
  // The adapter panel's fields take no typing.
  for (int id : {IDC_DESCRIPTION, IDC_MAC, IDC_TYPE, IDC_MASK}) {
    CWnd* field = m_dlg->GetDlgItem(id);
    const std::string before = field->GetWindowText();
    field->SetFocus();
    ui_input::Type(field, "x9");
    EXPECT_EQ(field->GetWindowText(), before) << id;
  }

  // Upper case however the text arrives, and no short length limit.
  CWnd* mac1 = MacField(1);
  mac1->SetFocus();
  ui_input::Type(mac1, "a1b");
  EXPECT_EQ(mac1->GetWindowText(), "A1B");
  mac1->SetWindowText("cd");
  EXPECT_EQ(mac1->GetWindowText(), "CD");
  mac1->SetWindowText(std::string(300, 'f'));
  EXPECT_EQ(mac1->GetWindowText().size(), 300u);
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
    ui_input::KeyToFocus(VK_TAB);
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
  testing_support::NotificationSpy spy(m_dlg.get());
  spy.Cut(IDC_WAKE, BN_CLICKED);
  for (int k : {1, 6}) {
    MacField(k)->SetFocus();
    ui_input::Key(MacField(k), VK_RETURN);
  }
  EXPECT_EQ(spy.Count(IDC_WAKE, BN_CLICKED), 2);
  EXPECT_TRUE(m_dlg->IsWindowVisible());
}

TEST_F(MainWindowTest, TransferOutRunsNoChangeHandler) {
  // What a change handler would see: whether notifications are dropped.
  testing_support::NotificationSpy spy(m_dlg.get());
  std::vector<bool> lockedAtChange;
  for (int k = 1; k <= 6; ++k)
    spy.Watch(IDC_MAC1 + k - 1, EN_CHANGE, [&] { lockedAtChange.push_back(m_dlg->NotificationsLocked()); });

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
  ui_input::Key(MacField(4), 'X');
  EXPECT_EQ(lockedAtChange, std::vector<bool>{false});
}

TEST(MainWindowCloseTest, EscapeAndExitEndTheModalLoop) {
  CTolvaneDlg::SetRevealAnimated(false);
  {
    CTolvaneDlg dlg;
    ui_input::WhenModalShows([&dlg] { ui_input::KeyToFocus(VK_ESCAPE, &dlg); });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  }
  {
    CTolvaneDlg dlg;
    ui_input::WhenModalShows([&dlg] { ui_input::Click(dlg.GetDlgItem(IDCANCEL)); });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  }
  {
    // Made first and kept out of sight, then run modally: the same window,
    // in a loop of the dialog's own.
    CTolvaneDlg dlg;
    ASSERT_TRUE(dlg.Create());
    dlg.ShowWindow(SW_HIDE);
    ui_input::WhenModalShows([&dlg] { ui_input::KeyToFocus(VK_ESCAPE, &dlg); });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  }
}

}  // namespace
