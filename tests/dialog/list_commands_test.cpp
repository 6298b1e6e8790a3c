// The list buttons on the real main window: the example list saved as exact
// bytes and loaded back reversed, the busy guard during a sweep, loading a
// missing, ragged, oversized or full-/16 file or one that never ends, and an ordinary user saving
// into a read-only directory. Each test runs in a temporary current
// directory, where the host file lives.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <random>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "app/tolvane_dlg.h"
#include "discovery/probe_state.h"
#include "res/resource.h"
#include "tests/common/dialog_harness.h"
#include "tests/common/ordinary_user.h"
#include "tests/common/qt_input.h"

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const std::string kExampleBytes =
    std::string("192.168.1.9\0\0\0\0\0", 16) + std::string("00-11-22-33-44-99\0", 18) +
    std::string("192.168.1.3\0\0\0\0\0", 16) + std::string("00-11-22-33-44-33\0", 18);
const std::string kReversedBytes = kExampleBytes.substr(34) + kExampleBytes.substr(0, 34);

using Rows = std::vector<std::pair<std::string, std::string>>;

// A box as the observer saw it, with the two list buttons' state at that moment.
struct SeenBox {
  MessageBoxCall call;
  bool saveEnabled;
  bool loadEnabled;
};

class ListCommandsTest : public ::testing::Test, protected testing_support::DialogHarness {
 protected:
  void SetUp() override {
    std::random_device seed;
    m_oldCwd = fs::current_path();
    m_dir = fs::temp_directory_path() / ("tolvane-listcmd-" + std::to_string(seed()));
    fs::create_directories(m_dir);
    fs::current_path(m_dir);

    ASSERT_TRUE(OpenWindow(MainWindow::kLeave));
    SetMessageBoxObserver([this](const MessageBoxCall& call) {
      m_seen.push_back({call, Button(IDC_SAVE_LIST)->IsWindowEnabled(), Button(IDC_LOAD_LIST)->IsWindowEnabled()});
      return IDOK;
    });
  }

  void TearDown() override {
    discovery::g_nProbeIdle = 1;
    CloseWindow();
    fs::current_path(m_oldCwd);
    std::error_code ignored;
    fs::permissions(m_dir, fs::perms::owner_all, fs::perm_options::replace, ignored);
    fs::remove_all(m_dir, ignored);
  }

  CWnd* Button(int id) const { return m_dlg->GetDlgItem(id); }
  void Press(int id) {
    CWnd* button = Button(id);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->IsWindowEnabled());
    qt_input::Click(button);
  }

  // Rows top to bottom.
  Rows ListRows() const {
    Rows rows;
    CListCtrl* list = m_dlg->HostList();
    for (int i = 0; i < list->GetItemCount(); ++i) rows.emplace_back(list->GetItemText(i, 0), list->GetItemText(i, 1));
    return rows;
  }
  // Fills the list so that `rows` stands top to bottom.
  void SetRows(const Rows& rows) {
    m_dlg->HostList()->DeleteAllItems();
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) m_dlg->AddHostRow(it->first, it->second);
  }

  static void WriteHostFile(const std::string& bytes) {
    std::ofstream("IP_MAC.DAT", std::ios::binary | std::ios::trunc) << bytes;
  }
  static std::string ReadHostFile() {
    std::ifstream in("IP_MAC.DAT", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  const Rows kExampleRows = {{"192.168.1.9", "00-11-22-33-44-99"}, {"192.168.1.3", "00-11-22-33-44-33"}};
  fs::path m_oldCwd, m_dir;
  std::vector<SeenBox> m_seen;
};

}  // namespace

TEST_F(ListCommandsTest, ExampleSavesExactBytesAndLoadsReversed) {
  SetRows(kExampleRows);
  Press(IDC_SAVE_LIST);
  EXPECT_EQ(ReadHostFile(), kExampleBytes);

  Press(IDC_CLEAR_LIST);
  EXPECT_TRUE(ListRows().empty());

  Press(IDC_LOAD_LIST);
  EXPECT_EQ(ListRows(), (Rows{kExampleRows[1], kExampleRows[0]})) << "192.168.1.3 above 192.168.1.9";

  // Each load reverses, so saving the loaded list writes the file reversed,
  // and a second round trip gives back the first file.
  Press(IDC_SAVE_LIST);
  EXPECT_EQ(ReadHostFile(), kReversedBytes);
  Press(IDC_LOAD_LIST);
  Press(IDC_SAVE_LIST);
  EXPECT_EQ(ReadHostFile(), kExampleBytes);
  EXPECT_EQ(ListRows(), kExampleRows);

  EXPECT_TRUE(m_seen.empty()) << "nothing is shown on success";
  EXPECT_TRUE(Button(IDC_SAVE_LIST)->IsWindowEnabled());
  EXPECT_TRUE(Button(IDC_LOAD_LIST)->IsWindowEnabled());
}

TEST_F(ListCommandsTest, LoadReplacesTheListWithWholeRecordsOnly) {
  static const struct {
    const char* name;
    bool fileExists;
    std::string bytes;
    std::size_t rows;
  } cases[] = {
      {"missing file is created empty", false, "", 0},
      {"empty file", true, "", 0},
      {"35-byte file loads one row", true, kExampleBytes.substr(0, 35), 1},
      {"a 33-byte tail is ignored", true, kExampleBytes + std::string(33, 'z'), 2},
  };
  for (const auto& c : cases) {
    fs::remove("IP_MAC.DAT");
    if (c.fileExists) WriteHostFile(c.bytes);
    SetRows({{"10.0.0.1", "AA-AA-AA-AA-AA-AA"}});
    Press(IDC_LOAD_LIST);
    EXPECT_EQ(ListRows().size(), c.rows) << c.name;
    EXPECT_TRUE(fs::exists("IP_MAC.DAT")) << c.name;
    EXPECT_EQ(ReadHostFile(), c.bytes) << c.name << ": loading leaves the file as it was";
  }
  EXPECT_TRUE(m_seen.empty());
}

TEST_F(ListCommandsTest, DuringASweepEachCommandShowsTheBusyMessageAndTouchesNothing) {
  static const struct {
    const char* name;
    int id;
    int disabledWhileShown;  // the other list button, off while the box is up
  } cases[] = {
      {"Clear list", IDC_CLEAR_LIST, 0},
      {"Save list", IDC_SAVE_LIST, IDC_LOAD_LIST},
      {"Load list", IDC_LOAD_LIST, IDC_SAVE_LIST},
  };
  for (const auto& c : cases) {
    for (bool fileExists : {true, false}) {
      fs::remove("IP_MAC.DAT");
      if (fileExists) WriteHostFile(kExampleBytes.substr(34));
      SetRows(kExampleRows);
      m_seen.clear();
      discovery::g_nProbeIdle = 0;
      Press(c.id);
      discovery::g_nProbeIdle = 1;

      ASSERT_EQ(m_seen.size(), 1u) << c.name;
      const SeenBox& box = m_seen[0];
      EXPECT_EQ(box.call.text, "正在探测......\n请等待结束") << c.name;
      EXPECT_EQ(box.call.icon(), MB_ICONWARNING) << c.name;
      EXPECT_EQ(box.call.buttons(), MB_OK) << c.name;
      EXPECT_EQ(box.call.owner, m_dlg.get()) << c.name;
      if (c.disabledWhileShown == IDC_LOAD_LIST) {
        EXPECT_FALSE(box.loadEnabled) << c.name;
      }
      if (c.disabledWhileShown == IDC_SAVE_LIST) {
        EXPECT_FALSE(box.saveEnabled) << c.name;
      }

      EXPECT_EQ(ListRows(), kExampleRows) << c.name;
      EXPECT_EQ(fs::exists("IP_MAC.DAT"), fileExists) << c.name;
      if (fileExists) {
        EXPECT_EQ(ReadHostFile(), kExampleBytes.substr(34)) << c.name;
      }
      EXPECT_TRUE(Button(IDC_SAVE_LIST)->IsWindowEnabled()) << c.name;
      EXPECT_TRUE(Button(IDC_LOAD_LIST)->IsWindowEnabled()) << c.name;
    }
  }
}

// A FIFO without a writer or a device would hold the window forever; the
// alarm ends the run should Load list block.
TEST_F(ListCommandsTest, LoadOfSomethingThatNeverEndsLeavesTheListEmptyAtOnce) {
  static const struct {
    const char* name;
    bool fifo;  // else a link to /dev/zero
  } cases[] = {{"a FIFO", true}, {"a link to /dev/zero", false}};
  for (const auto& c : cases) {
    fs::remove("IP_MAC.DAT");
    if (c.fifo) {
      ASSERT_EQ(::mkfifo("IP_MAC.DAT", 0644), 0);
    } else {
      fs::create_symlink("/dev/zero", "IP_MAC.DAT");
    }
    SetRows(kExampleRows);
    ::alarm(10);
    Press(IDC_LOAD_LIST);
    ::alarm(0);
    EXPECT_TRUE(ListRows().empty()) << c.name;
    EXPECT_TRUE(m_seen.empty()) << c.name << ": no message, as for a file that cannot be opened";
    EXPECT_TRUE(Button(IDC_SAVE_LIST)->IsWindowEnabled()) << c.name;
  }
}

// Root passes every permission check, so the save is pressed as an ordinary
// user, for whom a read-only directory refuses new files and a read-only
// file refuses the open, as fopen "wb" is refused.
TEST_F(ListCommandsTest, SaveWritesWhereverTheSystemLetsTheUserWriteTheFile) {
  if (::geteuid() != 0) GTEST_SKIP() << "acting as an ordinary user needs root";
  const testing_support::UserIds user = testing_support::OrdinaryUser();
  static const struct {
    const char* name;
    mode_t dirMode;
    bool fileExists;
    mode_t fileMode;
    bool saves;
  } cases[] = {
      {"a writable file in a read-only directory is rewritten in place", 0555, true, 0640, true},
      {"a read-only directory without the file", 0555, false, 0, false},
      {"a file the user may not write in a read-only directory", 0555, true, 0440, false},
      {"a read-only file of one's own in a writable directory", 0755, true, 0444, false},
  };
  ASSERT_EQ(::chown(m_dir.c_str(), user.uid, user.gid), 0);
  for (const auto& c : cases) {
    ASSERT_EQ(::chmod(m_dir.c_str(), 0755), 0);
    fs::remove("IP_MAC.DAT");
    if (c.fileExists) {
      WriteHostFile(kReversedBytes);
      ASSERT_EQ(::chown("IP_MAC.DAT", user.uid, user.gid), 0);
      ASSERT_EQ(::chmod("IP_MAC.DAT", c.fileMode), 0);
    }
    ASSERT_EQ(::chmod(m_dir.c_str(), c.dirMode), 0);
    SetRows(kExampleRows);
    m_seen.clear();
    {
      testing_support::AsOrdinaryUser as;
      ASSERT_TRUE(as.active()) << "cannot switch to the ordinary user";
      Press(IDC_SAVE_LIST);
    }
    if (c.saves) {
      EXPECT_TRUE(m_seen.empty()) << c.name;
      EXPECT_EQ(ReadHostFile(), kExampleBytes) << c.name;
    } else {
      ASSERT_EQ(m_seen.size(), 1u) << c.name;
      const SeenBox& box = m_seen[0];
      EXPECT_EQ(box.call.text, "保存列表失败：Permission denied") << c.name;
      EXPECT_EQ(box.call.icon(), MB_ICONERROR) << c.name;
      EXPECT_EQ(box.call.buttons(), MB_OK) << c.name;
      EXPECT_EQ(box.call.owner, m_dlg.get()) << c.name;
      EXPECT_FALSE(box.loadEnabled) << c.name << ": Load list stays off while the save is under way";
      if (c.fileExists) {
        EXPECT_EQ(ReadHostFile(), kReversedBytes) << c.name;
      }
    }
    std::vector<fs::path> left;
    for (const auto& e : fs::directory_iterator(m_dir)) left.push_back(e.path().filename());
    EXPECT_EQ(left, c.fileExists ? std::vector<fs::path>{"IP_MAC.DAT"} : std::vector<fs::path>{}) << c.name;
    if (c.fileExists) {
      struct stat st {};
      ASSERT_EQ(::stat("IP_MAC.DAT", &st), 0);
      EXPECT_EQ(st.st_mode & 07777, c.fileMode) << c.name;
    }
    EXPECT_EQ(ListRows(), kExampleRows) << c.name;
    EXPECT_TRUE(Button(IDC_LOAD_LIST)->IsWindowEnabled()) << c.name;
  }
}

// Load list takes a file of at most 16 MiB. A larger one, even a sparse one
// that costs no disk, is refused before anything is read: the list stays as
// it was and the box says why.
TEST_F(ListCommandsTest, LoadRefusesAFileOverTheCapAndKeepsTheList) {
  WriteHostFile("");
  fs::resize_file("IP_MAC.DAT", 340u * 1000 * 1000);
  SetRows(kExampleRows);
  ::alarm(10);
  Press(IDC_LOAD_LIST);
  ::alarm(0);
  ASSERT_EQ(m_seen.size(), 1u);
  EXPECT_EQ(m_seen[0].call.text, "载入列表失败：文件大小为340000000字节，超过上限16777216字节");
  EXPECT_EQ(m_seen[0].call.icon(), MB_ICONERROR);
  EXPECT_EQ(m_seen[0].call.owner, m_dlg.get());
  EXPECT_FALSE(m_seen[0].saveEnabled) << "Save list stays off while the load is under way";
  EXPECT_EQ(ListRows(), kExampleRows);
  EXPECT_EQ(fs::file_size("IP_MAC.DAT"), 340u * 1000 * 1000);
  EXPECT_TRUE(Button(IDC_SAVE_LIST)->IsWindowEnabled());
}

// A full /16 (65,534 hosts) is the largest list a sweep makes: it loads
// whole, in the reversed order, and saves back to the same bytes reversed.
TEST_F(ListCommandsTest, AFullSlash16ListLoadsAndSavesBack) {
  std::string bytes;
  for (int host = 1; host <= 65534; ++host) {
    char address[16] = {}, mac[18] = {};
    std::snprintf(address, sizeof address, "10.7.%d.%d", host / 256, host % 256);
    std::snprintf(mac, sizeof mac, "02-00-00-00-%02X-%02X", host / 256, host % 256);
    bytes.append(address, sizeof address).append(mac, sizeof mac);
  }
  WriteHostFile(bytes);
  Press(IDC_LOAD_LIST);
  const Rows rows = ListRows();
  ASSERT_EQ(rows.size(), 65534u);
  EXPECT_EQ(rows.front(), (std::pair<std::string, std::string>{"10.7.255.254", "02-00-00-00-FF-FE"}));
  EXPECT_EQ(rows.back(), (std::pair<std::string, std::string>{"10.7.0.1", "02-00-00-00-00-01"}));
  Press(IDC_SAVE_LIST);
  Press(IDC_LOAD_LIST);
  Press(IDC_SAVE_LIST);
  EXPECT_EQ(ReadHostFile(), bytes) << "two round trips give back the file";
  EXPECT_TRUE(m_seen.empty());
}
