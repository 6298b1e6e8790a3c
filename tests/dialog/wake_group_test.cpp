// The wake group with real key and mouse events:
// the focus jump after two bytes, filling the fields from a host row, which
// list changes count as a pick, the message for an invalid entry, and the
// datagram Wake hands on from the six fields. This runs outside any test
// LAN: the window's system is the harness's fake, which records every
// datagram in place of the network, and Probe is never pressed (its row deletion is checked in
// tests/net/probe_window_test.cpp).

#include <gtest/gtest.h>

#include <filesystem>
#include <cstdint>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "app/tolvane_dlg.h"
#include "platform/status.h"
#include "res/resource.h"
#include "tests/common/dialog_harness.h"
#include "tests/common/ui_input.h"

namespace {

// A fresh current directory for the test's lifetime.
class ScopedTempCwd {
 public:
  ScopedTempCwd()
      : m_old(std::filesystem::current_path()),
        m_dir(std::filesystem::temp_directory_path() / ("tolvane-wake-" + std::to_string(std::random_device()()))) {
    std::filesystem::create_directories(m_dir);
    std::filesystem::current_path(m_dir);
  }
  ~ScopedTempCwd() {
    std::filesystem::current_path(m_old);
    std::error_code ignored;
    std::filesystem::remove_all(m_dir, ignored);
  }
  ScopedTempCwd(const ScopedTempCwd&) = delete;
  ScopedTempCwd& operator=(const ScopedTempCwd&) = delete;

 private:
  std::filesystem::path m_old, m_dir;
};

class WakeGroupTest : public ::testing::Test, protected testing_support::DialogHarness {
 protected:
  void SetUp() override {
    ASSERT_TRUE(OpenWindow());
    ObserveBoxes();
  }
  void TearDown() override { CloseWindow(); }
  CWnd* Field(int k) const { return m_dlg->GetDlgItem(IDC_MAC1 + k - 1); }
  std::vector<std::string> Texts() const {
    std::vector<std::string> t;
    for (int k = 1; k <= 6; ++k) t.push_back(Field(k)->GetWindowText());
    return t;
  }
  std::string Joined() const {
    std::string joined;
    for (const std::string& t : Texts()) joined += (joined.empty() ? "" : " ") + t;
    return joined;
  }
  void ClickRow(int row) { ui_input::ClickRow(m_dlg->HostList(), row); }
  CWnd* Focus() const { return m_dlg->GetFocus(); }
};

using Texts6 = std::vector<std::string>;

TEST_F(WakeGroupTest, SecondCharacterMovesTheFocusOn) {
  Field(3)->SetWindowText("7F");  // to see the selection on arrival
  Field(2)->SetFocus();
  ui_input::Key(Field(2), 'A');
  EXPECT_EQ(Focus(), Field(2)) << "one character stays";
  ui_input::Key(Field(2), 'B');
  EXPECT_EQ(Field(2)->GetWindowText(), "AB");
  EXPECT_EQ(Focus(), Field(3));
  EXPECT_EQ(ui_input::SelectedText(Field(3)), "7F");

  // Lower case comes out in capitals, and from the sixth field on to Wake.
  Field(6)->SetFocus();
  ui_input::Type(Field(6), "e9");
  EXPECT_EQ(Field(6)->GetWindowText(), "E9");
  EXPECT_EQ(Focus(), m_dlg->GetDlgItem(IDC_WAKE));
}

TEST_F(WakeGroupTest, TwoBytesCountNotCharacters) {
  // One Chinese character is two bytes in code page 936: it jumps at once.
  Field(1)->SetFocus();
  ui_input::Insert(Field(1), "中");
  EXPECT_EQ(Focus(), Field(2));
}

TEST_F(WakeGroupTest, PastedThreeStayUntilOneIsDeleted) {
  Field(4)->SetFocus();
  ui_input::Paste(Field(4), "abc");
  ASSERT_EQ(Field(4)->GetWindowText(), "ABC");
  EXPECT_EQ(Focus(), Field(4));
  ui_input::Key(Field(4), VK_BACK);
  EXPECT_EQ(Field(4)->GetWindowText(), "AB");
  EXPECT_EQ(Focus(), Field(5));
}

TEST_F(WakeGroupTest, PickingARowFillsTheFieldsWithoutMovingTheFocus) {
  m_dlg->AddHostRow("198.18.0.3", "0-1A-2");            // row 2 after the next two
  m_dlg->AddHostRow("198.18.0.2", "AA-BB-CC-DD-EE-FF");  // row 1
  m_dlg->AddHostRow("198.18.0.1", "00-1A-2B-3C-4D-5E");  // row 0

  static const struct {
    const char* name;
    int row;
    Texts6 texts;
  } cases[] = {
      {"full address", 0, {"00", "1A", "2B", "3C", "4D", "5E"}},
      {"another row", 1, {"AA", "BB", "CC", "DD", "EE", "FF"}},
      {"short MAC text", 2, {"01", "A2", "", "", "", ""}},
  };
  for (const auto& c : cases) {
    ClickRow(c.row);
    EXPECT_EQ(Texts(), c.texts) << c.name;
    EXPECT_EQ(Focus(), m_dlg->HostList()) << c.name;
  }

  // A selection made while a MAC field has the focus leaves it there.
  Field(1)->SetFocus();
  m_dlg->HostList()->SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
  EXPECT_EQ(Texts(), Texts6({"00", "1A", "2B", "3C", "4D", "5E"}));
  EXPECT_EQ(Focus(), Field(1));

  // No row selected: the fields are emptied.
  m_dlg->HostList()->SetItemState(-1, 0, LVIS_SELECTED);
  EXPECT_EQ(Texts(), Texts6({"", "", "", "", "", ""}));
}

TEST_F(WakeGroupTest, OnlyAChangeOfTheSelectedRowRunsTheRowPick) {
  ScopedTempCwd cwd;  // Load list reads and creates the host file here

  CListCtrl* list = m_dlg->HostList();
  CWnd* const kList = list;
  const Texts6 kEdited = {"12", "BB", "CC", "DD", "EE", "FF"};
  auto press = [this](int id) { ui_input::Click(m_dlg->GetDlgItem(id)); };

  const struct {
    const char* name;
    std::function<void()> act;
    Texts6 texts;
    CWnd* focus;  // nullptr: where the edit left it, the second field
  } cases[] = {
      {"row picked by mouse", [&] { ClickRow(2); }, {"0C", "0C", "0C", "0C", "0C", "0C"}, kList},
      {"row picked by keyboard",
       [&] {
         list->SetFocus();
         ui_input::Key(list, VK_DOWN);
       },
       {"0C", "0C", "0C", "0C", "0C", "0C"}, kList},
      {"row selected by the program", [&] { list->SetItemState(0, LVIS_SELECTED, LVIS_SELECTED); }, {"0A", "0A", "0A", "0A", "0A", "0A"}, nullptr},
      {"click on empty space",
       [&] { ui_input::ClickEmptySpace(list); },
       {"", "", "", "", "", ""}, kList},
      {"Clear list", [&] { press(IDC_CLEAR_LIST); }, kEdited, m_dlg->GetDlgItem(IDC_CLEAR_LIST)},
      {"Load list", [&] { press(IDC_LOAD_LIST); }, kEdited, m_dlg->GetDlgItem(IDC_LOAD_LIST)},
      {"row inserted above the selection", [&] { m_dlg->AddHostRow("198.18.0.9", "09-09-09-09-09-09"); },
       kEdited, nullptr},
  };
  for (const auto& c : cases) {
    // Row 1 picked, then its first field typed over.
    list->DeleteAllItems();
    m_dlg->AddHostRow("198.18.0.3", "0C-0C-0C-0C-0C-0C");
    m_dlg->AddHostRow("198.18.0.2", "AA-BB-CC-DD-EE-FF");
    m_dlg->AddHostRow("198.18.0.1", "0A-0A-0A-0A-0A-0A");
    ClickRow(1);
    Field(1)->SetFocus();
    static_cast<CEdit*>(Field(1))->SetSel(0, -1);
    ui_input::Type(Field(1), "12");
    ASSERT_EQ(Texts(), kEdited) << c.name;
    ASSERT_EQ(Focus(), Field(2)) << c.name;

    c.act();
    std::string want;
    for (const std::string& t : c.texts) want += (want.empty() ? "" : " ") + t;
    EXPECT_EQ(Joined(), want) << c.name;
    EXPECT_EQ(Focus(), c.focus ? c.focus : Field(2)) << c.name;
  }
  // The inserted row pushed the picked one down, and it stays picked.
  EXPECT_EQ(list->GetNextItem(-1, LVNI_SELECTED), 2);
  EXPECT_EQ(list->GetItemText(2, 1), "AA-BB-CC-DD-EE-FF");
}

TEST_F(WakeGroupTest, WakeWithAnEmptyFieldShowsTheMessage) {
  const char* texts[] = {"00", "1A", "2B", "3C", "4D", ""};
  for (int k = 1; k <= 6; ++k) Field(k)->SetWindowText(texts[k - 1]);
  ui_input::Click(m_dlg->GetDlgItem(IDC_WAKE));

  ASSERT_EQ(m_boxes.size(), 1u);
  EXPECT_EQ(m_boxes[0].text, "输入的MAC地址错误");
  EXPECT_EQ(m_boxes[0].type, MB_OK) << "OK only, no icon";
  EXPECT_EQ(m_boxes[0].owner, m_dlg.get());
  EXPECT_EQ(m_boxes[0].caption, AfxGetAppName());
  EXPECT_EQ(Field(5)->GetWindowText(), "4D") << "the fields keep their texts";
}

TEST_F(WakeGroupTest, WakeHandsOnTheDatagramOfTheSixFields) {
  static const struct {
    const char* typed[6];
    uint8_t mac[6];
  } cases[] = {
      {{"01", "23", "45", "67", "89", "AB"}, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB}},
      {{"fe", "dc", "ba", "98", "76", "54"}, {0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed[0]);
    m_system.sent.clear();
    for (int k = 1; k <= 6; ++k) {
      Field(k)->SetWindowText("");
      Field(k)->SetFocus();
      ui_input::Type(Field(k), c.typed[k - 1]);
    }
    ui_input::Click(m_dlg->GetDlgItem(IDC_WAKE));

    // FF six times, then the address seventeen times.
    std::vector<uint8_t> expected(6, 0xFF);
    for (int i = 0; i < 17; ++i) expected.insert(expected.end(), c.mac, c.mac + 6);
    ASSERT_EQ(m_system.sent.size(), 1u);
    EXPECT_EQ(m_system.sent[0].to, 0xFFFFFFFFu);
    EXPECT_EQ(m_system.sent[0].port, 5050);
    EXPECT_FALSE(m_system.sent[0].via) << "through the system's route";
    EXPECT_EQ(m_system.sent[0].payload, expected);
    EXPECT_TRUE(m_boxes.empty()) << "a wake-up sent says nothing";
  }
}

TEST_F(WakeGroupTest, AFailedSendIsSaidWithTheSystemsReason) {
  m_system.sendResult = [](const testing_support::FakeSystem::Datagram&) {
    return platform::Status::Failure("sendto", "no route for the broadcast");
  };
  const char* texts[] = {"00", "1A", "2B", "3C", "4D", "5E"};
  for (int k = 1; k <= 6; ++k) Field(k)->SetWindowText(texts[k - 1]);
  ui_input::Click(m_dlg->GetDlgItem(IDC_WAKE));

  ASSERT_EQ(m_system.sent.size(), 1u);
  ASSERT_EQ(m_boxes.size(), 1u);
  EXPECT_NE(m_boxes[0].text.find("no route for the broadcast"), std::string::npos) << m_boxes[0].text;
  EXPECT_EQ(m_boxes[0].icon(), MB_ICONERROR);
}

}  // namespace
