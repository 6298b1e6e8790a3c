// The window's list controls through the framework API: the host list's
// columns, rows put on top, the selection and its keys, the keyboard's place
// in the list when rows come above it, and the sorted drop-down list that
// selects nothing and notifies nothing by itself.

#include <functional>

#include "tests/common/notification_spy.h"
#include "tests/common/ui_input.h"
#include "tests/dialog/main_window_fixture.h"

namespace {

TEST_F(MainWindowTest, HostListColumnsAndRowsOnTop) {
  CListCtrl* list = m_dlg->HostList();
  ASSERT_EQ(ui_input::ColumnCount(list), 2);
  EXPECT_EQ(ui_input::ColumnHeading(list, 0), "IP地址");
  EXPECT_EQ(ui_input::ColumnHeading(list, 1), "MAC地址");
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
  EXPECT_EQ(ui_input::ColumnCount(list), 2);
}

// The host list is one list of rows, as a list view is: Home and End go to
// the first and last row, and typed characters find a row by its address,
// whichever cell was clicked.
TEST_F(MainWindowTest, HostListKeysMoveAndSearchByRows) {
  CListCtrl* list = m_dlg->HostList();
  // Top row first, as they end up.
  const char* rows[][2] = {{"10.0.0.1", "00-00-00-00-00-01"},
                           {"192.168.0.7", "00-00-00-00-00-02"},
                           {"172.16.0.9", "AA-00-00-00-00-03"},
                           {"198.18.0.4", "00-00-00-00-00-04"}};
  for (int row = 3; row >= 0; --row) m_dlg->AddHostRow(rows[row][0], rows[row][1]);
  // Typed characters start a new search only after a pause; they add to
  // the last ones before it.
  auto typeAfterPause = [&](const char* text) {
    ui_input::WaitUntil([] { return false; }, 1100);
    ui_input::Type(list, text);
  };
  const struct {
    const char* name;
    int clickRow, clickColumn;
    std::function<void()> keys;
    int selected;
  } cases[] = {
      {"Home from a MAC cell", 2, 1, [&] { ui_input::Key(list, VK_HOME); }, 0},
      {"End from an address cell", 1, 0, [&] { ui_input::Key(list, VK_END); }, 3},
      {"an address typed after a click on a MAC cell", 0, 1, [&] { typeAfterPause("192"); }, 1},
      {"a MAC typed finds no row by it", 0, 1, [&] { typeAfterPause("AA"); }, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ui_input::ClickRow(list, c.clickRow, c.clickColumn);
    ASSERT_EQ(list->GetNextItem(-1, LVNI_SELECTED), c.clickRow);
    c.keys();
    ui_input::ProcessEvents();
    EXPECT_EQ(list->GetNextItem(-1, LVNI_SELECTED), c.selected);
  }
}

// A sweep puts its rows on top while a row is picked: the arrow keys go on
// from the picked row where it now is, not from its old place.
TEST_F(MainWindowTest, RowsInsertedAboveThePickedRowMoveTheKeyboardWithIt) {
  m_dlg->ShowWindow(SW_SHOW);
  ASSERT_TRUE(ui_input::WaitActive(m_dlg.get()));
  CListCtrl* list = m_dlg->HostList();
  m_dlg->AddHostRow("198.18.0.1", "00-00-00-00-00-0A");
  m_dlg->AddHostRow("198.18.0.2", "00-00-00-00-00-0B");
  m_dlg->AddHostRow("198.18.0.3", "00-00-00-00-00-0C");
  ui_input::ClickRow(list, 1);  // 198.18.0.2
  ASSERT_EQ(list->GetNextItem(-1, LVNI_SELECTED), 1);

  m_dlg->AddHostRow("198.18.0.4", "00-00-00-00-00-0D");
  m_dlg->AddHostRow("198.18.0.5", "00-00-00-00-00-0E");
  ASSERT_EQ(list->GetNextItem(-1, LVNI_SELECTED), 3);
  ASSERT_EQ(list->GetItemText(3, 0), "198.18.0.2");

  ui_input::Key(list, VK_DOWN);
  EXPECT_EQ(list->GetNextItem(-1, LVNI_SELECTED), 4);
  EXPECT_EQ(list->GetItemText(list->GetNextItem(-1, LVNI_SELECTED), 0), "198.18.0.1");
  ui_input::Key(list, VK_UP);
  ui_input::Key(list, VK_UP);
  EXPECT_EQ(list->GetItemText(list->GetNextItem(-1, LVNI_SELECTED), 0), "198.18.0.3");
}

TEST_F(MainWindowTest, SortedComboBoxKeepsNoSelectionAndRaisesNoNotification) {
  // The address box, emptied: a sorted drop-down list like every one.
  CComboBox* box = m_dlg->m_addressBox;
  box->ResetContent();
  testing_support::NotificationSpy spy(m_dlg.get());
  spy.Watch(IDC_ADDRESS, CBN_SELCHANGE, {});
  struct {
    const char* text;
    int at;
  } adds[] = {{"eth1", 0}, {"Bridge0", 0}, {"ETH0", 1}, {"wlan0", 3}};
  for (const auto& add : adds) EXPECT_EQ(box->AddString(add.text), add.at) << add.text;
  EXPECT_EQ(box->GetCount(), 4);
  EXPECT_EQ(box->GetCurSel(), -1);
  EXPECT_EQ(box->GetWindowText(), "");
  box->SetCurSel(1);
  EXPECT_EQ(box->GetWindowText(), "ETH0");
  EXPECT_EQ(box->GetLBText(2), "eth1");
  box->SetCurSel(99);
  EXPECT_EQ(box->GetCurSel(), -1);
  ui_input::ProcessEvents();
  EXPECT_EQ(spy.Count(IDC_ADDRESS, CBN_SELCHANGE), 0);
  box->ResetContent();
  EXPECT_EQ(box->GetCount(), 0);
}

}  // namespace
