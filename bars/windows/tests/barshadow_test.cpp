// Bar shadows: the outline of parts for the arrangements of a window and
// the item that opened it, and the alpha fade of each part.
#include <gtest/gtest.h>

#include <vector>

#include "bars/windows/barshadow.h"
#include "platform/win32.h"

using namespace tarnel::bars;

namespace {
struct TExpected {
  TRect Bounds;
  uint8_t Corners;
  int Kind;
};

void ExpectParts(const std::vector<TdxBarShadowPartInfo>& got, const std::vector<TExpected>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(got[i].Bounds.Left, want[i].Bounds.Left);
    EXPECT_EQ(got[i].Bounds.Top, want[i].Bounds.Top);
    EXPECT_EQ(got[i].Bounds.Right, want[i].Bounds.Right);
    EXPECT_EQ(got[i].Bounds.Bottom, want[i].Bounds.Bottom);
    EXPECT_EQ(got[i].Corners, want[i].Corners);
    EXPECT_EQ(got[i].Kind, want[i].Kind);
  }
}
constexpr uint8_t L = dxShadowCornerLeft, R = dxShadowCornerRight, T = dxShadowCornerTop;
} // namespace

TEST(BarShadow, AMenuDroppedBelowANarrowerButton) {
  // Button 100..130 x 10..32, menu 100..220 x 32..132, shadow size 4.
  ExpectParts(dxBarCalcShadowParts({100, 10, 130, 32}, {100, 32, 220, 132}, 4),
              {{{130, 14, 134, 32}, T, 1}, {{104, 132, 224, 136}, L | R, 0}, {{220, 36, 224, 132}, T, 1}});
}

TEST(BarShadow, AMenuWithoutOwnerAndAMenuAboveItsButton) {
  ExpectParts(dxBarCalcShadowParts({}, {10, 10, 60, 40}, 4),
              {{{14, 40, 64, 44}, L | R, 0}, {{60, 14, 64, 40}, T, 1}});
  // Opened above the button (menu bottom = button top): the menu is
  // the upper rectangle; the wider button casts its own right part.
  ExpectParts(dxBarCalcShadowParts({0, 100, 80, 120}, {0, 40, 60, 100}, 2),
              {{{60, 42, 62, 100}, T, 1}, {{2, 120, 82, 122}, L | R, 0}, {{80, 102, 82, 120}, T, 1}});
}

TEST(BarShadow, ASubMenuRightOfItsRow) {
  // Row 0..100 x 50..70, sub-menu 100..200 x 47..147: the row sticks out
  // above by less than S, so no part there; its bottom meets the menu.
  ExpectParts(dxBarCalcShadowParts({0, 50, 100, 70}, {100, 47, 200, 147}, 4),
              {{{200, 51, 204, 147}, T, 1}, {{4, 70, 100, 74}, L, 0}, {{104, 147, 204, 151}, L | R, 0}});
  // A sub-menu shorter than the row's reach below it.
  ExpectParts(dxBarCalcShadowParts({0, 0, 100, 200}, {100, 20, 200, 120}, 4),
              {{{200, 24, 204, 120}, T, 1}, {{100, 4, 104, 20}, T, 1}, {{4, 200, 104, 204}, L | R, 0},
               {{100, 120, 104, 200}, 0, 1}, {{100, 120, 204, 124}, R, 0}});
}

TEST(BarShadow, PartsFadeOutwardsAndAtTheirCorners) {
  // A bottom part 10 x 4 with both corners.
  TdxBarShadowPartInfo bottom{{0, 0, 10, 4}, L | R, 0};
  std::vector<uint8_t> a = dxBarShadowAlpha(bottom, 4);
  ASSERT_EQ(a.size(), 40u);
  // Middle column: 60, 45, 30, 15 from the window edge outwards.
  for (int y = 0; y < 4; ++y) EXPECT_EQ(a[y * 10 + 5], 15 * (4 - y));
  // The left corner scales by (i + 1) / 5, the right one mirrored.
  EXPECT_EQ(a[0], MulDiv(60, 1, 5));
  EXPECT_EQ(a[3], MulDiv(60, 4, 5));
  EXPECT_EQ(a[9], MulDiv(60, 1, 5));
  EXPECT_EQ(a[6], MulDiv(60, 4, 5));
  // A right part 4 x 8 with its top corner.
  TdxBarShadowPartInfo right{{0, 0, 4, 8}, T, 1};
  a = dxBarShadowAlpha(right, 4);
  EXPECT_EQ(a[7 * 4 + 0], 60);
  EXPECT_EQ(a[7 * 4 + 3], 15);
  EXPECT_EQ(a[0], MulDiv(60, 1, 5));
  EXPECT_EQ(a[3 * 4], MulDiv(60, 4, 5));
}

TEST(BarShadow, AnOpenerJoinsOnlyWhereItTouchesAndOverlapsAnEdge) {
  const TRect menu{100, 32, 220, 132};
  struct TCase {
    const char* what;
    TRect owner;
    bool joins;
  } cases[] = {
      {"above, inside its width", {100, 10, 130, 32}, true},
      {"above, past its right end by part", {200, 10, 240, 32}, true},
      {"above, wholly left of it", {60, 10, 100, 32}, false},
      {"below", {150, 132, 180, 150}, true},
      {"left of it, beside its rows", {0, 50, 100, 70}, true},
      {"left of it, below its rows", {0, 132, 100, 150}, false},
      {"a gap above it", {100, 10, 130, 31}, false},
      {"empty", {}, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TRect got = dxBarAdjacentOwnerRect(c.owner, menu);
    if (c.joins) {
      EXPECT_EQ(got.Left, c.owner.Left);
      EXPECT_EQ(got.Right, c.owner.Right);
      EXPECT_EQ(got.Top, c.owner.Top);
      EXPECT_EQ(got.Bottom, c.owner.Bottom);
    } else {
      EXPECT_TRUE(got.Right <= got.Left || got.Bottom <= got.Top);
    }
  }
}
