// Host file saves that meet other saves and a full disk, with the Windows
// calls (under Wine every save is rewritten in place): three processes
// saving one file at once, the clean-up beside files it never made, and a
// full volume (tests/windows/full_disk_test.sh gives one, on a small tmpfs).
//
// This program is also the writer that the test of saves at once starts:
// with TOLVANE_HOST_FILE_WRITER set ("WRITER ROWS SAVES FILE") it saves,
// prints each failure, and ends before any test runs, with the number of
// failures other than a file replaced meanwhile as its exit code.

#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "tests/unit/host_file_fixture.h"
#include "tests/unit/host_lists.h"

using host_file_testing::BytesOf;
using host_file_testing::HostFileTest;
using host_file_testing::kExampleBytes;
using host_file_testing::kExampleRows;
using host_file_testing::kReplacedMeanwhile;
using host_file_testing::NumberedList;

namespace {

constexpr wchar_t kWriterVariable[] = L"TOLVANE_HOST_FILE_WRITER";

const bool g_writer = [] {
  wchar_t request[2048];
  const DWORD length = GetEnvironmentVariableW(kWriterVariable, request, 2048);
  if (length == 0 || length >= 2048) return false;
  int writer = 0, rows = 0, saves = 0, consumed = 0;
  if (std::swscanf(request, L"%d %d %d %n", &writer, &rows, &saves, &consumed) != 3) ExitProcess(255);
  const fs::path file(request + consumed);
  const std::vector<hostlist::HostEntry> list = NumberedList(writer, rows);
  UINT unexpected = 0;
  for (int i = 0; i < saves; ++i) {
    const platform::Status s = hostlist::SaveHostFile(file, list);
    if (s.ok()) continue;
    std::fprintf(stderr, "writer %d: %s\n", writer, s.ToString().c_str());
    if (s.reason() != kReplacedMeanwhile) ++unexpected;
  }
  std::fflush(stderr);
  ExitProcess(unexpected);
}();

// Starts this program as writer `writer`.
HANDLE StartWriter(int writer, int rows, int saves, const fs::path& file) {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  const std::wstring request =
      std::to_wstring(writer) + L" " + std::to_wstring(rows) + L" " + std::to_wstring(saves) + L" " + file.wstring();
  SetEnvironmentVariableW(kWriterVariable, request.c_str());
  std::wstring commandLine = L"\"" + std::wstring(self) + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  const bool started = CreateProcessW(self, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                      &startup, &process);
  SetEnvironmentVariableW(kWriterVariable, nullptr);
  if (!started) return nullptr;
  CloseHandle(process.hThread);
  return process.hProcess;
}

// The file's bytes as the program's own reader (`list`, the window's Load) sees them.
bool ReadAsTheProgramDoes(const fs::path& file, std::string& bytes) {
  std::vector<hostlist::HostEntry> rows;
  const bool read = hostlist::ReadHostFile(file, rows).status.ok();
  bytes = BytesOf(rows);
  return read;
}

}  // namespace

// Three processes save lists of their own into one file, 200 times each,
// while the test reads it as often as it can, as the program reads it. Each
// save succeeds or says that the file was replaced under it; the file is one
// whole list at every look and at the end, with nothing beside it.
TEST_F(HostFileTest, ThreeProcessesSavingAtOnceLeaveOneWholeList) {
  constexpr int kWriters = 3, kSaves = 200;
  const auto rowsOf = [](int writer) { return 500 + 500 * writer; };
  Write(kExampleBytes);
  std::vector<std::string> wholeLists = {kExampleBytes};
  std::vector<HANDLE> writers;
  for (int writer = 1; writer <= kWriters; ++writer) {
    wholeLists.push_back(BytesOf(NumberedList(writer, rowsOf(writer))));
    writers.push_back(StartWriter(writer, rowsOf(writer), kSaves, m_file));
    ASSERT_NE(writers.back(), nullptr) << "cannot start writer " << writer;
  }

  int looks = 0, torn = 0, unreadable = 0;
  while (WaitForMultipleObjects(static_cast<DWORD>(writers.size()), writers.data(), TRUE, 0) == WAIT_TIMEOUT) {
    std::string bytes;
    if (!ReadAsTheProgramDoes(m_file, bytes)) {
      ++unreadable;
      continue;
    }
    ++looks;
    if (std::find(wholeLists.begin(), wholeLists.end(), bytes) == wholeLists.end()) ++torn;
  }
  for (HANDLE writer : writers) {
    DWORD code = 1;
    GetExitCodeProcess(writer, &code);
    EXPECT_EQ(code, 0u) << "saves failed for another reason than a file replaced meanwhile";
    CloseHandle(writer);
  }
  EXPECT_EQ(torn, 0) << torn << " of " << looks << " looks found no whole list";
  EXPECT_EQ(unreadable, 0);
  const std::string bytes = Read();
  EXPECT_NE(std::find(wholeLists.begin() + 1, wholeLists.end(), bytes), wholeLists.end())
      << "the file holds " << bytes.size() << " bytes, no writer's whole list";
  EXPECT_EQ(DirectoryEntries(), std::vector<std::string>{hostlist::kHostFileName});
}

// Only a file with one name, called exactly as this program calls its
// temporary files, that no live save holds open, is removed.
TEST_F(HostFileTest, TheCleanUpRemovesOnlyADeadTemporaryFileOfItsOwn) {
  Write(kExampleBytes);
  const fs::path notes = m_dir / "notes.txt";
  Write(notes, "notes");
  const auto beside = [&](const char* hex) { return m_dir / (std::string("IP_MAC.DAT.") + hex + ".tmp"); };
  // A live save holds its temporary file open without sharing; a handle of
  // this process is refused like one of another.
  Write(beside("0000aaaa"), "half");
  HANDLE live = CreateFileW(beside("0000aaaa").c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(live, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(CreateHardLinkW(beside("0000bbbb").c_str(), notes.c_str(), nullptr));
  Write(beside("ABCDEF01"), "mine!");
  Write(beside("00001111"), "half");  // dead, and this user's: the only one to go

  platform::Status s = hostlist::SaveHostFile(m_file, kExampleRows);
  CloseHandle(live);
  ASSERT_TRUE(s.ok()) << s.ToString();

  static const struct {
    const char* name;
    const char* hex;
    bool survives;
  } cases[] = {
      {"a live save's temporary file", "0000aaaa", true},
      {"a second hard link of the user's notes", "0000bbbb", true},
      {"an uppercase name: the user's own file", "ABCDEF01", true},
      {"a dead temporary file of one's own", "00001111", false},
  };
  for (const auto& c : cases) EXPECT_EQ(fs::exists(beside(c.hex)), c.survives) << c.name;
  EXPECT_EQ(Read(beside("ABCDEF01")), "mine!");
  EXPECT_EQ(Read(notes), "notes");
  EXPECT_EQ(Read(), kExampleBytes);
}

// A full volume: a bigger list does not fit, and the old one stays whole.
TEST_F(HostFileTest, AFullDiskKeepsTheOldListWhole) {
  wchar_t dir[MAX_PATH];
  const DWORD length = GetEnvironmentVariableW(L"TOLVANE_FULL_DISK_DIR", dir, MAX_PATH);
  if (length == 0 || length >= MAX_PATH)
    GTEST_SKIP() << "needs a small empty volume: tests/windows/full_disk_test.sh mounts one";
  const fs::path file = fs::path(dir) / hostlist::kHostFileName;
  const std::string oldBytes = BytesOf(NumberedList(1, 6000));  // 204 KB on a 512 KB volume
  Write(file, oldBytes);
  ASSERT_TRUE(Read(file) == oldBytes) << "the volume has no room for the old list";
  {
    HANDLE filler = CreateFileW((fs::path(dir) / "filler").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0,
                                nullptr);
    ASSERT_NE(filler, INVALID_HANDLE_VALUE);
    static const char block[4096] = {};
    DWORD written = 0;
    while (WriteFile(filler, block, sizeof block, &written, nullptr) && written > 0) {
    }
    CloseHandle(filler);
  }

  platform::Status s = hostlist::SaveHostFile(file, NumberedList(2, 9000));
  EXPECT_FALSE(s.ok());
  EXPECT_EQ(s.code(), static_cast<int>(ERROR_DISK_FULL)) << s.ToString();
  const std::string after = Read(file);
  EXPECT_TRUE(after == oldBytes) << "the old list is damaged: " << after.size() << " bytes";
  EXPECT_EQ(DirectoryEntries(dir), (std::vector<std::string>{hostlist::kHostFileName, "filler"}));
}
