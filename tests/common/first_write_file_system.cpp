// The system's file calls with an action before each file's first write;
// see first_write_file_system.h. Every file handed out is wrapped, and
// unwrapped again before the system's own calls see it, since those take
// only their own files.

#include "tests/common/first_write_file_system.h"

#include <utility>

namespace testing_support {
namespace {

namespace fs = std::filesystem;
using platform::OpenFile;
using platform::Status;

// Wraps a real file handle so that a callback runs ahead of the first Write, while the other calls
// pass straight through. Open and CreateNew let the underlying system make the file, then Watch
// puts the wrapper around it. Inspect, CopyMetadata and Replace take the wrapper off again before
// calling the system. The wrappers share the one action held by the file system object, so that
// object must outlive them.
class WatchedFile final : public OpenFile {
 public:
  WatchedFile(std::unique_ptr<OpenFile> inner, fs::path path, const FirstWriteFileSystem::Action& action)
      : m_inner(std::move(inner)), m_path(std::move(path)), m_action(action) {}

  Status Read(char* buffer, std::size_t size, std::size_t& got) override { return m_inner->Read(buffer, size, got); }
  Status Write(std::string_view bytes) override {
    // The flag is set after the action returns, so an action that throws leaves it false and the
    // next Write runs the action again. An empty write counts as the first, and Rewind or
    // SetLength does not start the count over.
    if (!m_written && m_action) m_action(m_path);
    m_written = true;
    return m_inner->Write(bytes);
  }
  Status Lock() override { return m_inner->Lock(); }
  Status LockShared() override { return m_inner->LockShared(); }
  Status Reserve(std::uint64_t size) override { return m_inner->Reserve(size); }
  Status Rewind() override { return m_inner->Rewind(); }
  Status SetLength(std::uint64_t size) override { return m_inner->SetLength(size); }
  Status Sync() override { return m_inner->Sync(); }
  Status Close() override { return m_inner->Close(); }

  std::unique_ptr<OpenFile>& inner() { return m_inner; }

 private:
  std::unique_ptr<OpenFile> m_inner;
  fs::path m_path;
  const FirstWriteFileSystem::Action& m_action;
  bool m_written = false;
};

// The cast is unchecked: the file must be a wrapper made by Watch, and its inner pointer must not
// be null.
OpenFile& Inner(OpenFile& file) { return *static_cast<WatchedFile&>(file).inner(); }

}  // namespace

FirstWriteFileSystem::FirstWriteFileSystem(Action action, platform::FileSystem& system)
    : m_action(std::move(action)), m_system(system) {}

void FirstWriteFileSystem::Watch(std::unique_ptr<OpenFile>& file, const fs::path& path) {
  // A null pointer stays null, so callers can still test it to see whether they got a file.
  if (file) file = std::make_unique<WatchedFile>(std::move(file), path, m_action);
}

Status FirstWriteFileSystem::Open(const fs::path& path, Access access, std::unique_ptr<OpenFile>& file) {
  Status status = m_system.Open(path, access, file);
  Watch(file, path);
  return status;
}

Status FirstWriteFileSystem::Inspect(OpenFile& file, platform::FileFacts& facts) {
  return m_system.Inspect(Inner(file), facts);
}

Status FirstWriteFileSystem::Identify(const fs::path& path, platform::FileIdentity& id) {
  return m_system.Identify(path, id);
}

Status FirstWriteFileSystem::CreateNew(const fs::path& path, std::unique_ptr<OpenFile>& file,
                                       platform::CreateError& error) {
  Status status = m_system.CreateNew(path, file, error);
  Watch(file, path);
  return status;
}

Status FirstWriteFileSystem::CopyMetadata(OpenFile& original, OpenFile& copy) {
  return m_system.CopyMetadata(Inner(original), Inner(copy));
}

Status FirstWriteFileSystem::Replace(const fs::path& replacement, const fs::path& target,
                                     std::unique_ptr<OpenFile>& original, platform::ReplaceError& error) {
  // Without an original there is no wrapper to take off, so the caller's null pointer goes through
  // as it is.
  if (!original) return m_system.Replace(replacement, target, original, error);
  // This is a reference to the wrapper's own pointer, so a reset by the system shows in the check
  // below and the emptied wrapper is dropped too.
  std::unique_ptr<OpenFile>& inner = static_cast<WatchedFile&>(*original).inner();
  Status status = m_system.Replace(replacement, target, inner, error);
  // The system closes the original where it will not replace an open file.
  if (!inner) original.reset();
  return status;
}

Status FirstWriteFileSystem::Remove(const fs::path& path) { return m_system.Remove(path); }

bool FirstWriteFileSystem::KeepsEveryName(const fs::path& dir) { return m_system.KeepsEveryName(dir); }

Status FirstWriteFileSystem::RemoveAbandoned(const fs::path& path) { return m_system.RemoveAbandoned(path); }

std::vector<std::string> FirstWriteFileSystem::List(const fs::path& dir) { return m_system.List(dir); }

}  // namespace testing_support
