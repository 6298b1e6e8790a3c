// Host file cases that only Windows has: the read-only attribute refuses a
// save as it refuses fopen "wb", and a save keeps the file's DACL and its
// hidden attribute (under Wine the DACL is the file's Unix mode).

#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <optional>
#include <string>

#include "tests/unit/host_file_fixture.h"

using host_file_testing::HostFileTest;
using host_file_testing::kExampleBytes;
using host_file_testing::kExampleRows;

namespace {

// The file's DACL as SDDL text; nothing when it cannot be read, so that two
// failed reads never compare equal.
std::optional<std::wstring> DaclText(const fs::path& file) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetNamedSecurityInfoW(file.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, nullptr,
                            nullptr, &descriptor) != ERROR_SUCCESS)
    return std::nullopt;
  wchar_t* text = nullptr;
  const bool converted = ConvertSecurityDescriptorToStringSecurityDescriptorW(
      descriptor, SDDL_REVISION_1, DACL_SECURITY_INFORMATION, &text, nullptr);
  // Freed before the conversion's result is looked at, so that success and failure both release
  // it. The text is a second system allocation, which is copied into result before it is freed in
  // turn.
  LocalFree(descriptor);
  if (!converted || text == nullptr) return std::nullopt;
  std::wstring result = text;
  LocalFree(text);
  return result;
}

// A protected DACL that lets only the current user in: a private file.
bool MakePrivate(const fs::path& file) {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
  // The SID that TOKEN_USER points to lies in this same buffer, so the buffer must be larger than
  // the structure and stay alive until SetEntriesInAclW has read User.Sid.
  alignas(TOKEN_USER) char buffer[256];
  DWORD size = 0;
  const bool got = GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &size);
  CloseHandle(token);
  if (!got) return false;
  EXPLICIT_ACCESSW access{};
  access.grfAccessPermissions = GENERIC_ALL;
  access.grfAccessMode = SET_ACCESS;
  access.Trustee.TrusteeForm = TRUSTEE_IS_SID;
  // With TRUSTEE_IS_SID this field carries a SID pointer, not a name, hence the cast.
  access.Trustee.ptstrName = static_cast<LPWSTR>(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid);
  PACL acl = nullptr;
  // No old ACL is passed to merge with, so the new one holds this single entry.
  if (SetEntriesInAclW(1, &access, nullptr, &acl) != ERROR_SUCCESS) return false;
  // The protected flag keeps the directory's inheritable entries out; without it they would be
  // added beside the single entry and could let other users in.
  const DWORD code = SetNamedSecurityInfoW(const_cast<wchar_t*>(file.c_str()), SE_FILE_OBJECT,
                                           DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr,
                                           nullptr, acl, nullptr);
  LocalFree(acl);
  return code == ERROR_SUCCESS;
}

}  // namespace

TEST_F(HostFileTest, TheReadOnlyAttributeRefusesTheSave) {
  Write(kExampleBytes);
  ASSERT_TRUE(SetFileAttributesW(m_file.c_str(), FILE_ATTRIBUTE_READONLY));
  // Opening for writing shows whether the attribute is enforced here at all; where it is not, a
  // refused save cannot be expected and the test is skipped.
  HANDLE probe = CreateFileW(m_file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (probe != INVALID_HANDLE_VALUE) {
    CloseHandle(probe);
    SetFileAttributesW(m_file.c_str(), FILE_ATTRIBUTE_NORMAL);
    GTEST_SKIP() << "this system lets the user write read-only files (Wine as root); as_user_test.sh runs it as a user";
  }
  platform::Status s = hostlist::SaveHostFile(m_file, {{"10.0.0.1", "AA-BB-CC-DD-EE-FF"}});
  // Read before the attribute is cleared, because the read-only check below needs the attributes
  // as the save left them.
  const DWORD attributes = GetFileAttributesW(m_file.c_str());
  SetFileAttributesW(m_file.c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_FALSE(s.ok());
  EXPECT_EQ(s.code(), ERROR_ACCESS_DENIED) << s.ToString();
  EXPECT_EQ(Read(), kExampleBytes);
  EXPECT_TRUE(attributes & FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(DirectoryEntries(), std::vector<std::string>{hostlist::kHostFileName});
}

TEST_F(HostFileTest, APrivateFileStaysPrivateAndHidden) {
  Write("old");
  ASSERT_TRUE(MakePrivate(m_file));
  ASSERT_TRUE(SetFileAttributesW(m_file.c_str(), FILE_ATTRIBUTE_HIDDEN));
  // Taken after the DACL is made private, so a save that left the file with the directory's
  // inherited entries would give a different text afterwards.
  const std::optional<std::wstring> before = DaclText(m_file);
  ASSERT_TRUE(before.has_value()) << "the private file's DACL cannot be read";

  platform::Status s = hostlist::SaveHostFile(m_file, kExampleRows);
  ASSERT_TRUE(s.ok()) << s.ToString();
  EXPECT_EQ(Read(), kExampleBytes);
  const std::optional<std::wstring> after = DaclText(m_file);
  ASSERT_TRUE(after.has_value()) << "the saved file's DACL cannot be read";
  EXPECT_EQ(*after, *before);
  EXPECT_TRUE(GetFileAttributesW(m_file.c_str()) & FILE_ATTRIBUTE_HIDDEN);
  EXPECT_EQ(DirectoryEntries(), std::vector<std::string>{hostlist::kHostFileName});
}
