#include "platform/status.h"

#include <cerrno>
#include <gtest/gtest.h>

TEST(Status, CarriesCallAndSystemReason) {
  EXPECT_TRUE(platform::Status().ok());
  platform::Status s = platform::Status::FromErrno("sendto", ENETUNREACH);
  EXPECT_FALSE(s.ok());
  EXPECT_EQ(s.code(), ENETUNREACH);
  EXPECT_EQ(s.ToString(), "sendto: Network is unreachable");
}
