// Host file saves that meet other saves, odd mounts and a full disk, on real
// files: several processes saving one file at once, the file replaced
// during a save, the clean-up beside files it never made, a file
// bind-mounted on its own, a full tmpfs, and the temporary file on the disk
// before it takes the name. Mounts happen in a private mount namespace of a
// forked child (root only), which reports back through a pipe.

#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <poll.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/file_sync.h"
#include "tests/common/first_write_file_system.h"
#include "tests/common/in_child.h"
#include "tests/common/ordinary_user.h"
#include "tests/unit/host_file_fixture.h"
#include "tests/unit/host_lists.h"

namespace fs = std::filesystem;
using hostlist::HostEntry;
using host_file_testing::HostFileTest;
using host_file_testing::kExampleBytes;
using host_file_testing::kExampleRows;
using host_file_testing::BytesOf;
using host_file_testing::kReplacedMeanwhile;
using host_file_testing::NumberedList;

namespace {

using testing_support::InChild;

// The calls that make a save durable, as the save makes them: the process's
// own fsync and rename stand in for the C library's while `g_calls` is set.
std::vector<std::string>* g_calls = nullptr;

std::string NameOfFd(int fd) {
  char where[4096];
  const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), where, sizeof where - 1);
  return n > 0 ? fs::path(std::string(where, static_cast<std::size_t>(n))).filename().string() : "?";
}

}  // namespace

extern "C" int fsync(int fd) {
  if (g_calls) g_calls->push_back("fsync " + NameOfFd(fd));
  return static_cast<int>(::syscall(SYS_fsync, fd));
}

extern "C" int rename(const char* from, const char* to) noexcept {
  if (g_calls) g_calls->push_back("rename " + fs::path(from).filename().string());
  return ::renameat(AT_FDCWD, from, AT_FDCWD, to);
}

namespace {


// In the calling child: a mount namespace of its own, nothing propagating out.
std::string PrivateMounts() {
  if (::unshare(CLONE_NEWNS) != 0) return std::string("unshare: ") + std::strerror(errno);
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    return std::string("mount --make-rprivate: ") + std::strerror(errno);
  return {};
}

}  // namespace

// The temporary file is on the disk before it takes the name, and a file
// rewritten in place is synced too: a Sync that does nothing turns this red.
TEST_F(HostFileTest, TheNewListReachesTheDiskBeforeItTakesTheName) {
  static const struct {
    const char* name;
    bool secondLink;  // rewritten in place
  } cases[] = {{"replaced", false}, {"rewritten in place", true}};
  for (const auto& c : cases) {
    Write(kExampleBytes);
    if (c.secondLink) fs::create_hard_link(m_file, m_dir / "second");
    std::vector<std::string> calls;
    g_calls = &calls;
    platform::Status s = hostlist::SaveHostFile(m_file, {{"10.0.0.1", "AA-BB-CC-DD-EE-FF"}});
    g_calls = nullptr;
    ASSERT_TRUE(s.ok()) << c.name << ": " << s.ToString();

    std::string synced;  // the file synced last before any rename
    for (const std::string& call : calls) {
      if (call.rfind("rename ", 0) == 0) break;
      if (call.rfind("fsync ", 0) == 0) synced = call.substr(6);
    }
    const auto renamed = std::find_if(calls.begin(), calls.end(),
                                      [](const std::string& call) { return call.rfind("rename ", 0) == 0; });
    if (c.secondLink) {
      EXPECT_EQ(synced, hostlist::kHostFileName) << c.name;
      EXPECT_EQ(renamed, calls.end()) << c.name;
    } else {
      ASSERT_NE(renamed, calls.end()) << c.name;
      EXPECT_EQ("rename " + synced, *renamed) << c.name << ": the renamed file was synced first";
      EXPECT_TRUE(platform::IsTemporaryNameOf(synced, hostlist::kHostFileName)) << c.name << ": " << synced;
    }
    fs::remove(m_dir / "second");
  }
}

// Three processes save lists of their own into one file, 200 times each,
// while the test reads it as often as it can.
// Each save succeeds or says that the file was replaced under it; the file
// ends as one writer's whole list with nothing beside it.
TEST_F(HostFileTest, ThreeProcessesSavingAtOnceLeaveOneWholeList) {
  // Lists of different lengths, so that a save cutting another's list short shows.
  constexpr int kWriters = 3, kSaves = 200;
  const auto rowsOf = [](int writer) { return 500 + 500 * writer; };
  static const struct {
    const char* name;
    bool secondLink;  // every save rewrites the file in place
  } cases[] = {{"replaced", false}, {"rewritten in place", true}};
  for (const auto& c : cases) {
    for (const auto& e : fs::directory_iterator(m_dir)) fs::remove(e.path());
    Write(kExampleBytes);
    if (c.secondLink) fs::create_hard_link(m_file, m_dir / "second");

    std::vector<pid_t> children;
    int reports[2];
    ASSERT_EQ(::pipe(reports), 0);
    for (int writer = 1; writer <= kWriters; ++writer) {
      const pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        ::close(reports[0]);
        const std::vector<HostEntry> list = NumberedList(writer, rowsOf(writer));
        // The one failure that meeting other saves may bring: a file
        // replaced under this save at both of its attempts.
        int failed = 0, otherwise = 0;
        for (int i = 0; i < kSaves; ++i) {
          const platform::Status s = hostlist::SaveHostFile(m_file, list);
          if (!s.ok()) ++failed;
          if (!s.ok() && s.reason() != kReplacedMeanwhile) {
            ++otherwise;
            std::fprintf(stderr, "writer %d: %s\n", writer, s.ToString().c_str());
          }
        }
        const std::string line = std::to_string(failed) + " " + std::to_string(otherwise) + "\n";
        (void)!::write(reports[1], line.data(), line.size());
        ::_exit(0);
      }
      children.push_back(child);
    }
    ::close(reports[1]);
    // Meanwhile the program's own reader (as `list` and the window's Load
    // read) finds one whole list at every look.
    std::vector<std::string> wholeLists = {kExampleBytes};
    for (int writer = 1; writer <= kWriters; ++writer) wholeLists.push_back(BytesOf(NumberedList(writer, rowsOf(writer))));
    int looks = 0, torn = 0;
    std::string said;
    for (bool writing = true; writing;) {
      pollfd report{reports[0], POLLIN, 0};
      if (::poll(&report, 1, 0) > 0) {
        char buffer[256];
        const ssize_t n = ::read(reports[0], buffer, sizeof buffer);
        if (n > 0) said.append(buffer, static_cast<std::size_t>(n));
        writing = n > 0;
      }
      std::vector<HostEntry> rows;
      const platform::Status read = hostlist::ReadHostFile(m_file, rows).status;
      if (!read.ok()) {
        ADD_FAILURE() << c.name << ": the file could not be read: " << read.ToString();
        break;
      }
      ++looks;
      if (std::find(wholeLists.begin(), wholeLists.end(), BytesOf(rows)) == wholeLists.end()) ++torn;
    }
    ::close(reports[0]);
    EXPECT_EQ(torn, 0) << c.name << ": " << torn << " of " << looks << " looks found no whole list";
    for (pid_t child : children) {
      int status = 0;
      ::waitpid(child, &status, 0);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.name;
    }

    int failedTotal = 0, lines = 0;
    for (std::size_t at = 0; at < said.size(); ++lines) {
      int failed = 0, otherwise = 0;
      ASSERT_EQ(std::sscanf(said.c_str() + at, "%d %d", &failed, &otherwise), 2) << said;
      EXPECT_EQ(otherwise, 0) << c.name << ": saves failed for another reason than a file replaced meanwhile";
      failedTotal += failed;
      at = said.find('\n', at) + 1;
    }
    EXPECT_EQ(lines, kWriters) << c.name;
    std::printf("%s: %d of %d saves failed with a message\n", c.name, failedTotal, kWriters * kSaves);
    const std::string bytes = Read();
    bool whole = false;
    for (int writer = 1; writer <= kWriters; ++writer) whole = whole || bytes == BytesOf(NumberedList(writer, rowsOf(writer)));
    EXPECT_TRUE(whole) << c.name << ": the file holds " << bytes.size() << " bytes, no writer's whole list";
    const std::vector<std::string> expected =
        c.secondLink ? std::vector<std::string>{hostlist::kHostFileName, "second"}
                     : std::vector<std::string>{hostlist::kHostFileName};
    EXPECT_EQ(DirectoryEntries(), expected) << c.name;
  }
}

// Another save replaces the file after this save's open: this save's list
// takes the name, and no other file is left.
TEST_F(HostFileTest, AFileReplacedDuringTheSaveEndsAsThisSavesList) {
  Write(kExampleBytes);
  const fs::path theirs = m_dir / "theirs";
  testing_support::FirstWriteFileSystem replacesFirst([&](const fs::path&) {
    Write(theirs, "their list");
    fs::rename(theirs, m_file);
  });
  platform::Status s =
      platform::ReplaceFileContents(replacesFirst, m_file, BytesOf({{"10.0.0.1", "AA-BB-CC-DD-EE-FF"}}));
  ASSERT_TRUE(s.ok()) << s.ToString();
  EXPECT_EQ(Read(), BytesOf({{"10.0.0.1", "AA-BB-CC-DD-EE-FF"}}));
  EXPECT_EQ(DirectoryEntries(), std::vector<std::string>{hostlist::kHostFileName});
}

// Only a regular file of this user's with one name, called exactly as this
// program calls its temporary files, that no live save holds, is removed.
TEST_F(HostFileTest, TheCleanUpRemovesOnlyADeadTemporaryFileOfItsOwn) {
  const bool root = ::geteuid() == 0;
  Write(kExampleBytes);
  const fs::path notes = m_dir / "notes.txt";
  Write(notes, "notes");
  const auto beside = [&](const char* hex) { return m_dir / (std::string("IP_MAC.DAT.") + hex + ".tmp"); };

  // A live save: another process holds its temporary file.
  const fs::path live = beside("0000aaaa");
  Write(live, "half");
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t holder = ::fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    const int fd = ::open(live.c_str(), O_RDONLY);
    if (fd >= 0 && ::flock(fd, LOCK_EX) == 0) (void)!::write(ready[1], "x", 1);
    for (;;) ::pause();
  }
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ::close(ready[0]);
  ::close(ready[1]);

  fs::create_hard_link(notes, beside("0000bbbb"));
  fs::create_symlink(notes, beside("0000cccc"));
  ASSERT_EQ(::mkfifo(beside("0000dddd").c_str(), 0600), 0);
  Write(beside("ABCDEF01"), "mine!");
  Write(beside("0000eeee"), "half");
  if (root) {
    Write(beside("0000ffff"), "half");
    const testing_support::UserIds user = testing_support::OrdinaryUser();
    ASSERT_EQ(::chown(beside("0000ffff").c_str(), user.uid, user.gid), 0);
  }
  Write(beside("00001111"), "half");  // dead, and this user's: the only one to go

  platform::Status s = hostlist::SaveHostFile(m_file, kExampleRows);
  ::kill(holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);
  ASSERT_TRUE(s.ok()) << s.ToString();

  static const struct {
    const char* name;
    const char* hex;
    bool survives;
  } cases[] = {
      {"a live save's temporary file", "0000aaaa", true},
      {"a second hard link of the user's notes", "0000bbbb", true},
      {"a symbolic link", "0000cccc", true},
      {"a FIFO", "0000dddd", true},
      {"an uppercase name: the user's own file", "ABCDEF01", true},
      {"another user's file", "0000ffff", true},
      {"a dead temporary file of one's own", "00001111", false},
  };
  for (const auto& c : cases) {
    if (!root && std::string(c.hex) == "0000ffff") continue;
    EXPECT_EQ(fs::exists(fs::symlink_status(beside(c.hex))), c.survives) << c.name;
  }
  EXPECT_EQ(Read(beside("ABCDEF01")), "mine!");
  EXPECT_EQ(Read(notes), "notes");
  EXPECT_EQ(Read(), kExampleBytes);
}

// A container or service given only IP_MAC.DAT (a file bind-mounted on its
// own): no rename can replace a mount point, so the file is rewritten in place.
TEST_F(HostFileTest, AFileMountedOnItsOwnIsSavedInPlace) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting needs root";
  Write(kExampleBytes);
  struct stat before {};
  ASSERT_EQ(::stat(m_file.c_str(), &before), 0);
  const std::string said = InChild([&]() -> std::string {
    std::string failed = PrivateMounts();
    if (!failed.empty()) return failed;
    if (::mount(m_file.c_str(), m_file.c_str(), nullptr, MS_BIND, nullptr) != 0)
      return std::string("mount --bind: ") + std::strerror(errno);
    const platform::Status s = hostlist::SaveHostFile(m_file, {{"10.0.0.1", "AA-BB-CC-DD-EE-FF"}});
    return s.ok() ? "" : s.ToString();
  });
  EXPECT_EQ(said, "");
  EXPECT_EQ(Read(), BytesOf({{"10.0.0.1", "AA-BB-CC-DD-EE-FF"}}));
  struct stat after {};
  ::stat(m_file.c_str(), &after);
  EXPECT_EQ(after.st_ino, before.st_ino) << "in place, the same file";
  EXPECT_EQ(DirectoryEntries(), std::vector<std::string>{hostlist::kHostFileName});
}

// A full disk: a bigger list does not fit. Replaced or rewritten in place,
// the save fails with the reason and the old list stays whole.
TEST_F(HostFileTest, AFullDiskKeepsTheOldListWhole) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a tmpfs needs root";
  static const struct {
    const char* name;
    bool secondLink;
  } cases[] = {{"replaced", false}, {"rewritten in place", true}};
  const std::vector<HostEntry> oldList = NumberedList(1, 6000), newList = NumberedList(2, 9000);  // 204 and 306 KB
  for (const auto& c : cases) {
    const std::string said = InChild([&]() -> std::string {
      std::string failed = PrivateMounts();
      if (!failed.empty()) return failed;
      if (::mount("tolvane-full", m_dir.c_str(), "tmpfs", 0, "size=512k") != 0)
        return std::string("mount tmpfs: ") + std::strerror(errno);
      Write(BytesOf(oldList));
      if (c.secondLink) fs::create_hard_link(m_file, m_dir / "second");
      // Whatever room is left goes to another file.
      {
        const int fd = ::open((m_dir / "filler").c_str(), O_WRONLY | O_CREAT, 0600);
        static const char block[4096] = {};
        while (::write(fd, block, sizeof block) > 0) {
        }
        ::close(fd);
      }
      const platform::Status s = hostlist::SaveHostFile(m_file, newList);
      if (s.ok()) return "the save succeeded on a full disk";
      if (s.reason() != "No space left on device") return "reason: " + s.ToString();
      if (Read() != BytesOf(oldList)) return "the old list was damaged (" + std::to_string(Read().size()) + " bytes)";
      std::vector<std::string> expected = {hostlist::kHostFileName, "filler"};
      if (c.secondLink) expected.push_back("second");
      std::sort(expected.begin(), expected.end());
      if (DirectoryEntries() != expected) return "a file was left behind";
      return "";
    });
    EXPECT_EQ(said, "") << c.name;
  }
}
