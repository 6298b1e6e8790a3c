// Loading and saving the host file: exact bytes of the example list, short
// tails, a missing file, things that are not a file, failed saves that must leave the old file whole, and
// a random-bytes run of the reader.

#include "hostlist/host_file.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#if defined(__unix__)
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "tests/common/unwritable_dir.h"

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

  void Write(const std::string& bytes) {
    std::ofstream(m_file, std::ios::binary | std::ios::trunc) << bytes;
  }
  std::string Read() const {
    std::ifstream in(m_file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Only the host file may remain: a failed save must not leave its temporary behind.
  std::vector<std::string> DirectoryEntries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(m_dir)) names.push_back(e.path().filename().string());
    return names;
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

TEST_F(HostFileTest, SavingKeepsTheOldFilesPermissions) {
  Write("old");
  const fs::perms kPrivate = fs::perms::owner_read | fs::perms::owner_write;
  fs::permissions(m_file, kPrivate, fs::perm_options::replace);
  ASSERT_TRUE(hostlist::SaveHostFile(m_file, kExampleRows).ok());
  EXPECT_EQ(Read(), kExampleBytes);
  EXPECT_EQ(fs::status(m_file).permissions() & fs::perms::all, kPrivate);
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

TEST_F(HostFileTest, UnwritableDirectoryReportsAndKeepsTheOldFile) {
  Write(kExampleBytes);
  testing_support::UnwritableDirectory guard(m_dir);
  if (!guard.active()) GTEST_SKIP() << "cannot make a directory unwritable here";
  platform::Status s = hostlist::SaveHostFile(m_file, {{"10.0.0.1", "AA-BB-CC-DD-EE-FF"}});
  EXPECT_FALSE(s.ok());
  EXPECT_EQ(s.reason(), "Permission denied") << s.ToString();
  EXPECT_EQ(Read(), kExampleBytes);
  EXPECT_EQ(DirectoryEntries(), std::vector<std::string>{hostlist::kHostFileName});
}

#if defined(__unix__)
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
#endif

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
