// The radio images: the pixel map of a circle, the colours of each code in
// each look and state, the slots of the cache, and the cache emptied by a
// system colour change.
#include "editors_ext/radiogroup/radioimages.h"

#include <gtest/gtest.h>

#include "lookandfeel/canvas/blendcolors.h"
#include "lookandfeel/canvas/cxcanvas.h"
#include "platform/controls/controlmessages.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/testing/graphicstesting.h"
#include "platform/win32.h"

using namespace tarnel::lookandfeel;
using namespace tarnel::editors_ext;

namespace {

TEST(RadioPixelMap, CircleHasOutlineInsideAndDot) {
  const TSize size{12, 12};
  // Right and bottom are exclusive, so the dot covers rows and columns 4 to 7 and the cell (5, 5)
  // lies in it.
  const TRect dot = Rect(4, 4, 8, 8);
  TcxRadioPixelMap map = cxBuildRadioPixelMap(size, dot);
  ASSERT_EQ(map.size(), 12u);
  ASSERT_EQ(map[0].size(), 12u);
  struct Case {
    const char* name;
    int row;
    int col;
    uint8_t code;
  };
  // Light and dark name the side, not the brightness: top and left are light, bottom and right
  // dark. The map is indexed by row first, so (0, 5) is the top and (5, 0) the left.
  const Case cases[] = {
      {"top-left corner is outside", 0, 0, rpOutside},
      {"bottom-right corner is outside", 11, 11, rpOutside},
      {"top of the outline is light", 0, 5, rpOuterLight},
      {"left of the outline is light", 5, 0, rpOuterLight},
      {"bottom of the outline is dark", 11, 6, rpOuterDark},
      {"right of the outline is dark", 6, 11, rpOuterDark},
      {"inside the outline at the top is inner edge, light", 1, 5, rpInnerLight},
      {"inside the outline at the bottom is inner edge, dark", 10, 6, rpInnerDark},
      {"the centre is the dot", 5, 5, rpDot},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(map[c.row][c.col], c.code);
  }
  // Every row inside is closed: no inside cell touches the map's edge.
  int inside = 0;
  for (int row = 0; row < 12; ++row)
    for (int col = 0; col < 12; ++col)
      if (map[row][col] == rpInside) {
        ++inside;
        EXPECT_TRUE(row > 0 && row < 11 && col > 0 && col < 11) << row << "," << col;
      }
  // Without this the loop would also pass on a map that has no inside cells at all.
  EXPECT_GT(inside, 0);
}

TEST(RadioImageList, ColoursOfEachCode) {
  using L = TcxRadioImageList;
  struct Case {
    const char* name;
    uint8_t code;
    TcxLookAndFeelKind kind;
    bool focused;
    bool checked;
    TcxRadioImageState state;
    TColor color;
  };
  // In the standard look the inner light edge is cl3DDkShadow and the outer dark one
  // clBtnHighlight, which makes the circle look sunken. Where a part has no colour of its own it
  // takes the fill: the inner edge in ultra-flat and the dot of an unchecked radio, so one map
  // serves checked and unchecked. Disabled wins over focus on the ultra-flat outline.
  const Case cases[] = {
      {"flat outer light", rpOuterLight, lfFlat, false, false, risNormal, clBtnShadow},
      {"standard outer dark", rpOuterDark, lfStandard, false, false, risNormal, clBtnHighlight},
      {"ultra-flat outer, focused", rpOuterDark, lfUltraFlat, true, false, risNormal, clHighlight},
      {"ultra-flat outer, hot", rpOuterLight, lfUltraFlat, false, false, risHot, clHighlight},
      {"ultra-flat outer, focused but disabled", rpOuterLight, lfUltraFlat, true, false, risDisabled, clBtnShadow},
      {"flat inner edge", rpInnerLight, lfFlat, false, false, risNormal, cl3DLight},
      {"standard inner light", rpInnerLight, lfStandard, false, false, risNormal, cl3DDkShadow},
      {"standard inner dark", rpInnerDark, lfStandard, false, false, risNormal, cl3DLight},
      {"ultra-flat inner takes the fill", rpInnerDark, lfUltraFlat, false, false, risNormal, clWindow},
      {"fill disabled", rpInside, lfStandard, false, false, risDisabled, clBtnFace},
      {"fill pressed", rpInside, lfFlat, false, false, risPressed, clBtnFace},
      {"fill normal", rpInside, lfFlat, false, false, risNormal, clWindow},
      {"ultra-flat fill pressed", rpInside, lfUltraFlat, false, false, risPressed, cxGetPressedBlendColor()},
      {"ultra-flat fill hot", rpInside, lfUltraFlat, false, false, risHot, cxGetHotBlendColor()},
      {"dot checked", rpDot, lfStandard, false, true, risNormal, clBtnText},
      {"dot checked, disabled", rpDot, lfStandard, false, true, risDisabled, clBtnShadow},
      {"dot unchecked takes the fill", rpDot, lfUltraFlat, false, false, risHot, cxGetHotBlendColor()},
      {"outside draws nothing", rpOutside, lfFlat, false, false, risNormal, clNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The constant false is the designing flag; the one case with it set follows the loop.
    EXPECT_EQ(L::PixelColor(c.code, c.kind, false, c.focused, c.checked, c.state), c.color);
  }
  // Designing lights the ultra-flat outline as focus does.
  EXPECT_EQ(L::PixelColor(rpOuterLight, lfUltraFlat, true, false, false, risNormal), clHighlight);
}

TEST(RadioImageList, SlotsAreBuiltOnUseAndForgottenOnColourChange) {
  // The slot is focused x 24 + look x 8 + checked x 4 + state. The last one is 24 + 2 x 8 + 4 + 3
  // = 47, and the standard look, checked and pressed, is 8 + 4 + 2 = 14.
  EXPECT_EQ(TcxRadioImageList::SlotOf(false, lfFlat, false, risDisabled), 0);
  EXPECT_EQ(TcxRadioImageList::SlotOf(true, lfUltraFlat, true, risHot), 47);
  EXPECT_EQ(TcxRadioImageList::SlotOf(false, lfStandard, true, risPressed), 14);
  TcxRadioImageList* images = cxRadioImageList();
  ASSERT_NE(images, nullptr);
  // The cache is shared by the whole program, so images built by an earlier test are dropped
  // before IsBuilt is asked.
  images->Reset();
  TSize size = images->ImageSize();
  ASSERT_GT(size.cx, 0);
  // Four pixels more each way leave a border of 2 around an image drawn at (2, 2). The bitmap
  // starts in the same yellow that Draw gets as its background, so the image's corner pixel must
  // still read yellow afterwards.
  auto target = MakeBitmap(size.cx + 4, size.cy + 4, clYellow, pf24bit);
  TcxCanvas canvas(target->Canvas());
  int slot = TcxRadioImageList::SlotOf(false, lfStandard, true, risNormal);
  EXPECT_FALSE(images->IsBuilt(slot));
  images->Draw(&canvas, 2, 2, false, clYellow, false, false, true, risNormal, lfStandard);
  EXPECT_TRUE(images->IsBuilt(slot));
  // The checked dot in the button text colour, the corners over the background.
  EXPECT_GT(CountPixels(*target, ColorToRGB(clBtnText)), 0);
  EXPECT_EQ(target->Canvas()->Pixels(2, 2), clYellow);
  ASSERT_NE(cxRadioColorChangeReceiver(), nullptr);
  // SendMessageW returns only after the receiver's window has handled the message, so the cache
  // can be checked at once without pumping messages.
  SendMessageW(cxRadioColorChangeReceiver()->Window(), CM_SYSCOLORCHANGE, 0, 0);
  EXPECT_FALSE(images->IsBuilt(slot));
}

} // namespace
