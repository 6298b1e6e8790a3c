// The adapter panel of the real main window, started inside a namespace
// whose adapters the test makes: names that sort opposite to their index
// order, several addresses, none, a tunnel, names that differ in case only,
// names that code page 936 cannot hold.
// Every adapter stays down, so nothing is sent. The user's choices are made
// with keys on the boxes, as a user would.

#include <QApplication>
#include <QTest>

#include <algorithm>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include <QComboBox>

#include "app/tolvane_dlg.h"
#include "framework/qt/codepage_qt.h"
#include "framework/qt/qt_backend.h"
#include "support/scratch_netns.h"
#include "support/testlan.h"
#include "tests/common/dialog_harness.h"
#include "tests/common/qt_input.h"

namespace {

const QString kEthernet = QString::fromUtf8("以太网适配器");

class AdapterPanelTest : public ::testing::Test, protected testing_support::DialogHarness {
 protected:
  void SetUp() override {
    TESTLAN_REQUIRE_ROOT();
    m_ns = std::make_unique<scratch::ScratchNetns>("panel");
    ASSERT_TRUE(m_ns->ok()) << m_ns->error();
  }

  bool Ip(const std::string& args) { return m_ns->Ip(args); }

  // Starts the window inside the namespace; the list is read only then.
  void StartWindow() {
    testlan::ScannerNetns in(m_ns->Name());
    ASSERT_TRUE(in.ok()) << in.error();
    ASSERT_TRUE(OpenWindow(MainWindow::kLeave));
  }

  // The items as shown, in order.
  static QStringList Items(const CComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->GetCount(); ++i) items << FromCp936(box->GetLBText(i));
    return items;
  }

  // Home, then Down until the item is current: each key is a user's choice.
  static void Choose(CComboBox* box, const QString& text) {
    const int target = static_cast<int>(Items(box).indexOf(text));
    ASSERT_GE(target, 0) << text.toStdString();
    ChooseIndex(box, target);
  }
  static void ChooseIndex(CComboBox* box, int index) {
    qt_input::Key(box, Qt::Key_Home);
    for (int i = 0; i < index; ++i) qt_input::Key(box, Qt::Key_Down);
    ASSERT_EQ(box->GetCurSel(), index);
  }

  static QString Text(const CWnd* w) { return FromCp936(w->GetWindowText()); }
  QString Description() const { return Text(m_dlg->m_descriptionField); }
  QString Mac() const { return Text(m_dlg->m_macField); }
  QString Type() const { return Text(m_dlg->m_typeField); }
  QString Mask() const { return Text(m_dlg->m_maskField); }
  QString Address() const { return Text(m_dlg->m_addressBox); }

  std::unique_ptr<scratch::ScratchNetns> m_ns;
};

TEST_F(AdapterPanelTest, ShowsSortedAdaptersAndFollowsChoices) {
  // Index order zulu, kilo, mike, alpha, a-tun: the reverse of text order.
  ASSERT_TRUE(Ip("link add zulu address 02:00:c6:12:00:0a type bridge")) << m_ns->error();
  ASSERT_TRUE(Ip("addr add 198.19.0.5/8 dev zulu"));
  ASSERT_TRUE(Ip("addr add 198.18.1.7/24 dev zulu"));
  ASSERT_TRUE(Ip("link add mike type veth peer name kilo"));
  ASSERT_TRUE(Ip("link add alpha address 02:00:c6:12:00:0b type bridge"));
  ASSERT_TRUE(Ip("tuntap add a-tun mode tun"));
  ASSERT_TRUE(Ip("addr add 198.18.3.1 peer 198.18.3.2 dev a-tun"));
  StartWindow();
  CComboBox* adapters = m_dlg->m_adapterBox;
  CComboBox* addresses = m_dlg->m_addressBox;

  EXPECT_TRUE(adapters->IsWindowEnabled());
  EXPECT_EQ(Items(adapters), QStringList({"a-tun", "alpha", "kilo", "mike", "zulu"}));
  // The first in text order is shown at start; a tunnel's type is not in the
  // table, so the type field stays empty.
  EXPECT_EQ(Text(adapters), "a-tun");
  EXPECT_EQ(Description(), "tun");
  EXPECT_EQ(Mac(), "00-00-00-00-00-00");
  EXPECT_EQ(Type(), "");
  EXPECT_EQ(Items(addresses), QStringList({"198.18.3.1"}));
  EXPECT_EQ(Mask(), "255.255.255.255");

  Choose(adapters, "zulu");
  EXPECT_EQ(Description(), "bridge");
  EXPECT_EQ(Mac(), "02-00-C6-12-00-0A");
  EXPECT_EQ(Mac().size(), 17);
  EXPECT_EQ(Type(), kEthernet);
  // Sorted, not in the system's order; the first is selected with its mask.
  EXPECT_EQ(Items(addresses), QStringList({"198.18.1.7", "198.19.0.5"}));
  EXPECT_EQ(Address(), "198.18.1.7");
  EXPECT_EQ(Mask(), "255.255.255.0");
  ChooseIndex(addresses, 1);
  EXPECT_EQ(Mask(), "255.0.0.0");
  ChooseIndex(addresses, 0);
  EXPECT_EQ(Mask(), "255.255.255.0");

  Choose(adapters, "alpha");
  EXPECT_EQ(Mac(), "02-00-C6-12-00-0B");
  EXPECT_EQ(Items(addresses), QStringList({"0.0.0.0"}));
  EXPECT_EQ(Mask(), "0.0.0.0");

  Choose(adapters, "kilo");
  EXPECT_EQ(Description(), "veth");

  // Home lands on the tunnel straight from an Ethernet adapter: its type is
  // outside the table and the field keeps the previous text.
  Choose(adapters, "a-tun");
  EXPECT_EQ(Type(), kEthernet);
  EXPECT_EQ(Description(), "tun");
  EXPECT_EQ(Mask(), "255.255.255.255");
}

TEST_F(AdapterPanelTest, NamesDifferingInCaseAreToldApart) {
  ASSERT_TRUE(Ip("link add lan address 02:00:c6:12:00:0c type bridge")) << m_ns->error();
  ASSERT_TRUE(Ip("addr add 198.18.4.1/24 dev lan"));
  ASSERT_TRUE(Ip("link add LAN address 02:00:c6:12:00:0d type bridge"));
  ASSERT_TRUE(Ip("addr add 198.18.5.1/16 dev LAN"));
  StartWindow();

  Choose(m_dlg->m_adapterBox, "LAN");
  EXPECT_EQ(Mac(), "02-00-C6-12-00-0D");
  EXPECT_EQ(Address(), "198.18.5.1");
  EXPECT_EQ(Mask(), "255.255.0.0");
  Choose(m_dlg->m_adapterBox, "lan");
  EXPECT_EQ(Mac(), "02-00-C6-12-00-0C");
  EXPECT_EQ(Address(), "198.18.4.1");
  EXPECT_EQ(Mask(), "255.255.255.0");
}

TEST_F(AdapterPanelTest, SameAddressTwiceShowsEachItsOwnMask) {
  ASSERT_TRUE(Ip("link add dup type bridge")) << m_ns->error();
  ASSERT_TRUE(Ip("addr add 198.18.6.1/24 dev dup"));
  ASSERT_TRUE(Ip("addr add 198.18.6.1/16 dev dup"));
  StartWindow();

  ASSERT_EQ(Items(m_dlg->m_addressBox), QStringList({"198.18.6.1", "198.18.6.1"}));
  QStringList masks;
  for (int i = 0; i < 2; ++i) {
    ChooseIndex(m_dlg->m_addressBox, i);
    masks << Mask();
  }
  masks.sort();
  EXPECT_EQ(masks, QStringList({"255.255.0.0", "255.255.255.0"}));
}

TEST_F(AdapterPanelTest, NamesOutsideCodePage936CanStillBeChosen) {
  // "ñ0" and "ß0" both show as "?0", the emoji as "?": only the items' own
  // identity tells them apart.
  const struct {
    const char* name;
    const char* mac;
    const char* address;  // with its prefix
    const char* mask;
  } adapters[] = {
      {"ñ0", "02:00:c6:12:00:21", "198.18.21.1/24", "255.255.255.0"},
      {"ß0", "02:00:c6:12:00:22", "198.18.22.1/16", "255.255.0.0"},
      {"\xF0\x9F\x98\x80", "02:00:c6:12:00:23", "198.18.23.1/30", "255.255.255.252"},
      {"eth9", "02:00:c6:12:00:24", "198.18.24.1/8", "255.0.0.0"},
  };
  for (const auto& a : adapters) {
    ASSERT_TRUE(Ip(std::string("link add ") + a.name + " address " + a.mac + " type bridge")) << m_ns->error();
    ASSERT_TRUE(Ip(std::string("addr add ") + a.address + " dev " + a.name)) << m_ns->error();
  }
  StartWindow();
  CComboBox* box = m_dlg->m_adapterBox;

  // Sorted by the text shown.
  const QStringList shown = Items(box);
  QStringList sorted = shown;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const QString& x, const QString& y) { return QString::compare(x, y, Qt::CaseInsensitive) < 0; });
  EXPECT_EQ(shown, sorted);
  ASSERT_EQ(box->GetCount(), 4);

  // Whichever item sits first is shown at start, whole.
  EXPECT_FALSE(Mac().isEmpty());
  EXPECT_FALSE(Mask().isEmpty());

  // Every item, chosen with keys, shows its own adapter.
  QStringList macs;
  for (int i = 0; i < box->GetCount(); ++i) {
    SCOPED_TRACE(Items(box).value(i).toStdString());
    ChooseIndex(box, i);
    const auto* it = std::find_if(std::begin(adapters), std::end(adapters),
                                  [&](const auto& a) { return QString(a.mac).toUpper().replace(':', '-') == Mac(); });
    ASSERT_NE(it, std::end(adapters)) << Mac().toStdString();
    EXPECT_EQ(Items(box).value(i), FromCp936(Utf8ToCp936(it->name)));
    EXPECT_EQ(Address(), QString(it->address).section('/', 0, 0));
    EXPECT_EQ(Mask(), it->mask);
    macs << Mac();
  }
  macs.removeDuplicates();
  EXPECT_EQ(macs.size(), 4) << "each item leads to another adapter";
}

TEST_F(AdapterPanelTest, NoAdapterDisablesTheBoxAndLeavesThePanelEmpty) {
  StartWindow();  // the namespace has only its loopback
  EXPECT_FALSE(m_dlg->m_adapterBox->IsWindowEnabled());
  EXPECT_EQ(m_dlg->m_adapterBox->GetCount(), 0);
  EXPECT_EQ(m_dlg->m_pCurAdapter, nullptr);
  EXPECT_EQ(m_dlg->m_addressBox->GetCount(), 0);
  for (const QString& field : {Description(), Mac(), Type(), Mask()}) EXPECT_EQ(field, "");
}

}  // namespace
