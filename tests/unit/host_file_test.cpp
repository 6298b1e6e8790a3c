// Loading and saving the host file where every platform behaves alike: exact
// bytes of the example list, short tails, a missing file, a directory in the
// file's place, a failed save that must leave no temporary file, and a
// random-bytes run of the reader. POSIX-only cases are in
// tests/linux/host_file_posix_test.cpp.

#include "tests/unit/host_file_fixture.h"

namespace fs = std::filesystem;
using hostlist::HostEntry;
using host_file_testing::HostFileTest;
using host_file_testing::kExampleBytes;
using host_file_testing::kExampleRows;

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

TEST_F(HostFileTest, LoadRefusesADirectory) {
  fs::create_directory(m_file);
  std::vector<HostEntry> rows;
  platform::Status s = hostlist::LoadHostFile(m_file, rows).status;
  EXPECT_FALSE(s.ok());
  EXPECT_TRUE(rows.empty());
  EXPECT_TRUE(fs::is_directory(m_file));
}

// Renaming over a directory by the host file's name fails after the contents
// are written; the temporary file must go.
TEST_F(HostFileTest, AFailedRenameLeavesNoTemporaryFile) {
  fs::create_directories(m_file / "inside");
  platform::Status s = hostlist::SaveHostFile(m_file, kExampleRows);
  EXPECT_FALSE(s.ok());
#ifndef _WIN32
  EXPECT_EQ(s.reason(), "Is a directory") << s.ToString();
#endif
  EXPECT_EQ(DirectoryEntries(), std::vector<std::string>{hostlist::kHostFileName});
  EXPECT_EQ(DirectoryEntries(m_file), std::vector<std::string>{"inside"});
}

// A sparse file costs no disk, so size alone must stop it, before a byte is read.
TEST_F(HostFileTest, AFileOverTheCapIsRefusedBeforeReading) {
  static const struct {
    const char* name;
    std::uintmax_t size;
    bool loads;
  } cases[] = {{"at the cap", hostlist::kMaxHostFileBytes, true},
               {"one byte over", hostlist::kMaxHostFileBytes + 1, false},
               {"a sparse 340 MB file", 340u * 1000 * 1000, false}};
  for (const auto& c : cases) {
    Write("");
    fs::resize_file(m_file, c.size);
    std::vector<HostEntry> rows;
    const hostlist::LoadResult result = hostlist::LoadHostFile(m_file, rows);
    EXPECT_EQ(result.status.ok(), c.loads) << c.name;
    EXPECT_EQ(result.tooLarge(), !c.loads) << c.name;
    EXPECT_EQ(result.fileSize, c.size) << c.name;
    EXPECT_EQ(rows.size(), c.loads ? c.size / 34 : 0u) << c.name;
  }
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
