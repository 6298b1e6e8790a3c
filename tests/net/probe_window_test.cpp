// The Probe button of the real main window in a test LAN: the host list
// filled and "探测完毕" shown once the flag is idle again; Probe, Clear, Save
// and Load refused with the busy message while the sweep runs; the MAC fields
// of a picked row kept when Probe empties the list; closing the window
// mid-sweep (Escape, Exit, the close box, EndDialog) stopping it at once, with no row
// after the window is gone.

#include <QApplication>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/probe_state.h"
#include "app/tolvane_dlg.h"
#include "discovery/probe_range.h"
#include "framework/qt/qt_backend.h"
#include "platform/linux/arp_linux.h"
#include "support/expected_rows.h"
#include "support/testlan.h"
#include "tests/common/dialog_harness.h"
#include "tests/common/qt_input.h"
#include "tests/common/ui_input.h"
#include "text/cp936.h"

using namespace app;
using namespace discovery;
using testlan::ExpectedRows;

namespace {

const std::string kDone = "探测完毕";
const std::string kBusy = "正在探测......\n请等待结束";

struct Box {
  std::string text;
  unsigned icon;
  int idleFlag;
};

class ProbeWindowTest : public ::testing::Test, protected testing_support::DialogHarness {
 protected:
  void TearDown() override {
    CloseWindow();
    platform::linux_arp::CloseArpSocket();
    g_nProbeIdle.store(1);
  }

  // Starts the window and the raw ARP socket inside the LAN's scanner.
  void StartWindow(const testlan::TestLan& lan) {
    ASSERT_EQ(m_inside, nullptr) << "CloseWindow first: the thread would not get back to its namespace";
    m_inside = std::make_unique<testlan::ScannerNetns>(lan);
    platform::linux_arp::CloseArpSocket();
    ASSERT_TRUE(platform::linux_arp::OpenArpSocket().ok());
    ASSERT_TRUE(OpenWindow(MainWindow::kSet, &platform::RealSystem()));
    SetMessageBoxObserver([this](const MessageBoxCall& call) {
      m_seen.push_back({call.text, call.icon(), g_nProbeIdle.load()});
      return IDOK;
    });
  }

  // Destroys the window and brings the thread back from the LAN.
  void CloseWindow() {
    DialogHarness::CloseWindow();
    m_inside.reset();
  }

  CWnd* Field(int k) const { return m_dlg->GetDlgItem(IDC_MAC1 + k - 1); }
  std::vector<std::string> Fields() const {
    std::vector<std::string> texts;
    for (int k = 1; k <= 6; ++k) texts.push_back(Field(k)->GetWindowText());
    return texts;
  }

  void Press(int id) {
    CWnd* button = m_dlg->GetDlgItem(id);
    ASSERT_NE(button, nullptr);
    ui_input::Click(button);
  }

  bool SawBox(const std::string& text) const {
    return std::any_of(m_seen.begin(), m_seen.end(), [&](const Box& b) { return b.text == text; });
  }

  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    CListCtrl* list = m_dlg->HostList();
    for (int i = 0; i < list->GetItemCount(); ++i)
      rows.push_back(list->GetItemText(i, 0) + " " + list->GetItemText(i, 1));
    return rows;
  }

  std::unique_ptr<testlan::ScannerNetns> m_inside;
  std::vector<Box> m_seen;
};

// On a quick LAN, and on a slow one where silent addresses come first and
// every answer takes 600 ms.
TEST_F(ProbeWindowTest, ListsEveryHostThenAnnouncesTheEndWhenIdle) {
  TESTLAN_REQUIRE_ROOT();
  for (const testlan::LanOptions& options :
       {testlan::LanOptions().Hosts(6), testlan::LanOptions().Hosts(6).FirstHost(10).Delay(300)}) {
    SCOPED_TRACE("delay " + std::to_string(options.delayMs) + " ms");
    testlan::TestLan lan(options);
    ASSERT_TRUE(lan.ok()) << lan.error();
    StartWindow(lan);
    m_dlg->AddHostRow("10.0.0.1", "00-00-00-00-00-01");  // a stale row: Probe empties the list

    Press(IDC_PROBE);
    ASSERT_TRUE(QTest::qWaitFor([&] { return SawBox(kDone); }, 10000));
    ASSERT_EQ(m_seen.size(), 1u);
    EXPECT_EQ(m_seen[0].icon, MB_ICONEXCLAMATION);
    EXPECT_EQ(m_seen[0].idleFlag, 1);
    EXPECT_EQ(Rows(), ExpectedRows(lan));
    CloseWindow();
    m_seen.clear();
  }
}

TEST_F(ProbeWindowTest, ListCommandsAndProbeAreRefusedDuringTheSweep) {
  TESTLAN_REQUIRE_ROOT();
  testlan::TestLan lan(testlan::LanOptions().Hosts(20));
  ASSERT_TRUE(lan.ok()) << lan.error();
  StartWindow(lan);

  Press(IDC_PROBE);
  for (int id : {IDC_PROBE, IDC_CLEAR_LIST, IDC_SAVE_LIST, IDC_LOAD_LIST}) {
    SCOPED_TRACE(id);
    size_t before = m_seen.size();
    Press(id);
    ASSERT_EQ(m_seen.size(), before + 1);
    EXPECT_EQ(m_seen.back().text, kBusy);
    EXPECT_EQ(m_seen.back().icon, MB_ICONWARNING);
  }
  // None of them changed the sweep's outcome.
  ASSERT_TRUE(QTest::qWaitFor([&] { return SawBox(kDone); }, 10000));
  EXPECT_EQ(Rows(), ExpectedRows(lan));
}

TEST_F(ProbeWindowTest, ZeroMaskIsRefusedAndAHostMaskAsksNothing) {
  TESTLAN_REQUIRE_ROOT();
  testlan::TestLan lan(testlan::LanOptions().Hosts(1));
  ASSERT_TRUE(lan.ok()) << lan.error();
  StartWindow(lan);
  const std::string kBadAddress = "IP地址或掩码不正确";
  static const struct {
    const char* mask;
    bool refused;
  } cases[] = {
      {"0.0.0.0", true},
      {"", false},                 // does not convert: 0xFFFFFFFF, count -1
      {"255.255.255.255", false},  // count -1: nothing asked, the end at once
      {"255.255.255.254", false},  // count 0
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mask);
    m_seen.clear();
    m_dlg->HostList()->DeleteAllItems();
    m_dlg->AddHostRow("10.0.0.1", "00-00-00-00-00-01");
    m_dlg->m_maskField->SetWindowText(c.mask);
    Press(IDC_PROBE);
    if (c.refused) {
      ASSERT_EQ(m_seen.size(), 1u);
      EXPECT_EQ(m_seen[0].text, kBadAddress);
      EXPECT_EQ(m_seen[0].icon, 0u);
      EXPECT_EQ(m_dlg->HostList()->GetItemCount(), 1) << "the list stays";
      EXPECT_EQ(g_nProbeIdle.load(), 1);
    } else {
      ASSERT_TRUE(QTest::qWaitFor([&] { return SawBox(kDone); }, 5000));
      EXPECT_EQ(m_dlg->HostList()->GetItemCount(), 0);
    }
  }
}

TEST_F(ProbeWindowTest, ProbeKeepsTheMacFieldsOfAPickedRow) {
  TESTLAN_REQUIRE_ROOT();
  testlan::TestLan lan(testlan::LanOptions().Hosts(3));
  ASSERT_TRUE(lan.ok()) << lan.error();
  StartWindow(lan);
  m_dlg->ShowWindow(SW_SHOW);
  ASSERT_TRUE(ui_input::WaitActive(m_dlg.get()));
  // The raw socket is open here: the tooltip names the fast sweep.
  EXPECT_EQ(Cp936ToUtf8(m_dlg->GetDlgItem(IDC_PROBE)->GetToolTip()), "探测方式：原始套接字（快速）");

  // A row picked, its first field typed over, then Probe.
  m_dlg->AddHostRow("10.0.0.1", "00-1A-2B-3C-4D-5E");
  ui_input::ClickRow(m_dlg->HostList(), 0);
  using Texts = std::vector<std::string>;
  ASSERT_EQ(Fields(), Texts({"00", "1A", "2B", "3C", "4D", "5E"}));
  Field(1)->SetFocus();
  static_cast<CEdit*>(Field(1))->SetSel(0, -1);
  ui_input::Type(Field(1), "12");
  Press(IDC_PROBE);
  ASSERT_TRUE(QTest::qWaitFor([&] { return SawBox(kDone); }, 10000));

  // Neither the deleted row nor the rows put on top count as a pick.
  EXPECT_EQ(Rows(), ExpectedRows(lan));
  EXPECT_EQ(Fields(), Texts({"12", "1A", "2B", "3C", "4D", "5E"}));
  EXPECT_EQ(m_dlg->GetFocus(), m_dlg->GetDlgItem(IDC_PROBE));
}

TEST_F(ProbeWindowTest, EveryWayOfClosingMidSweepStopsIt) {
  TESTLAN_REQUIRE_ROOT();
  testlan::TestLan lan(testlan::LanOptions().Hosts(20).Spread());
  ASSERT_TRUE(lan.ok()) << lan.error();
  const struct {
    const char* name;
    std::function<void(CTolvaneDlg&)> close;
  } cases[] = {
      {"Escape",
       [](CTolvaneDlg& dlg) {
         CWnd* focus = dlg.GetFocus();
         ui_input::Key(focus ? focus : &dlg, VK_ESCAPE);
       }},
      {"Exit button", [](CTolvaneDlg& dlg) { ui_input::Click(dlg.GetDlgItem(IDCANCEL)); }},
      // The QCloseEvent the window manager's box sends.
      {"close box", [](CTolvaneDlg& dlg) { qt_input::Widget(&dlg)->close(); }},
      // What the program's own code calls to close it.
      {"EndDialog", [](CTolvaneDlg& dlg) { dlg.EndDialog(IDCANCEL); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StartWindow(lan);
    m_dlg->ShowWindow(SW_SHOW);
    m_seen.clear();
    Press(IDC_PROBE);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_dlg->HostList()->GetItemCount() >= 2; }, 10000));
    ASSERT_TRUE(m_dlg->m_probeThread.Running());

    const auto asked = std::chrono::steady_clock::now();
    c.close(*m_dlg);
    while (m_dlg->m_probeThread.Running() && std::chrono::steady_clock::now() - asked < std::chrono::seconds(1))
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - asked);
    std::printf("%s: sweep thread %s %lld ms after the close\n", c.name,
                m_dlg->m_probeThread.Running() ? "still running" : "ended", static_cast<long long>(took.count()));
    // The window waits for the stop itself; 1 s leaves room for a loaded machine.
    EXPECT_FALSE(m_dlg->m_probeThread.Running());
    EXPECT_LT(took, std::chrono::seconds(1));
    EXPECT_FALSE(m_dlg->IsWindowVisible());
    EXPECT_EQ(g_nProbeIdle.load(), 1);

    // Nothing the worker had on its way may reach the list or show the end.
    const int rows = m_dlg->HostList()->GetItemCount();
    QTest::qWait(300);
    EXPECT_EQ(m_dlg->HostList()->GetItemCount(), rows);
    EXPECT_FALSE(SawBox(kDone));
    CloseWindow();
  }
}

}  // namespace
