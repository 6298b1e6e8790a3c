#pragma once
// The fixture of the list buttons' tests: the real main window in a
// temporary current directory, where the host file lives, with every box
// recorded together with the two list buttons' state at that moment.

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <random>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "app/probe_state.h"
#include "app/tolvane_dlg.h"
#include "res/resource.h"
#include "tests/common/dialog_harness.h"
#include "tests/common/ui_input.h"

namespace fs = std::filesystem;

namespace list_commands {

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
    app::g_nProbeIdle = 1;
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
    ui_input::Click(button);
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

}  // namespace list_commands

using list_commands::ListCommandsTest;
using list_commands::Rows;
using list_commands::SeenBox;
using list_commands::kExampleBytes;
using list_commands::kReversedBytes;
