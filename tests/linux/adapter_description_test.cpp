// The adapter description and wireless flag read from a fake root: a small
// sysfs and pci.ids in a temp folder, one adapter per way a description is
// found or an entry is refused.

#include "platform/linux/adapter_description.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using platform::linux_net::DescribeAdapter;
using platform::linux_net::Link;

class FakeRoot {
 public:
  FakeRoot() {
    std::string pattern = (fs::temp_directory_path() / "adapter_description.XXXXXX").string();
    base_ = mkdtemp(pattern.data()) ? fs::path(pattern) : fs::path();
  }
  ~FakeRoot() {
    std::error_code ignored;
    if (!base_.empty()) fs::remove_all(base_, ignored);
  }
  const fs::path& base() const { return base_; }
  fs::path root() const { return base_ / "root"; }

  void Write(const fs::path& path, const std::string& text) const {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
  }
  void Symlink(const fs::path& path, const std::string& target) const {
    fs::create_directories(path.parent_path());
    fs::create_symlink(target, path);
  }
  // A net entry that matches a link with this index and address.
  fs::path NetEntry(const fs::path& folder, int index, const std::string& mac) const {
    Write(folder / "ifindex", std::to_string(index) + "\n");
    Write(folder / "address", mac + "\n");
    Write(folder / "uevent", "INTERFACE=" + folder.filename().string() + "\nIFINDEX=" +
                                 std::to_string(index) + "\n");
    return folder;
  }
  void PciDevice(const fs::path& entry, const std::string& vendor, const std::string& device,
                 const std::string& driver) const {
    Write(entry / "device/vendor", vendor + "\n");
    Write(entry / "device/device", device + "\n");
    Symlink(entry / "device/subsystem", "../../../bus/pci");
    Symlink(entry / "device/driver", "../../../bus/pci/drivers/" + driver);
  }

 private:
  fs::path base_;
};

std::vector<uint8_t> Mac(uint8_t last) { return {0x02, 0x00, 0x00, 0x00, 0x00, last}; }
std::string MacText(uint8_t last) {
  char text[18];
  std::snprintf(text, sizeof text, "02:00:00:00:00:%02x", last);
  return text;
}

TEST(AdapterDescriptionTest, DescribesEachAdapterOfAFakeRoot) {
  FakeRoot tree;
  ASSERT_FALSE(tree.base().empty());
  const fs::path net = tree.root() / "sys/class/net";

  // The same device id under another vendor first: the lookup must stay in its vendor.
  tree.Write(tree.root() / "usr/share/hwdata/pci.ids",
             "# fake list\n"
             "10ec  Realtek\n"
             "\t15bb  Wrong vendor's device\n"
             "8086  Intel Corporation\n"
             "\t1502  82579LM Gigabit Network Connection\n"
             "\t15bb  Ethernet Connection (7) I219-LM\n"
             "\t\t17aa 225d  ThinkPad\n"
             "8087  Intel Corporation\n");

  tree.PciDevice(tree.NetEntry(net / "eth0", 2, MacText(2)), "0x8086", "0x15bb", "e1000e");
  tree.PciDevice(tree.NetEntry(net / "eth1", 3, MacText(3)), "0x10ec", "0x8125", "r8169");
  tree.NetEntry(net / "veth0", 4, MacText(4));

  fs::path wlan0 = tree.NetEntry(net / "wlan0", 5, MacText(5));
  tree.Write(wlan0 / "uevent", "DEVTYPE=wlan\nINTERFACE=wlan0\nIFINDEX=5\n");
  tree.Symlink(wlan0 / "device/driver", "../../../bus/pci/drivers/iwlwifi");
  fs::path wlan1 = tree.NetEntry(net / "wlan1", 6, MacText(6));
  // phy80211 counts only when its target exists, as it does in sysfs.
  fs::create_directories(tree.root() / "sys/class/ieee80211/phy1");
  fs::create_directories(tree.root() / "sys/class/ieee80211/phy9");
  tree.Symlink(wlan1 / "phy80211", "../../ieee80211/phy1");
  tree.Symlink(wlan1 / "device/driver", "../../../bus/usb/drivers/mt7921u");
  fs::path wlan2 = tree.NetEntry(net / "wlan2", 7, MacText(7));
  fs::create_directories(wlan2 / "wireless");

  // Entries of another namespace's adapters under the same names: a wrong
  // index, a wrong address. Each looks wireless and has a driver, which must not show.
  for (const fs::path& entry : {tree.NetEntry(net / "eth8", 80, MacText(8)),
                                tree.NetEntry(net / "eth9", 9, MacText(90))}) {
    tree.Symlink(entry / "device/driver", "../../../bus/pci/drivers/e1000e");
    tree.Symlink(entry / "phy80211", "../../ieee80211/phy9");
  }

  // Matching entries reachable only by leaving the net folder or the root.
  for (const fs::path& entry : {tree.root() / "sys/class", tree.base() / "outside"}) {
    tree.NetEntry(entry, 10, MacText(10));
    tree.Symlink(entry / "device/driver", "../../../bus/pci/drivers/escaped");
    fs::create_directories(entry / "wireless");
  }

  struct Case {
    std::string name;
    int index;
    uint8_t macLast;
    std::string kind;
    std::string text;
    bool wireless;
  };
  const Case cases[] = {
      {"eth0", 2, 2, "", "Ethernet Connection (7) I219-LM", false},  // model from pci.ids
      {"eth1", 3, 3, "", "r8169", false},                            // id not listed: driver
      {"veth0", 4, 4, "veth", "veth", false},                        // no device: link kind
      {"wlan0", 5, 5, "", "iwlwifi", true},                          // DEVTYPE=wlan
      {"wlan1", 6, 6, "", "mt7921u", true},                          // phy80211
      {"wlan2", 7, 7, "", "wlan2", true},                            // wireless/, no driver: name
      {"eth8", 8, 8, "", "eth8", false},                             // index differs
      {"eth9", 9, 9, "bridge", "bridge", false},                     // address differs
      {"absent", 11, 11, "", "absent", false},                       // no sysfs entry at all
      {"..", 10, 10, "", "..", false},
      {"eth0/../../../../../outside", 10, 10, "", "eth0/../../../../../outside", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Link link;
    link.index = c.index;
    link.name = c.name;
    link.hwAddress = Mac(c.macLast);
    link.kind = c.kind;
    platform::linux_net::AdapterDescription got = DescribeAdapter(link, tree.root().string());
    EXPECT_EQ(got.text, c.text);
    EXPECT_EQ(got.wireless, c.wireless);
  }
}

}  // namespace
