// Host file cases that need POSIX: modes and owners, symbolic links and link
// protection, FIFOs and devices, an ordinary user in a read-only directory,
// ACLs, attributes and hard links, a write cut short by the file-size limit,
// a save killed half-way, an append-only directory and the kernel's files.

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fstream>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "platform/file_sync.h"
#include "tests/common/first_write_file_system.h"
#include "tests/common/ordinary_user.h"
#include "tests/unit/host_file_fixture.h"
#include "tests/unit/host_lists.h"

namespace fs = std::filesystem;
using hostlist::HostEntry;
using host_file_testing::BytesOf;
using host_file_testing::HostFileTest;
using host_file_testing::kExampleBytes;
using host_file_testing::kExampleRows;

namespace {

struct stat Stat(const fs::path& file) {
  struct stat st {};
  EXPECT_EQ(::stat(file.c_str(), &st), 0) << file;
  return st;
}

// Sees the file that receives the contents as it is just before the first
// byte goes in; saves go through `files`.
struct AtFirstWrite {
  std::vector<struct stat> seen;
  testing_support::FirstWriteFileSystem files{[this](const fs::path& file) {
    struct stat st {};
    ::stat(file.c_str(), &st);
    seen.push_back(st);
  }};
};

}  // namespace

// A private list must never be readable by others, not even while it is saved.
TEST_F(HostFileTest, TheNewFileHasItsFinalModeBeforeItsFirstByte) {
  static const struct {
    const char* name;
    bool exists;
    mode_t mode;  // of the old file
    mode_t umask;
    mode_t expected;
  } cases[] = {
      {"a private file stays private", true, 0600, 022, 0600},
      {"a read-only file stays read-only", true, 0400, 022, 0400},
      {"the old mode wins over the umask", true, 0664, 077, 0664},
      {"a new file follows the umask", false, 0, 022, 0644},
      {"a new file follows a strict umask", false, 0, 077, 0600},
  };
  for (const auto& c : cases) {
    fs::remove(m_file);
    if (c.exists) {
      Write("old");
      ASSERT_EQ(::chmod(m_file.c_str(), c.mode), 0);
    }
    AtFirstWrite watch;
    const mode_t oldUmask = ::umask(c.umask);
    platform::Status s = platform::ReplaceFileContents(watch.files, m_file, kExampleBytes);
    ::umask(oldUmask);

    ASSERT_TRUE(s.ok()) << c.name << ": " << s.ToString();
    EXPECT_EQ(Read(), kExampleBytes) << c.name;
    EXPECT_EQ(Stat(m_file).st_mode & 07777, c.expected) << c.name;
    ASSERT_EQ(watch.seen.size(), 1u) << c.name;
    EXPECT_EQ(watch.seen[0].st_mode & 07777, c.expected) << c.name << ": mode at the first byte";
    EXPECT_EQ(DirectoryEntries(), std::vector<std::string>{hostlist::kHostFileName}) << c.name;
  }
}

TEST_F(HostFileTest, RootSavingKeepsTheOldFilesOwner) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can save a file that another user owns";
  const testing_support::UserIds user = testing_support::OrdinaryUser();
  Write("old");
  ASSERT_EQ(::chown(m_file.c_str(), user.uid, user.gid), 0);
  ASSERT_EQ(::chmod(m_file.c_str(), 0640), 0);

  AtFirstWrite watch;
  platform::Status s = platform::ReplaceFileContents(watch.files, m_file, kExampleBytes);
  ASSERT_TRUE(s.ok()) << s.ToString();
  EXPECT_EQ(Read(), kExampleBytes);
  const struct stat after = Stat(m_file);
  EXPECT_EQ(after.st_uid, user.uid);
  EXPECT_EQ(after.st_gid, user.gid);
  EXPECT_EQ(after.st_mode & 07777, 0640u);
  ASSERT_EQ(watch.seen.size(), 1u);
  EXPECT_EQ(watch.seen[0].st_uid, user.uid) << "owner set before the contents";
}

TEST_F(HostFileTest, SavingThroughASymbolicLinkReplacesTheFileItNamesAndKeepsTheLink) {
  struct Link {
    const char* name;  // in the test directory
    const char* to;    // '@' stands for the test directory
  };
  static const struct {
    const char* name;
    std::vector<Link> links;
    const char* target;  // the file the links end at
    bool targetExists;
  } cases[] = {
      {"a relative link into another directory", {{"IP_MAC.DAT", "lists/hosts.dat"}}, "lists/hosts.dat", true},
      {"an absolute link", {{"IP_MAC.DAT", "@/lists/hosts.dat"}}, "lists/hosts.dat", true},
      {"a chain of links", {{"IP_MAC.DAT", "lists/latest"}, {"lists/latest", "hosts.dat"}}, "lists/hosts.dat", true},
      {"a dangling link: the file it names is created", {{"IP_MAC.DAT", "lists/hosts.dat"}}, "lists/hosts.dat",
       false},
  };
  for (const auto& c : cases) {
    for (const auto& e : fs::directory_iterator(m_dir)) fs::remove_all(e.path());
    fs::create_directory(m_dir / "lists");
    const fs::path target = m_dir / c.target;
    if (c.targetExists) {
      Write(target, "old");
      ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    }
    std::vector<std::string> listsEntries{"hosts.dat"};
    for (const Link& link : c.links) {
      std::string to = link.to;
      if (to[0] == '@') to = m_dir.string() + to.substr(1);
      fs::create_symlink(to, m_dir / link.name);
      if (fs::path(link.name).parent_path() == "lists") listsEntries.push_back(fs::path(link.name).filename().string());
    }
    std::sort(listsEntries.begin(), listsEntries.end());

    platform::Status s = hostlist::SaveHostFile(m_file, kExampleRows);
    ASSERT_TRUE(s.ok()) << c.name << ": " << s.ToString();
    EXPECT_EQ(Read(target), kExampleBytes) << c.name;
    for (const Link& link : c.links) EXPECT_TRUE(fs::is_symlink(m_dir / link.name)) << c.name << ": " << link.name;
    if (c.targetExists) {
      EXPECT_EQ(Stat(target).st_mode & 07777, 0640u) << c.name;
    }
    EXPECT_EQ(DirectoryEntries(), (std::vector<std::string>{hostlist::kHostFileName, "lists"})) << c.name;
    EXPECT_EQ(DirectoryEntries(m_dir / "lists"), listsEntries) << c.name;
  }
}

// Things that are not a regular file may never end (a FIFO without a writer,
// a device) and are refused at once. Should the reader block, the alarm ends
// the run instead of hanging it.
TEST_F(HostFileTest, LoadRefusesWhatIsNotARegularFileAtOnce) {
  enum class Kind { kFifo, kLinkToDevZero, kLinkToDevUrandom, kDirectory };
  static const struct {
    const char* name;
    Kind kind;
  } cases[] = {
      {"a FIFO", Kind::kFifo},
      {"a link to /dev/zero", Kind::kLinkToDevZero},
      {"a link to /dev/urandom", Kind::kLinkToDevUrandom},
      {"a directory", Kind::kDirectory},
  };
  for (const auto& c : cases) {
    fs::remove_all(m_file);
    switch (c.kind) {
      case Kind::kFifo: ASSERT_EQ(::mkfifo(m_file.c_str(), 0644), 0); break;
      case Kind::kLinkToDevZero: fs::create_symlink("/dev/zero", m_file); break;
      case Kind::kLinkToDevUrandom: fs::create_symlink("/dev/urandom", m_file); break;
      case Kind::kDirectory: fs::create_directory(m_file); break;
    }
    const fs::file_type before = fs::symlink_status(m_file).type();
    std::vector<HostEntry> rows;
    ::alarm(10);
    platform::Status s = hostlist::LoadHostFile(m_file, rows).status;
    ::alarm(0);
    EXPECT_FALSE(s.ok()) << c.name;
    EXPECT_TRUE(rows.empty()) << c.name;
    EXPECT_EQ(fs::symlink_status(m_file).type(), before) << c.name << ": left as it was";
  }
}

// Root passes every permission check, so the test acts as an ordinary user,
// for whom a read-only directory refuses the temporary file.
TEST_F(HostFileTest, AnOrdinaryUserSavesWhereverTheFileIsWritable) {
  if (::geteuid() != 0) GTEST_SKIP() << "acting as an ordinary user needs root";
  const testing_support::UserIds user = testing_support::OrdinaryUser();
  enum class Old { kNone, kWritable, kReadOnly, kLinkToWritableDirectory };
  static const struct {
    const char* name;
    Old old;
    bool saves;
  } cases[] = {
      {"a writable file in a read-only directory is rewritten in place", Old::kWritable, true},
      {"a read-only directory without the file", Old::kNone, false},
      {"a file the user may not write in a read-only directory", Old::kReadOnly, false},
      {"a link in a read-only directory to a file in a writable one", Old::kLinkToWritableDirectory, true},
  };
  const std::vector<HostEntry> newRows = {{"10.0.0.1", "AA-BB-CC-DD-EE-FF"}};
  const std::string newBytes = std::string("10.0.0.1", 8) + std::string(8, '\0') + "AA-BB-CC-DD-EE-FF" + '\0';
  int n = 0;
  for (const auto& c : cases) {
    const fs::path dir = m_dir / ("readonly" + std::to_string(n));
    const fs::path other = m_dir / ("writable" + std::to_string(n++));
    fs::create_directory(dir);
    fs::create_directory(other);
    ASSERT_EQ(::chown(dir.c_str(), user.uid, user.gid), 0);
    ASSERT_EQ(::chown(other.c_str(), user.uid, user.gid), 0);
    const fs::path file = dir / hostlist::kHostFileName;
    const fs::path real = c.old == Old::kLinkToWritableDirectory ? other / "hosts.dat" : file;
    if (c.old != Old::kNone) {
      Write(real, kExampleBytes);
      ASSERT_EQ(::chown(real.c_str(), user.uid, user.gid), 0);
      ASSERT_EQ(::chmod(real.c_str(), c.old == Old::kReadOnly ? 0440 : 0640), 0);
    }
    if (c.old == Old::kLinkToWritableDirectory) fs::create_symlink(real, file);
    ASSERT_EQ(::chmod(dir.c_str(), 0555), 0);
    struct stat before {};
    if (c.old != Old::kNone) before = Stat(real);

    platform::Status s;
    {
      testing_support::AsOrdinaryUser as;
      ASSERT_TRUE(as.active()) << "cannot switch to the ordinary user";
      s = hostlist::SaveHostFile(file, newRows);
    }

    EXPECT_EQ(s.ok(), c.saves) << c.name << ": " << s.ToString();
    if (!c.saves) {
      EXPECT_EQ(s.reason(), "Permission denied") << c.name;
    }
    if (c.old == Old::kNone) {
      EXPECT_TRUE(DirectoryEntries(dir).empty()) << c.name;
      continue;
    }
    EXPECT_EQ(Read(real), c.saves ? newBytes : kExampleBytes) << c.name;
    const struct stat after = Stat(real);
    EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777) << c.name;
    EXPECT_EQ(after.st_uid, user.uid) << c.name;
    EXPECT_EQ(DirectoryEntries(dir), std::vector<std::string>{hostlist::kHostFileName}) << c.name;
    EXPECT_EQ(DirectoryEntries(other), c.old == Old::kLinkToWritableDirectory ? std::vector<std::string>{"hosts.dat"}
                                                                              : std::vector<std::string>{})
        << c.name;
    if (c.old == Old::kLinkToWritableDirectory) {
      EXPECT_TRUE(fs::is_symlink(file)) << c.name;
    }
  }
}

// A write that fails half-way (as on a full disk): the file-size limit cuts
// the temporary file short.
TEST_F(HostFileTest, WriteFailingHalfWayKeepsTheOldFile) {
  Write(kExampleBytes);
  std::vector<HostEntry> many(200, {"10.0.0.1", "AA-BB-CC-DD-EE-FF"});

  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  rlimit small = old;
  small.rlim_cur = 34 * 10;
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  platform::Status s = hostlist::SaveHostFile(m_file, many);
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_FALSE(s.ok());
  EXPECT_EQ(s.reason(), "File too large") << s.ToString();
  EXPECT_EQ(Read(), kExampleBytes);
  EXPECT_EQ(DirectoryEntries(), std::vector<std::string>{hostlist::kHostFileName});
}

namespace {

// Sets a sysctl for one test and puts the old value back.
class Sysctl {
 public:
  Sysctl(std::string path, std::string value) : m_path(std::move(path)) {
    std::ifstream(m_path) >> m_old;
    m_set = static_cast<bool>(std::ofstream(m_path) << value);
  }
  ~Sysctl() {
    if (!m_old.empty()) std::ofstream(m_path) << m_old;
  }
  Sysctl(const Sysctl&) = delete;
  Sysctl& operator=(const Sysctl&) = delete;
  bool set() const { return m_set && !m_old.empty(); }

 private:
  std::string m_path, m_old;
  bool m_set = false;
};

// A POSIX access ACL as the kernel stores it: owner rw, `denied` nothing,
// group, mask and others r.
std::string AclDenying(uid_t denied) {
  struct Entry {
    std::uint16_t tag, perm;
    std::uint32_t id;
  };
  const std::uint32_t kNoId = 0xFFFFFFFF;
  const Entry entries[] = {{0x01, 6, kNoId}, {0x02, 0, denied}, {0x04, 4, kNoId}, {0x10, 4, kNoId}, {0x20, 4, kNoId}};
  std::string bytes("\x02\0\0\0", 4);
  for (const Entry& e : entries) bytes.append(reinterpret_cast<const char*>(&e), sizeof e);
  return bytes;
}

std::string Attribute(const fs::path& file, const char* name) {
  std::string value(256, '\0');
  const ssize_t n = ::getxattr(file.c_str(), name, value.data(), value.size());
  value.resize(n < 0 ? 0 : static_cast<std::size_t>(n));
  return value;
}

}  // namespace

// With link protection on, the system refuses to follow a link that another
// user planted in a sticky, world-writable directory. Save must leave that
// refusal to the system, for an ordinary user and for root alike.
TEST_F(HostFileTest, APlantedLinkInAStickyDirectoryNeverReachesTheVictimsFile) {
  if (::geteuid() != 0) GTEST_SKIP() << "planting a link as another user needs root";
  Sysctl protection("/proc/sys/fs/protected_symlinks", "1");
  ASSERT_TRUE(protection.set()) << "cannot switch on fs.protected_symlinks";
  const testing_support::UserIds user = testing_support::OrdinaryUser();
  const uid_t attacker = user.uid - 1;
  static const struct {
    const char* name;
    bool asRoot;
  } cases[] = {{"an ordinary user", false}, {"root", true}};
  ASSERT_EQ(::chmod(m_dir.c_str(), 01777), 0);
  for (const auto& c : cases) {
    const fs::path victim = m_dir / (std::string("private-") + (c.asRoot ? "root" : "user"));
    Write(victim, kExampleBytes);
    const uid_t owner = c.asRoot ? 0 : user.uid;
    ASSERT_EQ(::chown(victim.c_str(), owner, c.asRoot ? 0 : user.gid), 0);
    ASSERT_EQ(::chmod(victim.c_str(), 0600), 0);
    fs::remove(m_file);
    fs::create_symlink(victim, m_file);
    ASSERT_EQ(::lchown(m_file.c_str(), attacker, attacker), 0);

    platform::Status s;
    if (c.asRoot) {
      s = hostlist::SaveHostFile(m_file, {{"10.0.0.1", "AA-BB-CC-DD-EE-FF"}});
    } else {
      testing_support::AsOrdinaryUser as;
      ASSERT_TRUE(as.active());
      s = hostlist::SaveHostFile(m_file, {{"10.0.0.1", "AA-BB-CC-DD-EE-FF"}});
    }
    EXPECT_FALSE(s.ok()) << c.name;
    EXPECT_EQ(s.reason(), "Permission denied") << c.name << ": " << s.ToString();
    EXPECT_EQ(Read(victim), kExampleBytes) << c.name;
    EXPECT_EQ(Stat(victim).st_mode & 07777, 0600u) << c.name;
    EXPECT_TRUE(fs::is_symlink(m_file)) << c.name;
  }
}

// What a rename would lose is kept: an ACL entry that denies a user, an
// extended attribute, and a second name of the file.
TEST_F(HostFileTest, SavingKeepsTheAclTheAttributesAndTheOtherHardLinks) {
  if (::geteuid() != 0) GTEST_SKIP() << "reading as the denied user needs root";
  const testing_support::UserIds user = testing_support::OrdinaryUser();
  Write("old");
  ASSERT_EQ(::chmod(m_file.c_str(), 0644), 0);
  const std::string acl = AclDenying(user.uid);
  ASSERT_EQ(::setxattr(m_file.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0), 0);
  ASSERT_EQ(::setxattr(m_file.c_str(), "user.origin", "lab", 3, 0), 0);
  const fs::path second = m_dir / "hosts-second-name.dat";

  for (bool linked : {false, true}) {
    if (linked) fs::create_hard_link(m_file, second);
    const ino_t before = Stat(m_file).st_ino;
    ASSERT_TRUE(hostlist::SaveHostFile(m_file, kExampleRows).ok()) << (linked ? "linked" : "alone");
    EXPECT_EQ(Read(), kExampleBytes);
    EXPECT_EQ(Attribute(m_file, "system.posix_acl_access"), acl) << "the ACL entry stays";
    EXPECT_EQ(Attribute(m_file, "user.origin"), "lab");
    EXPECT_EQ(Stat(m_file).st_mode & 07777, 0644u);
    {
      testing_support::AsOrdinaryUser as;
      ASSERT_TRUE(as.active());
      errno = 0;
      EXPECT_LT(::open(m_file.c_str(), O_RDONLY), 0) << "the denied user still cannot read the list";
      EXPECT_EQ(errno, EACCES);
    }
    if (linked) {
      EXPECT_EQ(Read(second), kExampleBytes) << "the second name sees the new list";
      EXPECT_EQ(Stat(m_file).st_ino, Stat(second).st_ino);
    } else {
      EXPECT_NE(Stat(m_file).st_ino, before) << "alone, the file is replaced in one step, its ACL copied";
    }
    Write(m_file, "old");
  }
}

// A save killed at any moment leaves the old list whole; the temporary file
// it leaves is gone after the next save.
TEST_F(HostFileTest, ASaveKilledMidWayLeavesTheOldListAndTheNextSaveCleansUp) {
  Write(kExampleBytes);
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    testing_support::FirstWriteFileSystem stopsAtFirstWrite([&](const fs::path&) {
      (void)!::write(ready[1], "x", 1);
      for (;;) ::pause();
    });
    platform::ReplaceFileContents(stopsAtFirstWrite, m_file, BytesOf({{"10.0.0.1", "AA-BB-CC-DD-EE-FF"}}));
    ::_exit(0);
  }
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  ::close(ready[0]);
  ::close(ready[1]);

  EXPECT_EQ(Read(), kExampleBytes) << "the old list is whole";
  ASSERT_EQ(DirectoryEntries().size(), 2u) << "the killed save left its temporary file";

  ASSERT_TRUE(hostlist::SaveHostFile(m_file, kExampleRows).ok());
  EXPECT_EQ(DirectoryEntries(), std::vector<std::string>{hostlist::kHostFileName});
}

namespace {

// Sets or clears the append-only attribute of `dir`; whether that worked.
bool SetAppendOnly(const fs::path& dir, bool on) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  int flags = 0;
  bool done = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  flags = on ? flags | FS_APPEND_FL : flags & ~FS_APPEND_FL;
  done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  if (fd >= 0) ::close(fd);
  return done;
}

}  // namespace

// An append-only directory (chattr +a) takes the temporary file but lets it
// neither be renamed onto the list nor removed: the list is rewritten in
// place, and no copy of it is left beside it.
TEST_F(HostFileTest, AnAppendOnlyDirectoryIsSavedInPlaceWithNothingLeftBeside) {
  if (::geteuid() != 0) GTEST_SKIP() << "setting the append-only attribute needs root";
  Write(kExampleBytes);
  const struct stat before = Stat(m_file);
  ASSERT_TRUE(SetAppendOnly(m_dir, true)) << "cannot make " << m_dir << " append-only: " << std::strerror(errno);
  const platform::Status s = hostlist::SaveHostFile(m_file, {{"10.0.0.1", "AA-BB-CC-DD-EE-FF"}});
  const std::vector<std::string> entries = DirectoryEntries();
  ASSERT_TRUE(SetAppendOnly(m_dir, false));

  EXPECT_TRUE(s.ok()) << s.ToString();
  EXPECT_EQ(Read(), std::string("10.0.0.1", 8) + std::string(8, '\0') + "AA-BB-CC-DD-EE-FF" + '\0');
  EXPECT_EQ(Stat(m_file).st_ino, before.st_ino) << "in place, the same file";
  EXPECT_EQ(entries, std::vector<std::string>{hostlist::kHostFileName});
}

// A kernel's file (/proc/self/comm: this test's own name, which it may
// write) looks regular but holds no list: saving to it and reading it are
// refused with that reason, and it is left as it was.
TEST_F(HostFileTest, AKernelFileIsRefusedAsTheSpecialFileItIs) {
  const fs::path comm = "/proc/self/comm";
  const std::string before = Read(comm);
  std::vector<HostEntry> rows;
  static const struct {
    const char* name;
    bool save;
  } cases[] = {{"save", true}, {"read", false}};
  for (const auto& c : cases) {
    const platform::Status s = c.save ? hostlist::SaveHostFile(comm, kExampleRows)
                                      : hostlist::ReadHostFile(comm, rows).status;
    EXPECT_FALSE(s.ok()) << c.name;
    EXPECT_EQ(s.reason(), "not a regular file but a special file of the kernel (/proc, /sys)") << c.name;
    EXPECT_TRUE(rows.empty()) << c.name;
    EXPECT_EQ(Read(comm), before) << c.name;
  }
}
