// The handle owner every platform file shares: each handle is closed exactly
// once, by whoever owns it last, and never after it was handed on.

#include "platform/owned_handle.h"

#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

std::vector<int> g_closed;
bool g_closeFails = false;

struct FakeTraits {
  using Handle = int;
  static int Invalid() { return -1; }
  static bool Close(int handle) {
    g_closed.push_back(handle);
    return !g_closeFails;
  }
};
using Owned = platform::OwnedHandle<FakeTraits>;

class OwnedHandleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_closed.clear();
    g_closeFails = false;
  }
};

TEST_F(OwnedHandleTest, ClosesEachHandleOnceByItsLastOwner) {
  {
    Owned a(3);
    Owned b(std::move(a));
    EXPECT_FALSE(a.valid());
    Owned c(4);
    c = std::move(b);  // 4 goes now, 3 moves on
    EXPECT_EQ(g_closed, std::vector<int>({4}));
    EXPECT_EQ(c.get(), 3);
    Owned nothing;
  }
  EXPECT_EQ(g_closed, std::vector<int>({4, 3}));
}

TEST_F(OwnedHandleTest, ReleaseHandsOnAndCloseReportsTheSystemsVerdict) {
  Owned handed(5);
  EXPECT_EQ(handed.Release(), 5);
  EXPECT_FALSE(handed.valid());

  Owned ok(6);
  EXPECT_TRUE(ok.Close());
  EXPECT_FALSE(ok.valid());
  EXPECT_TRUE(ok.Close()) << "nothing left to close";

  g_closeFails = true;
  Owned failing(7);
  EXPECT_FALSE(failing.Close());
  EXPECT_FALSE(failing.valid()) << "given up even when the close failed";
  EXPECT_EQ(g_closed, std::vector<int>({6, 7}));
}

}  // namespace
