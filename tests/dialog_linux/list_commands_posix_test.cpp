// The list buttons where only a POSIX system can set the scene: loading a
// host file that never ends (a FIFO, a link to /dev/zero) and saving as an
// ordinary user into read-only places (root passes every check).

#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "res/resource.h"
#include "tests/common/ordinary_user.h"
#include "tests/dialog/list_commands_fixture.h"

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
