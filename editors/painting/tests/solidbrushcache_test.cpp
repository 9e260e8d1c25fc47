// The solid brush cache and the system palette listener.
#include "editors/painting/solidbrushcache.h"

#include <gtest/gtest.h>

#include "platform/win32.h"

using namespace tarnel::editors;

namespace {

TEST(SolidBrushCache, FullCacheEvictsTheLeastUsedLowestColour) {
  TcxSolidBrushCache cache(128);
  const TColor base = RGB(10, 20, 30);
  HBRUSH lowest = cache.GetBrush(base);
  for (int i = 1; i < 128; ++i) cache.GetBrush(base + i);
  ASSERT_EQ(cache.Depth(), 128);
  cache.GetBrush(base + 200);
  EXPECT_EQ(cache.Depth(), 128);
  EXPECT_FALSE(cache.Contains(base));
  EXPECT_TRUE(cache.Contains(base + 1));
  EXPECT_TRUE(cache.Contains(base + 200));
  EXPECT_EQ(GetObjectType(lowest), 0u);  // the evicted brush was deleted

  // A used colour outlives unused ones, and keeps its brush.
  HBRUSH kept = cache.GetBrush(base + 1);
  EXPECT_EQ(cache.GetBrush(base + 1), kept);
  cache.GetBrush(base + 300);
  EXPECT_TRUE(cache.Contains(base + 1));
  EXPECT_FALSE(cache.Contains(base + 2));
  EXPECT_EQ(cache.GetBrush(base + 1), kept);
}

TEST(SolidBrushCache, SystemColoursUseTheSystemBrushes) {
  TcxSolidBrushCache cache(4);
  EXPECT_EQ(cache.GetBrush(clBtnFace), GetSysColorBrush(COLOR_BTNFACE));
  EXPECT_EQ(cache.GetBrush(clWindow), GetSysColorBrush(COLOR_WINDOW));
  EXPECT_EQ(cache.Depth(), 0);
  // The key is the value as given: the RGB twin is an entry of its own.
  cache.GetBrush(ColorToRGB(clBtnFace));
  EXPECT_EQ(cache.Depth(), 1);
}

TEST(SolidBrushCache, ColourChangesClearEveryCache) {
  TcxSolidBrushCache cache(8);
  HBRUSH brush = cache.GetBrush(clRed);
  ASSERT_NE(cxSystemPaletteChangedListener(), nullptr);
  int heard = 0;
  TcxSystemPaletteChangedNotifier notifier;
  notifier.OnChanged = [&] { ++heard; };
  SendMessageW(cxSystemPaletteChangedListener()->Window(), WM_SYSCOLORCHANGE, 0, 0);
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(cache.Depth(), 0);
  EXPECT_EQ(GetObjectType(brush), 0u);
  // The global cache hears it too, and a reset empties it.
  cxGetSolidBrush(static_cast<TCanvas*>(nullptr), RGB(1, 2, 3));
  EXPECT_GE(cxSolidBrushCache()->Depth(), 1);
  cxResetSolidBrushCache();
  EXPECT_EQ(cxSolidBrushCache()->Depth(), 0);
}

} // namespace
