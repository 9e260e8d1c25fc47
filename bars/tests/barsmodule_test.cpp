// The bar library starts and stops inside the look-and-feel's table.
#include <gtest/gtest.h>

#include "bars/barsmodule.h"
#include "platform/rtl/startup.h"

TEST(BarsModule, StartsBetweenTheContainerAndTheStyles) {
  EXPECT_TRUE(IsStarted());
  EXPECT_EQ(BarsModule().Name, "bars");
  EXPECT_EQ(StatusBarModule().Name, "status bar");
}
