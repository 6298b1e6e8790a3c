// A failed call carries the call's name, the system's code and its text.

#include "platform/status.h"

#include <cerrno>
#include <gtest/gtest.h>

#ifdef _WIN32
#include "platform/windows/win_support.h"
#endif

TEST(Status, CarriesCallAndSystemReason) {
  EXPECT_TRUE(platform::Status().ok());
  platform::Status s = platform::Status::FromErrno("sendto", ENETUNREACH);
  EXPECT_FALSE(s.ok());
  EXPECT_EQ(s.code(), ENETUNREACH);
#ifndef _WIN32
  EXPECT_EQ(s.ToString(), "sendto: Network is unreachable");
#endif
}

#ifdef _WIN32
// Windows codes get the system's message, without its closing line break,
// or the number where the system has no text (Wine has none for Winsock codes).
TEST(Status, WindowsErrorsGetTheSystemsText) {
  platform::Status file = platform::win::Failure("CreateFileW IP_MAC.DAT", ERROR_ACCESS_DENIED);
  EXPECT_FALSE(file.ok());
  EXPECT_EQ(file.code(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(file.call(), "CreateFileW IP_MAC.DAT");
  EXPECT_NE(file.reason().rfind("error ", 0), 0u) << "no system text: " << file.reason();
  EXPECT_EQ(file.reason().find_first_of("\r\n"), std::string::npos) << file.reason();

  platform::Status send = platform::win::Failure("sendto", WSAENETUNREACH);
  EXPECT_EQ(send.code(), WSAENETUNREACH);
  EXPECT_FALSE(send.reason().empty());
  EXPECT_EQ(send.reason().find_first_of("\r\n"), std::string::npos) << send.reason();
}
#endif
