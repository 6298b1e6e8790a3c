#pragma once
// The host file tests' shared ground: a fresh temporary directory per test,
// the example list and its exact bytes, and plain file helpers. Portable, so
// the POSIX-only cases (tests/linux) and the portable ones (tests/unit) share it.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "hostlist/host_file.h"

namespace fs = std::filesystem;
using hostlist::HostEntry;

namespace host_file_testing {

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
  std::vector<HostEntry> Load() {
    std::vector<HostEntry> rows;
    platform::Status s = hostlist::LoadHostFile(m_file, rows).status;
    EXPECT_TRUE(s.ok()) << s.ToString();
    return rows;
  }

  fs::path m_dir, m_file;
};

}  // namespace host_file_testing
