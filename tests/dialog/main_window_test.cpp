// The main window built from template 102: its size and control
// rectangles against its design, the MAC fields' upper case and the panel's read-only fields,
// tab order, Enter on the default button, the data exchange and its
// lock-out, and the ways its modal loop ends.
// No test here presses Probe, and Wake is only pressed with its handler cut off.

#include <iterator>
#include <string>
#include <vector>

#include "res/resource.h"
#include "tests/common/notification_spy.h"
#include "tests/common/ui_input.h"
#include "tests/dialog/main_window_fixture.h"

namespace {

// Template 102 as the window's design gives it, written out here rather than
// read from res/, so that a wrong entry there shows: control, ID (0: none),
// text (checked for labels, buttons and group boxes), and its rectangle in
// dialog units.
struct DesignedControl {
  int id;
  const char* text;  // nullptr: a field, whose text is not the template's
  int x, y, cx, cy;
};
const DesignedControl kWindow102[] = {
    {0, "网络主机", 15, 11, 182, 274},
    {1000, nullptr, 28, 23, 154, 250},
    {0, "本机信息", 205, 11, 216, 137},
    {0, "网卡", 216, 32, 17, 8},
    {1001, nullptr, 240, 28, 168, 58},
    {0, "描述", 216, 54, 17, 8},
    {1002, nullptr, 241, 51, 168, 12},
    {0, "MAC", 216, 77, 13, 8},
    {1003, nullptr, 241, 74, 168, 12},
    {0, "类型", 216, 100, 17, 8},
    {1006, nullptr, 241, 97, 168, 12},
    {0, "I P", 216, 122, 13, 8},
    {1004, nullptr, 241, 120, 78, 66},
    {0, "掩码", 323, 123, 17, 8},
    {1005, nullptr, 342, 121, 66, 12},
    {0, "操作", 205, 159, 216, 51},
    {1007, "网络探测", 248, 170, 50, 13},
    {1008, "清除列表", 330, 170, 50, 13},
    {1009, "保存列表", 248, 191, 50, 13},
    {1010, "载入列表", 330, 191, 50, 13},
    {0, "唤醒", 205, 222, 216, 63},
    {0, "MAC", 235, 242, 13, 8},
    {1012, nullptr, 256, 239, 13, 14},
    {1013, nullptr, 281, 239, 13, 14},
    {1014, nullptr, 305, 239, 13, 14},
    {1015, nullptr, 329, 239, 13, 14},
    {1016, nullptr, 352, 239, 13, 14},
    {1017, nullptr, 376, 239, 13, 14},
    {1011, "唤醒", 248, 260, 50, 13},
    {2, "退出", 330, 260, 50, 13},
    {0, "-", 273, 243, 8, 8},
    {0, "-", 297, 243, 8, 8},
    {0, "-", 321, 243, 8, 8},
    {0, "-", 344, 243, 8, 8},
    {0, "-", 367, 243, 8, 8},
};

TEST_F(MainWindowTest, WindowMatchesItsDesign) {
  EXPECT_EQ(Utf8(m_dlg->GetWindowText()), "Marisell");
  const BaseUnits bu = m_dlg->DialogUnits();
  EXPECT_EQ(m_dlg->GetClientRect().Width(), MulDiv(439, bu.x, 4));
  EXPECT_EQ(m_dlg->GetClientRect().Height(), MulDiv(302, bu.y, 8));
  EXPECT_EQ(m_dlg->GetClientRect().Width(), 659);
  EXPECT_EQ(m_dlg->GetClientRect().Height(), 453);
  ASSERT_EQ(ui_input::ChildCount(m_dlg.get()), 35);

  // Every control in its place in the order (which is the tab order), at its
  // rectangle (combo boxes keep their closed height; the design's is the
  // dropped-down list's).
  for (size_t i = 0; i < std::size(kWindow102); ++i) {
    const DesignedControl& want = kWindow102[i];
    SCOPED_TRACE("control #" + std::to_string(i));
    const CWnd* control = m_dlg->ControlAt(i);
    ASSERT_NE(control, nullptr);
    if (want.id != 0) {
      EXPECT_EQ(m_dlg->GetDlgItem(want.id), control) << want.id;
    }
    const CRect r = ui_input::ChildRect(control);
    EXPECT_EQ(r.left, MulDiv(want.x, bu.x, 4));
    EXPECT_EQ(r.top, MulDiv(want.y, bu.y, 8));
    EXPECT_EQ(r.Width(), MulDiv(want.cx, bu.x, 4));
    if (want.id != 1001 && want.id != 1004) {
      EXPECT_EQ(r.Height(), MulDiv(want.cy, bu.y, 8));
    }
    if (want.text) {
      EXPECT_EQ(Utf8(control->GetWindowText()), want.text);
    }
  }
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
  testing_support::FakeSystem system;
  const WindowOptions instant{.revealAnimated = false, .arpFallbackReason = {}};
  {
    CTolvaneDlg dlg(system, instant);
    ui_input::WhenModalShows([&dlg] { ui_input::KeyToFocus(VK_ESCAPE, &dlg); });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  }
  {
    CTolvaneDlg dlg(system, instant);
    ui_input::WhenModalShows([&dlg] { ui_input::Click(dlg.GetDlgItem(IDCANCEL)); });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  }
  {
    // Made first and kept out of sight, then run modally: the same window,
    // in a loop of the dialog's own.
    CTolvaneDlg dlg(system, instant);
    ASSERT_TRUE(dlg.Create());
    dlg.ShowWindow(SW_HIDE);
    ui_input::WhenModalShows([&dlg] { ui_input::KeyToFocus(VK_ESCAPE, &dlg); });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  }
}

}  // namespace
