// The adapter panel of the real main window over adapter lists of the
// test's own (the harness's fake system), as the system would hand them
// over: names that sort opposite to the system's order, several addresses,
// none, a tunnel, names that differ in case only, names code page 936 cannot hold,
// Chinese names and descriptions, no list at all. The user's choices are
// made with keys on the boxes, as a user would. tests/net/adapter_panel_test
// checks the same panel over the system's own list.

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/tolvane_dlg.h"
#include "platform/adapters.h"
#include "tests/common/dialog_harness.h"
#include "tests/common/ui_input.h"
#include "text/cp936.h"

namespace {

using platform::AdapterInfo;
using platform::AdapterList;
using Texts = std::vector<std::string>;

const std::string kEthernet = "以太网适配器";

// Case-insensitive order of UTF-8 texts: ASCII letters folded, every other
// byte by value (which is code point order).
bool LessIgnoringCase(const std::string& x, const std::string& y) {
  return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) < std::tolower(static_cast<unsigned char>(b));
  });
}

AdapterInfo Adapter(const char* name, const char* description, std::array<uint8_t, 6> mac, uint32_t type,
                    std::vector<platform::AdapterAddress> addresses = {{"0.0.0.0", "0.0.0.0"}}) {
  return {name, description, mac, type, std::move(addresses)};
}

class AdapterPanelTest : public ::testing::Test, protected testing_support::DialogHarness {
 protected:
  void TearDown() override { CloseWindow(); }

  // Starts the window over `list`; the panel reads it only then.
  void StartWindow(AdapterList list, platform::Status status = {}) {
    m_system.adapters = std::move(list);
    m_system.adaptersStatus = std::move(status);
    ASSERT_TRUE(OpenWindow(MainWindow::kLeave));
  }

  // The items as shown (UTF-8), in order.
  static Texts Items(const CComboBox* box) {
    Texts items;
    for (int i = 0; i < box->GetCount(); ++i) items.push_back(Cp936ToUtf8(box->GetLBText(i)));
    return items;
  }

  // Home, then Down until the item is current: each key is a user's choice.
  static void Choose(CComboBox* box, const std::string& text) {
    const Texts items = Items(box);
    const auto found = std::find(items.begin(), items.end(), text);
    ASSERT_NE(found, items.end()) << text;
    ChooseIndex(box, static_cast<int>(found - items.begin()));
  }
  static void ChooseIndex(CComboBox* box, int index) {
    ui_input::Key(box, VK_HOME);
    for (int i = 0; i < index; ++i) ui_input::Key(box, VK_DOWN);
    ASSERT_EQ(box->GetCurSel(), index);
  }

  static std::string Text(const CWnd* w) { return Cp936ToUtf8(w->GetWindowText()); }
  std::string Description() const { return Text(m_dlg->m_descriptionField); }
  std::string Mac() const { return Text(m_dlg->m_macField); }
  std::string Type() const { return Text(m_dlg->m_typeField); }
  std::string Mask() const { return Text(m_dlg->m_maskField); }
  std::string Address() const { return Text(m_dlg->m_addressBox); }
};

TEST_F(AdapterPanelTest, ShowsSortedAdaptersAndFollowsChoices) {
  // The system's order zulu, mike, kilo, alpha, a0-tun: the reverse of text
  // order (whether a hyphen counts or not: Windows' sort ignores it).
  StartWindow({
      Adapter("zulu", "bridge", {0x02, 0x00, 0xC6, 0x12, 0x00, 0x0A}, platform::kAdapterEthernet,
              {{"198.19.0.5", "255.0.0.0"}, {"198.18.1.7", "255.255.255.0"}}),
      Adapter("mike", "veth", {0x02, 0x00, 0xC6, 0x12, 0x00, 0x0E}, platform::kAdapterEthernet),
      Adapter("kilo", "veth", {0x02, 0x00, 0xC6, 0x12, 0x00, 0x0F}, platform::kAdapterEthernet),
      Adapter("alpha", "bridge", {0x02, 0x00, 0xC6, 0x12, 0x00, 0x0B}, platform::kAdapterEthernet),
      Adapter("a0-tun", "tun", {}, platform::kAdapterTunnel, {{"198.18.3.1", "255.255.255.255"}}),
  });
  CComboBox* adapters = m_dlg->m_adapterBox;
  CComboBox* addresses = m_dlg->m_addressBox;

  EXPECT_TRUE(adapters->IsWindowEnabled());
  EXPECT_EQ(Items(adapters), Texts({"a0-tun", "alpha", "kilo", "mike", "zulu"}));
  // The first in text order is shown at start; a tunnel's type is not in the
  // table, so the type field stays empty.
  EXPECT_EQ(Text(adapters), "a0-tun");
  EXPECT_EQ(Description(), "tun");
  EXPECT_EQ(Mac(), "00-00-00-00-00-00");
  EXPECT_EQ(Type(), "");
  EXPECT_EQ(Items(addresses), Texts({"198.18.3.1"}));
  EXPECT_EQ(Mask(), "255.255.255.255");

  Choose(adapters, "zulu");
  EXPECT_EQ(Description(), "bridge");
  EXPECT_EQ(Mac(), "02-00-C6-12-00-0A");
  EXPECT_EQ(Type(), kEthernet);
  // Sorted, not in the system's order; the first is selected with its mask.
  EXPECT_EQ(Items(addresses), Texts({"198.18.1.7", "198.19.0.5"}));
  EXPECT_EQ(Address(), "198.18.1.7");
  EXPECT_EQ(Mask(), "255.255.255.0");
  ChooseIndex(addresses, 1);
  EXPECT_EQ(Mask(), "255.0.0.0");
  ChooseIndex(addresses, 0);
  EXPECT_EQ(Mask(), "255.255.255.0");

  Choose(adapters, "alpha");
  EXPECT_EQ(Mac(), "02-00-C6-12-00-0B");
  EXPECT_EQ(Items(addresses), Texts({"0.0.0.0"}));
  EXPECT_EQ(Mask(), "0.0.0.0");

  Choose(adapters, "kilo");
  EXPECT_EQ(Description(), "veth");
  EXPECT_EQ(Mac(), "02-00-C6-12-00-0F");

  // Home lands on the tunnel straight from an Ethernet adapter: its type is
  // outside the table and the field keeps the previous text.
  Choose(adapters, "a0-tun");
  EXPECT_EQ(Type(), kEthernet);
  EXPECT_EQ(Description(), "tun");
  EXPECT_EQ(Mask(), "255.255.255.255");
}

// Every item, chosen with keys, shows its own adapter whole, whatever its
// name looks like once it is code page 936.
TEST_F(AdapterPanelTest, EveryItemLeadsToItsOwnAdapter) {
  struct Row {
    const char* name;         // UTF-8, or bytes that are none
    const char* shown;        // UTF-8 of what the box shows
    const char* description;  // UTF-8; shown as it is
    uint8_t macEnd;
    const char* address;
    const char* mask;
  };
  static const struct {
    const char* what;
    std::vector<Row> rows;
  } cases[] = {
      {"names differing in case only",
       {{"lan", "lan", "bridge", 0x0C, "198.18.4.1", "255.255.255.0"},
        {"LAN", "LAN", "bridge", 0x0D, "198.18.5.1", "255.255.0.0"}}},
      // "ñ0", "ß0" and a byte that is no UTF-8 all show as "?0", the snowman as
      // "?": only the items' own identity tells them apart.
      {"names code page 936 cannot hold",
       {{"ñ0", "?0", "bridge", 0x21, "198.18.21.1", "255.255.255.0"},
        {"ß0", "?0", "bridge", 0x22, "198.18.22.1", "255.255.0.0"},
        {"☃", "?", "bridge", 0x23, "198.18.23.1", "255.255.255.252"},
        {"\xFF" "0", "?0", "bridge", 0x25, "198.18.25.1", "255.255.255.128"},
        {"eth9", "eth9", "bridge", 0x24, "198.18.24.1", "255.0.0.0"}}},
      // Linux takes such names as they are; Windows describes an adapter in
      // the system's language.
      {"Chinese names and descriptions",
       {{"网卡0", "网卡0", "veth", 0x31, "198.18.31.1", "255.255.255.0"},
        {"{0D3F-11}", "{0D3F-11}", "网卡1 以太网控制器", 0x32, "198.18.32.1", "255.255.0.0"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    AdapterList list;
    for (const Row& row : c.rows)
      list.push_back(Adapter(row.name, row.description, {0x02, 0x00, 0xC6, 0x12, 0x00, row.macEnd},
                             platform::kAdapterEthernet, {{row.address, row.mask}}));
    StartWindow(list);
    CComboBox* box = m_dlg->m_adapterBox;
    ASSERT_EQ(box->GetCount(), static_cast<int>(c.rows.size()));

    // Sorted by the text shown.
    const Texts shown = Items(box);
    Texts sorted = shown;
    std::stable_sort(sorted.begin(), sorted.end(), LessIgnoringCase);
    EXPECT_EQ(shown, sorted);

    Texts macs;
    for (int i = 0; i < box->GetCount(); ++i) {
      SCOPED_TRACE(shown.at(static_cast<size_t>(i)));
      ChooseIndex(box, i);
      const auto row = std::find_if(c.rows.begin(), c.rows.end(), [&](const Row& r) {
        char mac[18];
        std::snprintf(mac, sizeof mac, "02-00-C6-12-00-%02X", r.macEnd);
        return mac == Mac();
      });
      ASSERT_NE(row, c.rows.end()) << Mac();
      EXPECT_EQ(shown.at(static_cast<size_t>(i)), row->shown);
      EXPECT_EQ(Text(box), row->shown);
      EXPECT_EQ(Description(), row->description);
      EXPECT_EQ(Address(), row->address);
      EXPECT_EQ(Mask(), row->mask);
      macs.push_back(Mac());
    }
    std::sort(macs.begin(), macs.end());
    macs.erase(std::unique(macs.begin(), macs.end()), macs.end());
    EXPECT_EQ(static_cast<int>(macs.size()), box->GetCount()) << "each item leads to another adapter";
    CloseWindow();
  }
}

TEST_F(AdapterPanelTest, SameAddressTwiceShowsEachItsOwnMask) {
  StartWindow({Adapter("dup", "bridge", {0x02, 0x00, 0xC6, 0x12, 0x00, 0x06}, platform::kAdapterEthernet,
                       {{"198.18.6.1", "255.255.255.0"}, {"198.18.6.1", "255.255.0.0"}})});

  ASSERT_EQ(Items(m_dlg->m_addressBox), Texts({"198.18.6.1", "198.18.6.1"}));
  Texts masks;
  for (int i = 0; i < 2; ++i) {
    ChooseIndex(m_dlg->m_addressBox, i);
    masks.push_back(Mask());
  }
  std::sort(masks.begin(), masks.end());
  EXPECT_EQ(masks, Texts({"255.255.0.0", "255.255.255.0"}));
}

TEST_F(AdapterPanelTest, NoListDisablesTheBoxAndLeavesThePanelEmpty) {
  static const struct {
    const char* what;
    bool fails;
  } cases[] = {
      {"no adapter at all", false},
      // What a failed read left in the list is not shown.
      {"a failed read", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    AdapterList left;
    if (c.fails) left.push_back(Adapter("eth0", "e1000", {0x02, 0, 0, 0, 0, 1}, platform::kAdapterEthernet));
    StartWindow(left, c.fails ? platform::Status::Failure("GetAdapters", "test") : platform::Status());
    EXPECT_FALSE(m_dlg->m_adapterBox->IsWindowEnabled());
    EXPECT_EQ(m_dlg->m_adapterBox->GetCount(), 0);
    EXPECT_EQ(m_dlg->m_pCurAdapter, nullptr);
    EXPECT_EQ(m_dlg->m_addressBox->GetCount(), 0);
    for (const std::string& field : {Description(), Mac(), Type(), Mask()}) EXPECT_EQ(field, "");
    CloseWindow();
  }
}

}  // namespace
