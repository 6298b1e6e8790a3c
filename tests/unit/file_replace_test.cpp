// The decisions behind reading and replacing a file, over fake primitives
// that fail at each step: what the file holds afterwards, whether it was
// replaced or rewritten in place, and that no temporary file survives.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/file_sync.h"

namespace fs = std::filesystem;
using platform::CreateError;
using platform::FileFacts;
using platform::FileSystem;
using platform::OpenFile;
using platform::ReplaceError;
using platform::Status;

namespace {

struct FakeEntry {
  std::string bytes;
  bool regular = true;
  std::uint64_t links = 1;
  bool held = false;  // a live save holds it: RemoveAbandoned leaves it
  std::uint64_t id = 0;
};

// A directory of named entries; `failing` names the one primitive that fails.
class FakeFileSystem : public FileSystem {
 public:
  std::map<std::string, FakeEntry> entries;
  std::string failing;  // "Open", "Inspect", "CreateNew", "CopyMetadata", "Write", "Sync", "Close", "Replace", "Reserve"
  CreateError createFailure = CreateError::kOther;
  ReplaceError replaceFailure = ReplaceError::kOther;
  int takenNames = 0;           // CreateNew finds this many names taken first
  bool knowsWhere = true;       // Inspect can name the file
  bool kernelFile = false;      // the file is a kernel's (Linux /proc)
  bool keepsEveryName = false;  // the directory is append-only
  int replacedAfterOpen = 0;    // this many opens see another save replace the file right after them
  int reads = 0;
  std::function<void()> whileReaderWaits;  // a save in place that ends while a reader waits for its lock
  std::vector<std::string> log;    // "replace" or "in place"
  std::vector<std::string> calls;  // every call that changes something, in order, with the file it concerns

  Status Fail(const std::string& call) const {
    return failing == call ? Status::Failure(call, "injected") : Status();
  }
  std::uint64_t NewId() { return ++m_lastId; }

  class File : public OpenFile {
   public:
    File(FakeFileSystem& system, std::string name) : m_system(system), m_name(std::move(name)) {}
    Status Read(char* buffer, std::size_t size, std::size_t& got) override {
      ++m_system.reads;
      const std::string& bytes = m_system.entries[m_name].bytes;
      got = std::min(size, bytes.size() - m_at);
      bytes.copy(buffer, got, m_at);
      m_at += got;
      return {};
    }
    Status Write(std::string_view bytes) override {
      Call("Write");
      Status s = m_system.Fail("Write");
      if (!s.ok()) return s;
      std::string& held = m_system.entries[m_name].bytes;
      held.replace(std::min(m_at, held.size()), bytes.size(), bytes);
      m_at += bytes.size();
      return {};
    }
    Status Lock() override {
      Call("Lock");
      m_system.log.push_back("in place");
      return {};
    }
    Status LockShared() override {
      Call("LockShared");
      if (m_system.whileReaderWaits) m_system.whileReaderWaits();
      return {};
    }
    Status Reserve(std::uint64_t size) override {
      Call("Reserve");
      Status s = m_system.Fail("Reserve");
      std::string& held = m_system.entries[m_name].bytes;
      if (s.ok() && held.size() < size) held.resize(size, '\0');
      return s;
    }
    Status Rewind() override {
      m_at = 0;
      return {};
    }
    Status SetLength(std::uint64_t size) override {
      Call("SetLength");
      m_system.entries[m_name].bytes.resize(size, '\0');
      return {};
    }
    Status Sync() override {
      Call("Sync");
      return m_system.Fail("Sync");
    }
    Status Close() override {
      Call("Close");
      return m_system.Fail("Close");
    }
    const std::string& name() const { return m_name; }

   private:
    void Call(const std::string& call) { m_system.calls.push_back(call + " " + m_name); }

    FakeFileSystem& m_system;
    std::string m_name;
    std::size_t m_at = 0;
  };

  Status Open(const fs::path& path, Access, std::unique_ptr<OpenFile>& file) override {
    Status s = Fail("Open");
    if (!s.ok()) return s;
    if (!entries.count(path.string())) entries[path.string()].id = NewId();
    file = std::make_unique<File>(*this, path.string());
    return {};
  }
  Status Inspect(OpenFile& file, FileFacts& facts) override {
    Status s = Fail("Inspect");
    if (!s.ok()) return s;
    const std::string& name = static_cast<File&>(file).name();
    facts.regular = entries[name].regular && !kernelFile;
    facts.kernelFile = kernelFile;
    facts.size = entries[name].bytes.size();
    facts.links = entries[name].links;
    facts.where = knowsWhere ? fs::path(name) : fs::path();
    facts.id = {1, entries[name].id};
    if (replacedAfterOpen > 0) {
      --replacedAfterOpen;
      entries[name] = {"theirs"};
      entries[name].id = NewId();
    }
    return {};
  }
  Status Identify(const fs::path& path, platform::FileIdentity& id) override {
    if (!entries.count(path.string())) return Status::Failure("Identify", "missing");
    id = {1, entries[path.string()].id};
    return {};
  }
  Status CreateNew(const fs::path& path, std::unique_ptr<OpenFile>& file, CreateError& error) override {
    if (takenNames > 0 || entries.count(path.string())) {
      --takenNames;
      error = CreateError::kExists;
      return Status::Failure("CreateNew", "exists");
    }
    if (failing == "CreateNew") {
      error = createFailure;
      return Status::Failure("CreateNew", "injected");
    }
    entries[path.string()].id = NewId();
    file = std::make_unique<File>(*this, path.string());
    return {};
  }
  Status CopyMetadata(OpenFile&, OpenFile&) override { return Fail("CopyMetadata"); }
  Status Replace(const fs::path& replacement, const fs::path& target, std::unique_ptr<OpenFile>&,
                 ReplaceError& error) override {
    calls.push_back("Replace " + replacement.string());
    Status s = Fail("Replace");
    error = s.ok() ? ReplaceError::kNone : replaceFailure;
    if (!s.ok()) return s;
    log.push_back("replace");
    entries[target.string()] = entries[replacement.string()];
    entries.erase(replacement.string());
    return {};
  }
  Status Remove(const fs::path& path) override {
    entries.erase(path.string());
    return {};
  }
  Status RemoveAbandoned(const fs::path& path) override {
    if (entries[path.string()].held) return Status::Failure("RemoveAbandoned", "held");
    return Remove(path);
  }
  bool KeepsEveryName(const fs::path&) override { return keepsEveryName; }
  std::vector<std::string> List(const fs::path&) override {
    std::vector<std::string> names;
    for (const auto& [name, entry] : entries) names.push_back(fs::path(name).filename().string());
    return names;
  }

  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& [name, entry] : entries) names.push_back(name);
    return names;
  }

  // Where `call` (its start, such as "Sync IP_MAC.DAT.") first happened; calls.size() if never.
  std::size_t When(const std::string& call) const {
    const auto found = std::find_if(calls.begin(), calls.end(),
                                    [&](const std::string& each) { return each.rfind(call, 0) == 0; });
    return static_cast<std::size_t>(found - calls.begin());
  }

 private:
  std::uint64_t m_lastId = 0;
};

const std::string kFile = "IP_MAC.DAT";

TEST(FileReplaceTest, EachStepThatFailsLeavesTheOldFileOrTheNewOneAndNoTemporary) {
  static const struct {
    const char* name;
    std::string failing;
    CreateError createFailure;
    int takenNames;
    std::uint64_t links;
    bool knowsWhere;
    bool regular;
    bool saves;
    const char* how;  // "replace", "in place" or "" for neither
    ReplaceError replaceFailure = ReplaceError::kOther;
    bool kernelFile = false;
    bool keepsEveryName = false;
  } cases[] = {
      {"all goes well", "", CreateError::kNone, 0, 1, true, true, true, "replace"},
      {"the open is refused", "Open", CreateError::kNone, 0, 1, true, true, false, ""},
      {"the open reached no regular file", "", CreateError::kNone, 0, 1, true, false, false, ""},
      {"the file cannot be inspected", "Inspect", CreateError::kNone, 0, 1, true, true, false, ""},
      {"a second hard link", "", CreateError::kNone, 0, 2, true, true, true, "in place"},
      {"no name for the file", "", CreateError::kNone, 0, 1, false, true, true, "in place"},
      {"temporary names taken twice", "", CreateError::kNone, 2, 1, true, true, true, "replace"},
      {"every temporary name taken", "", CreateError::kNone, 100, 1, true, true, false, ""},
      {"the directory refuses new files", "CreateNew", CreateError::kDenied, 0, 1, true, true, true, "in place"},
      {"the temporary file fails otherwise", "CreateNew", CreateError::kOther, 0, 1, true, true, false, ""},
      {"the metadata cannot be kept", "CopyMetadata", CreateError::kNone, 0, 1, true, true, true, "in place"},
      {"the write fails", "Write", CreateError::kNone, 0, 1, true, true, false, ""},
      {"the sync fails", "Sync", CreateError::kNone, 0, 1, true, true, false, ""},
      {"the close fails", "Close", CreateError::kNone, 0, 1, true, true, false, ""},
      {"the replace fails", "Replace", CreateError::kNone, 0, 1, true, true, false, ""},
      {"the name cannot be renamed onto (a file mounted alone)", "Replace", CreateError::kNone, 0, 1, true, true, true,
       "in place", ReplaceError::kCannotRename},
      {"no room for the list in place", "Reserve", CreateError::kNone, 0, 2, true, true, false, "in place"},
      {"a kernel's file (/proc)", "", CreateError::kNone, 0, 1, true, true, false, "", ReplaceError::kOther, true},
      {"a directory that keeps every name (append-only)", "", CreateError::kNone, 0, 1, true, true, true, "in place",
       ReplaceError::kOther, false, true},
  };
  for (const auto& c : cases) {
    FakeFileSystem system;
    system.entries[kFile] = {"old", c.regular, c.links};
    system.failing = c.failing;
    system.createFailure = c.createFailure;
    system.takenNames = c.takenNames;
    system.knowsWhere = c.knowsWhere;
    system.replaceFailure = c.replaceFailure;
    system.kernelFile = c.kernelFile;
    system.keepsEveryName = c.keepsEveryName;

    Status s = platform::ReplaceFileContents(system, kFile, "new");

    EXPECT_EQ(s.ok(), c.saves) << c.name << ": " << s.ToString();
    EXPECT_EQ(system.entries[kFile].bytes, c.saves ? "new" : "old") << c.name;
    EXPECT_EQ(system.Names(), std::vector<std::string>{kFile}) << c.name << ": only the file is left";
    EXPECT_EQ(system.log, c.how[0] ? std::vector<std::string>{c.how} : std::vector<std::string>{}) << c.name;
  }
}

// Which files the system would let go is its own answer (RemoveAbandoned);
// the names it is asked about are only the lowercase ones this program makes.
TEST(FileReplaceTest, TemporariesLeftByAKilledSaveGoAndNothingElseDoes) {
  FakeFileSystem system;
  system.entries[kFile] = {"old"};
  const std::vector<std::string> kept = {"IP_MAC.DAT.0123abcd.tm", "IP_MAC.DAT.0123abcx.tmp", "IP_MAC.DAT.tmp",
                                         "OTHER.DAT.0123abcd.tmp", "xIP_MAC.DAT.0123abcd.tmp",
                                         "IP_MAC.DAT.ABCDEF01.tmp", "IP_MAC.DAT.89abcdef.tmp"};
  for (const std::string& name : kept) system.entries[name];
  system.entries["IP_MAC.DAT.89abcdef.tmp"].held = true;  // another save is writing it
  system.entries["IP_MAC.DAT.0123abcd.tmp"] = {"half"};
  system.entries["IP_MAC.DAT.ffffffff.tmp"] = {"half"};

  ASSERT_TRUE(platform::ReplaceFileContents(system, kFile, "new").ok());

  std::vector<std::string> expected = kept;
  expected.push_back(kFile);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(system.Names(), expected);
}

// The order that keeps the old list on a crash or a full disk: the new file
// is on the disk before it takes the name; in place, the room is set aside
// before the first old byte is overwritten, and the old tail cut last.
TEST(FileReplaceTest, DataReachesTheDiskBeforeTheNameOrTheOldBytesChange) {
  FakeFileSystem system;
  system.entries[kFile] = {"old"};
  ASSERT_TRUE(platform::ReplaceFileContents(system, kFile, "new").ok());
  const std::string temp = "IP_MAC.DAT.";
  EXPECT_LT(system.When("Write " + temp), system.When("Sync " + temp));
  EXPECT_LT(system.When("Sync " + temp), system.When("Close " + temp));
  EXPECT_LT(system.When("Close " + temp), system.When("Replace " + temp));
  EXPECT_LT(system.When("Replace"), system.calls.size());

  FakeFileSystem linked;
  linked.entries[kFile] = {"a longer old list", true, 2};
  ASSERT_TRUE(platform::ReplaceFileContents(linked, kFile, "new").ok());
  EXPECT_EQ(linked.entries[kFile].bytes, "new");
  const std::vector<std::string> order = {"Lock", "Reserve", "Write", "SetLength", "Sync", "Close"};
  for (std::size_t i = 0; i + 1 < order.size(); ++i)
    EXPECT_LT(linked.When(order[i] + " " + kFile), linked.When(order[i + 1] + " " + kFile)) << order[i];
  EXPECT_LT(linked.When("Close"), linked.calls.size());
}

// Another save replaces the file between this one's open and its look at
// the name: the name then leads to another file, and is no place to rename
// onto. The save starts again once and replaces the file the name now has.
TEST(FileReplaceTest, AFileReplacedAfterTheOpenIsSavedAgainOnceAndNeverGuessed) {
  static const struct {
    const char* name;
    int replacedAfterOpen;
    bool saves;
    const char* holds;
  } cases[] = {
      {"replaced once: the second attempt saves", 1, true, "new"},
      {"replaced at both attempts: a message, their list whole", 2, false, "theirs"},
  };
  for (const auto& c : cases) {
    FakeFileSystem system;
    system.entries[kFile] = {"old"};
    system.replacedAfterOpen = c.replacedAfterOpen;
    Status s = platform::ReplaceFileContents(system, kFile, "new");
    EXPECT_EQ(s.ok(), c.saves) << c.name << ": " << s.ToString();
    if (!c.saves) {
      EXPECT_EQ(s.reason(), "the file was replaced by another program during the save") << c.name;
    }
    EXPECT_EQ(system.entries[kFile].bytes, c.holds) << c.name;
    EXPECT_EQ(system.Names(), std::vector<std::string>{kFile}) << c.name;
  }
}

TEST(FileReplaceTest, ReadTakesTheSizeFoundAtOpeningAndRefusesMoreThanTheCap) {
  static const struct {
    const char* name;
    std::size_t size;
    bool regular;
    bool reads;
  } cases[] = {
      {"empty", 0, true, true},
      {"at the cap", 100, true, true},
      {"one byte over the cap", 101, true, false},
      {"not a regular file", 10, false, false},
  };
  for (const auto& c : cases) {
    FakeFileSystem system;
    system.entries[kFile] = {std::string(c.size, 'x'), c.regular};
    std::string bytes;
    std::uint64_t size = 0;
    Status s = platform::ReadOrCreateFile(system, kFile, bytes, 100, size);
    EXPECT_EQ(s.ok(), c.reads) << c.name << ": " << s.ToString();
    EXPECT_EQ(bytes.size(), c.reads ? c.size : 0u) << c.name;
    if (c.regular) {
      EXPECT_EQ(size, c.size) << c.name;
    }
    if (!c.reads) {
      EXPECT_EQ(system.reads, 0) << c.name << ": refused before reading";
    }
  }
}

// Both readers (the window's Load and the command line's list) wait for a
// save in place that is writing the file, then read the whole list it left
// at the length it left, never the old length over new bytes.
TEST(FileReplaceTest, AReadWaitsForASaveInPlaceAndTakesTheListItLeft) {
  using Reader = Status (*)(FileSystem&, const fs::path&, std::string&, std::uint64_t, std::uint64_t&);
  static const struct {
    const char* name;
    Reader read;
  } cases[] = {{"read or create", platform::ReadOrCreateFile}, {"read existing", platform::ReadExistingFile}};
  for (const auto& c : cases) {
    FakeFileSystem system;
    system.entries[kFile] = {"old"};
    system.whileReaderWaits = [&] { system.entries[kFile].bytes = "a longer new list"; };
    std::string bytes;
    std::uint64_t size = 0;
    Status s = c.read(system, kFile, bytes, 100, size);
    ASSERT_TRUE(s.ok()) << c.name << ": " << s.ToString();
    EXPECT_EQ(bytes, "a longer new list") << c.name;
    EXPECT_EQ(size, bytes.size()) << c.name;
  }
}

}  // namespace
