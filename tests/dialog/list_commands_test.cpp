// The list buttons on the real main window: the example list saved as exact
// bytes and loaded back reversed, the busy guard during a sweep, and loading
// a missing, ragged, oversized or full-/16 file.

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>

#include "app/probe_state.h"
#include "res/resource.h"
#include "tests/dialog/list_commands_fixture.h"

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
      app::g_nProbeIdle = 0;
      Press(c.id);
      app::g_nProbeIdle = 1;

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

// Load list takes a file of at most 16 MiB. A larger one, even a sparse one
// that costs no disk, is refused before anything is read: the list stays as
// it was and the box says why.
TEST_F(ListCommandsTest, LoadRefusesAFileOverTheCapAndKeepsTheList) {
  WriteHostFile("");
  fs::resize_file("IP_MAC.DAT", 340u * 1000 * 1000);
  SetRows(kExampleRows);
  Press(IDC_LOAD_LIST);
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
