// The adapter panel of the real main window over the system's own adapter
// list, started inside a namespace whose adapters the test makes: an
// interface named in Chinese, as Linux allows, reaches the adapter box whole.
// The panel's behaviour over all kinds of lists is tested without root in
// tests/dialog/adapter_panel_test. Every adapter stays down, so nothing is
// sent.

#include <QString>
#include <QStringList>

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/tolvane_dlg.h"
#include "framework/qt/codepage_qt.h"
#include "support/scratch_netns.h"
#include "support/testlan.h"
#include "tests/common/dialog_harness.h"
#include "tests/common/ui_input.h"

namespace {

class SystemAdapterPanelTest : public ::testing::Test, protected testing_support::DialogHarness {
 protected:
  void SetUp() override {
    TESTLAN_REQUIRE_ROOT();
    m_ns = std::make_unique<scratch::ScratchNetns>("panel");
    ASSERT_TRUE(m_ns->ok()) << m_ns->error();
  }

  // Starts the window inside the namespace; the list is read only then.
  void StartWindow() {
    testlan::ScannerNetns in(m_ns->Name());
    ASSERT_TRUE(OpenWindow(MainWindow::kLeave, &platform::RealSystem()));
  }

  static QString Text(const CWnd* w) { return FromCp936(w->GetWindowText()); }

  std::unique_ptr<scratch::ScratchNetns> m_ns;
};

TEST_F(SystemAdapterPanelTest, ChineseInterfaceNameShowsInTheAdapterBox) {
  // "网卡0" is 7 bytes of UTF-8: a valid interface name. A veth pair, as
  // this kernel may lack dummy links; the name is given by a rename, as a
  // user would give it.
  ASSERT_TRUE(m_ns->Ip("link add nic0 address 02:00:c6:12:00:31 type veth peer name nic0peer")) << m_ns->error();
  ASSERT_TRUE(m_ns->Ip("link set nic0 name 网卡0")) << m_ns->error();
  ASSERT_TRUE(m_ns->Ip("addr add 198.18.31.1/24 dev 网卡0")) << m_ns->error();
  StartWindow();
  CComboBox* box = m_dlg->m_adapterBox;

  QStringList items;
  for (int i = 0; i < box->GetCount(); ++i) items << FromCp936(box->GetLBText(i));
  const int index = static_cast<int>(items.indexOf(QString::fromUtf8("网卡0")));
  ASSERT_GE(index, 0) << items.join(", ").toStdString();
  ui_input::Key(box, VK_HOME);
  for (int i = 0; i < index; ++i) ui_input::Key(box, VK_DOWN);

  EXPECT_EQ(Text(box), QString::fromUtf8("网卡0"));
  EXPECT_EQ(Text(m_dlg->m_descriptionField), "veth");
  EXPECT_EQ(Text(m_dlg->m_macField), "02-00-C6-12-00-31");
  EXPECT_EQ(Text(m_dlg->m_addressBox), "198.18.31.1");
  EXPECT_EQ(Text(m_dlg->m_maskField), "255.255.255.0");
}

}  // namespace
