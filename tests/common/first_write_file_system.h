#pragma once
// Test helper: the system's own file calls, with the test's action run just
// before the first byte is written to each file opened for writing, so a
// test can look at (or change) the file that receives a save's contents, or
// stop the save there. Pass it to the FileSystem& overloads of
// platform/file_sync.h.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace testing_support {

class FirstWriteFileSystem : public platform::FileSystem {
 public:
  // Called with the file that receives the contents.
  using Action = std::function<void(const std::filesystem::path& file)>;

  explicit FirstWriteFileSystem(Action action, platform::FileSystem& system = platform::SystemFileSystem());
  // Its files keep a reference to the action.
  FirstWriteFileSystem(const FirstWriteFileSystem&) = delete;
  FirstWriteFileSystem& operator=(const FirstWriteFileSystem&) = delete;

  platform::Status Open(const std::filesystem::path& path, Access access,
                        std::unique_ptr<platform::OpenFile>& file) override;
  platform::Status Inspect(platform::OpenFile& file, platform::FileFacts& facts) override;
  platform::Status Identify(const std::filesystem::path& path, platform::FileIdentity& id) override;
  platform::Status CreateNew(const std::filesystem::path& path, std::unique_ptr<platform::OpenFile>& file,
                             platform::CreateError& error) override;
  platform::Status CopyMetadata(platform::OpenFile& original, platform::OpenFile& copy) override;
  platform::Status Replace(const std::filesystem::path& replacement, const std::filesystem::path& target,
                           std::unique_ptr<platform::OpenFile>& original, platform::ReplaceError& error) override;
  platform::Status Remove(const std::filesystem::path& path) override;
  bool KeepsEveryName(const std::filesystem::path& dir) override;
  platform::Status RemoveAbandoned(const std::filesystem::path& path) override;
  std::vector<std::string> List(const std::filesystem::path& dir) override;

 private:
  void Watch(std::unique_ptr<platform::OpenFile>& file, const std::filesystem::path& path);

  Action m_action;
  platform::FileSystem& m_system;
};

}  // namespace testing_support
