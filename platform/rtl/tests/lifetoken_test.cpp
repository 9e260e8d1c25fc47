// Life tokens: watches taken before a call answer after it whether the
// object still lives.
#include "platform/rtl/lifetoken.h"

#include <gtest/gtest.h>

TEST(LifeToken, WatchesOutliveTheTokenAndTellItsEnd) {
  TLifeWatch none;
  EXPECT_FALSE(none.Alive()) << "a watch of nothing";
  TLifeWatch before, expired;
  {
    auto token = std::make_unique<TLifeToken>();
    before = token->Watch();
    EXPECT_TRUE(before.Alive());
    token->Expire();
    expired = token->Watch();
    EXPECT_FALSE(before.Alive()) << "expired early, while the object is torn down";
    EXPECT_FALSE(expired.Alive());
  }
  TLifeWatch gone;
  {
    TLifeToken token;
    gone = token.Watch();
  }
  EXPECT_FALSE(gone.Alive()) << "the token's end";
  EXPECT_FALSE(before.Alive());
}
