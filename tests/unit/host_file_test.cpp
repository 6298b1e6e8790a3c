// Loading and saving the host file: exact bytes of the example list, short
// tails, a missing file, things that are not a file, saves through links, as
// an ordinary user and as root, modes and owners, failed saves that must
// leave the old file whole, and a random-bytes run of the reader.

#include "hostlist/host_file.h"

#include <csignal>
#include <filesystem>
#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include "platform/file_sync.h"
#include "tests/common/ordinary_user.h"

namespace fs = std::filesystem;
using hostlist::HostEntry;

namespace {

// The example list, top row first, and the 68 bytes it is saved as.
const std::vector<HostEntry> kExampleRows = {{"192.168.1.9", "00-11-22-33-44-99"},
                                             {"192.168.1.3", "00-11-22-33-44-33"}};
const std::string kExampleBytes =
    std::string("192.168.1.9\0\0\0\0\0", 16) + std::string("00-11-22-33-44-99\0", 18) +
    std::string("192.168.1.3\0\0\0\0\0", 16) + std::string("00-11-22-33-44-33\0", 18);

class HostFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device seed;
    m_dir = fs::temp_directory_path() / ("tolvane-hostfile-" + std::to_string(seed()));
    fs::create_directories(m_dir);
    m_file = m_dir / hostlist::kHostFileName;
  }
  void TearDown() override {
    std::error_code ignored;
    fs::permissions(m_dir, fs::perms::owner_all, fs::perm_options::replace, ignored);
    fs::remove_all(m_dir, ignored);
  }

  void Write(const std::string& bytes) { Write(m_file, bytes); }
  static void Write(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
  }
  std::string Read() const { return Read(m_file); }
  static std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Only the host file may remain: a failed save must not leave its temporary behind.
  std::vector<std::string> DirectoryEntries() const { return DirectoryEntries(m_dir); }
  static std::vector<std::string> DirectoryEntries(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  static struct stat Stat(const fs::path& file) {
    struct stat st {};
    EXPECT_EQ(::stat(file.c_str(), &st), 0) << file;
    return st;
  }
  std::vector<HostEntry> Load() {
    std::vector<HostEntry> rows;
    platform::Status s = hostlist::LoadHostFile(m_file, rows);
    EXPECT_TRUE(s.ok()) << s.ToString();
    return rows;
  }

  fs::path m_dir, m_file;
};

}  // namespace

TEST_F(HostFileTest, ExampleSavesAsExact68BytesAndLoadsInFileOrder) {
  platform::Status s = hostlist::SaveHostFile(m_file, kExampleRows);
  ASSERT_TRUE(s.ok()) << s.ToString();
  EXPECT_EQ(Read(), kExampleBytes);
  EXPECT_EQ(DirectoryEntries(), std::vector<std::string>{hostlist::kHostFileName});

  std::vector<HostEntry> rows = Load();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].address, "192.168.1.9");
  EXPECT_EQ(rows[0].mac, "00-11-22-33-44-99");
  EXPECT_EQ(rows[1].address, "192.168.1.3");
  EXPECT_EQ(rows[1].mac, "00-11-22-33-44-33");
}

TEST_F(HostFileTest, SavingReplacesTheOldFileAndAnEmptyListSavesZeroBytes) {
  Write(std::string(1000, 'x'));
  ASSERT_TRUE(hostlist::SaveHostFile(m_file, kExampleRows).ok());
  EXPECT_EQ(Read(), kExampleBytes);
  ASSERT_TRUE(hostlist::SaveHostFile(m_file, {}).ok());
  EXPECT_TRUE(fs::exists(m_file));
  EXPECT_EQ(fs::file_size(m_file), 0u);
}

// Sees the file that receives the contents as it is just before the first byte goes in.
class AtFirstWrite {
 public:
  AtFirstWrite() {
    platform::SetBeforeContentsWrittenHook([this](const fs::path& file) {
      struct stat st {};
      ::stat(file.c_str(), &st);
      seen.push_back(st);
    });
  }
  ~AtFirstWrite() { platform::SetBeforeContentsWrittenHook(nullptr); }
  AtFirstWrite(const AtFirstWrite&) = delete;
  AtFirstWrite& operator=(const AtFirstWrite&) = delete;

  std::vector<struct stat> seen;
};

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
    platform::Status s = hostlist::SaveHostFile(m_file, kExampleRows);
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
  platform::Status s = hostlist::SaveHostFile(m_file, kExampleRows);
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

TEST_F(HostFileTest, WholeRecordsLoadAndAShortTailIsIgnored) {
  static const struct {
    const char* name;
    std::size_t extra;  // bytes after the example's two records
    std::size_t rows;
  } cases[] = {{"no tail", 0, 2}, {"one byte", 1, 2}, {"33 bytes", 33, 2}, {"a third record", 34, 3}};
  for (const auto& c : cases) {
    std::string bytes = kExampleBytes + std::string(c.extra, '7');
    Write(bytes);
    EXPECT_EQ(Load().size(), c.rows) << c.name;
    EXPECT_EQ(Read(), bytes) << c.name << ": loading must not change the file";
  }
  Write(kExampleBytes.substr(0, 35));
  EXPECT_EQ(Load().size(), 1u) << "a 35-byte file";
}

TEST_F(HostFileTest, LoadCreatesAMissingFileEmpty) {
  EXPECT_TRUE(Load().empty());
  ASSERT_TRUE(fs::exists(m_file));
  EXPECT_EQ(fs::file_size(m_file), 0u);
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
    platform::Status s = hostlist::LoadHostFile(m_file, rows);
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

// Renaming over a directory by the host file's name fails after the contents
// are written; the temporary file must go.
TEST_F(HostFileTest, AFailedRenameLeavesNoTemporaryFile) {
  fs::create_directories(m_file / "inside");
  platform::Status s = hostlist::SaveHostFile(m_file, kExampleRows);
  EXPECT_FALSE(s.ok());
  EXPECT_EQ(s.reason(), "Is a directory") << s.ToString();
  EXPECT_EQ(DirectoryEntries(), std::vector<std::string>{hostlist::kHostFileName});
  EXPECT_EQ(DirectoryEntries(m_file), std::vector<std::string>{"inside"});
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

TEST_F(HostFileTest, RandomBytesNeverCrashTheReader) {
  std::mt19937 gen(20261215);
  for (int round = 0; round < 500; ++round) {
    std::size_t size = gen() % 400;
    std::string bytes(size, '\0');
    for (char& b : bytes) {
      // Plenty of zeros, so fields end anywhere, including nowhere.
      unsigned r = gen() % 4;
      b = r == 0 ? '\0' : static_cast<char>(gen());
    }
    Write(bytes);
    std::vector<HostEntry> rows = Load();
    ASSERT_EQ(rows.size(), size / 34) << "round " << round;
    for (const HostEntry& row : rows) {
      ASSERT_LE(row.address.size(), 34u);
      ASSERT_LE(row.mac.size(), 18u);
      ASSERT_EQ(row.address.find('\0'), std::string::npos);
      ASSERT_EQ(row.mac.find('\0'), std::string::npos);
    }
  }
}
