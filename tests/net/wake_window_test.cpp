// The wake group of the real main window, inside a test LAN: a picked row and
// a keyboard-only entry each put exactly one wake-up datagram for that
// address on the link, captured at a peer, and a host with no usable adapter
// is told that the send failed, with the system's reason.

#include <QApplication>

#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "app/tolvane_dlg.h"
#include "framework/qt/qt_backend.h"
#include "res/resource.h"
#include "support/testlan.h"
#include "tests/common/dialog_harness.h"
#include "tests/common/ui_input.h"
#include "text/cp936.h"

namespace {

class WakeWindowTest : public ::testing::Test, protected testing_support::DialogHarness {
 protected:
  // Starts the window inside the LAN's scanner; the thread stays there until
  // the test ends, so Wake sends from the scanner only. It is not made the
  // main window, so a box's owner can only come from the window itself.
  void StartWindow(const testlan::TestLan& lan) {
    m_inside = std::make_unique<testlan::ScannerNetns>(lan);
    ASSERT_TRUE(OpenWindow(MainWindow::kLeave, &platform::RealSystem()));
    ObserveBoxes();
  }

  void TearDown() override {
    CloseWindow();
    m_inside.reset();
  }

  CWnd* Wake() const { return m_dlg->GetDlgItem(IDC_WAKE); }

  static std::vector<uint8_t> Payload(std::initializer_list<uint8_t> mac) {
    std::vector<uint8_t> p(6, 0xFF);
    for (int i = 0; i < 17; ++i) p.insert(p.end(), mac);
    return p;
  }

  std::unique_ptr<testlan::ScannerNetns> m_inside;
};

TEST_F(WakeWindowTest, PickedRowIsWoken) {
  TESTLAN_REQUIRE_ROOT();
  testlan::TestLan lan(testlan::LanOptions().Hosts(2));
  ASSERT_TRUE(lan.ok()) << lan.error();
  testlan::PeerCapture capture(lan, "udp port 5050");
  ASSERT_TRUE(capture.Start()) << capture.error();
  StartWindow(lan);

  m_dlg->AddHostRow("198.18.0.2", "02-00-C6-12-00-02");
  m_dlg->AddHostRow("198.18.0.1", "00-1A-2B-3C-4D-5E");
  ui_input::ClickRow(m_dlg->HostList(), 1);
  ui_input::Click(Wake());

  const auto frames = capture.Stop();
  EXPECT_TRUE(m_boxes.empty()) << "success shows nothing";
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].dstAddress, "255.255.255.255");
  EXPECT_EQ(frames[0].dstPort, 5050);
  EXPECT_EQ(frames[0].payload, Payload({0x02, 0x00, 0xC6, 0x12, 0x00, 0x02}));
}

TEST_F(WakeWindowTest, KeyboardOnlyFromTheHostList) {
  TESTLAN_REQUIRE_ROOT();
  testlan::TestLan lan(testlan::LanOptions().Hosts(1));
  ASSERT_TRUE(lan.ok()) << lan.error();
  testlan::PeerCapture capture(lan, "udp port 5050");
  ASSERT_TRUE(capture.Start()) << capture.error();
  StartWindow(lan);

  // Tab from the host list, as a user would, until the first MAC field.
  CWnd* first = m_dlg->GetDlgItem(IDC_MAC1);
  m_dlg->HostList()->SetFocus();
  for (int presses = 0; presses < 40 && m_dlg->GetFocus() != first; ++presses) {
    ui_input::KeyToFocus(VK_TAB);
  }
  ASSERT_EQ(m_dlg->GetFocus(), first);
  // Twelve digits: the focus walks the six fields on to Wake; Enter presses it.
  for (char c : std::string("001a2b3c4d5e")) ui_input::KeyToFocus(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(m_dlg->GetFocus(), Wake());
  ui_input::KeyToFocus(VK_RETURN);

  const auto frames = capture.Stop();
  EXPECT_TRUE(m_boxes.empty());
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].payload, Payload({0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}));
}

TEST_F(WakeWindowTest, FailedSendIsReportedWithTheReason) {
  TESTLAN_REQUIRE_ROOT();
  // Only the loopback is up: the datagram has no way out.
  testlan::TestLan lan(testlan::LanOptions().Hosts(0).NoDefaultRoute());
  ASSERT_TRUE(lan.ok()) << lan.error();
  ASSERT_EQ(lan.RunInScanner("ip link set lan0 down").status, 0);
  StartWindow(lan);

  const char* texts[] = {"00", "1A", "2B", "3C", "4D", "5E"};
  for (int k = 0; k < 6; ++k) {
    m_dlg->GetDlgItem(IDC_MAC1 + k)->SetWindowText(texts[k]);
  }
  ui_input::Click(Wake());

  ASSERT_EQ(m_boxes.size(), 1u);
  EXPECT_EQ(m_boxes[0].text, "发送唤醒数据包失败：" + Cp936ToUtf8(LocalToCp936(std::strerror(ENETUNREACH))));
  EXPECT_EQ(m_boxes[0].type, MB_OK | MB_ICONERROR);
  EXPECT_EQ(m_boxes[0].owner, m_dlg.get());
}

}  // namespace
