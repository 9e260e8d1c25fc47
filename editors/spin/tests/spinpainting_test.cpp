// The spin buttons: where each layout puts them, their arrows in the
// classic looks, and their themed parts.
#include "editors/spin/spinpainting.h"

#include <gtest/gtest.h>

#include <memory>

#include "editors/spin/spineditview.h"
#include "lookandfeel/canvas/cxcanvas.h"
#include "lookandfeel/painters/lookandfeel.h"
#include "lookandfeel/tests/faketheme.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"

using namespace tarnel::lookandfeel;
using namespace tarnel::editors;

namespace {

// Lays out spin editors and checks the outcome as numbers: button rectangles, pixel colours in a
// bitmap, or drawing calls recorded by a fake theme library. A test sets up properties and a
// style, Lay turns them into view data and a calculated view info, and the painting tests then
// paint that view info on the fixture's canvas. Laid holds both objects, with Info declared last
// so that it is destroyed before the Data that made it.
struct Laid {
  std::unique_ptr<TcxCustomEditViewData> Data;
  std::unique_ptr<TcxCustomEditViewInfo> Info;
  TcxSpinEditViewInfo* View() { return static_cast<TcxSpinEditViewInfo*>(Info.get()); }
  // The bounds of the button of a step.
  TRect Of(int step) {
    for (int i = 0; i < Info->ButtonCount(); ++i)
      if (Info->Button(i)->ButtonIndex == step) return Info->Button(i)->Bounds;
    return {};
  }
};

// The default bounds match the 120 by 21 bitmap of the painting fixture, so what is laid out here
// can be painted there without an offset.
Laid Lay(TcxSpinEditProperties& p, TcxEditStyle& style, const TRect& bounds = {0, 0, 120, 21}) {
  Laid laid;
  laid.Data.reset(p.CreateViewData(&style, false));
  laid.Info.reset(laid.Data->NewViewInfo());
  laid.Data->Calculate(nullptr, bounds, false, laid.Info.get(), {}, 0, {-1, -1});
  return laid;
}

TEST(SpinButtonsLayout, EachPositionPlacesItsButtons) {
  struct Case {
    const char* name;
    TcxSpinEditButtonsPosition position;
    bool fast;
  };
  const Case cases[] = {
      {"vertical", sbpVert, false},
      {"vertical with fast buttons", sbpVert, true},
      {"right", sbpHorzRight, false},
      {"right with fast buttons", sbpHorzRight, true},
      {"left and right", sbpHorzLeftRight, false},
      {"left and right with fast buttons", sbpHorzLeftRight, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TcxSpinEditProperties p(nullptr);
    p.SpinButtons()->SetPosition(c.position);
    p.SpinButtons()->SetShowFastButtons(c.fast);
    TcxEditStyle style(nullptr);
    style.SetButtonStyle(bts3D);
    Laid laid = Lay(p, style);
    TcxSpinEditViewInfo* vi = laid.View();
    ASSERT_EQ(vi->ButtonCount(), c.fast ? 4 : 2);
    TRect up = laid.Of(cxSpinUp), down = laid.Of(cxSpinDown);
    // Non-native spin buttons: S = 4 h - 3 with h the up arrow's height,
    // a fast button 3/2 of it.
    int s = 4 * vi->ArrowSize.cy - 3;
    // With a height of 0 the formula would give -3 and the width checks below would mean nothing.
    ASSERT_GT(vi->ArrowSize.cy, 0);
    if (c.position == sbpVert) {
      EXPECT_EQ(up.Left, down.Left);
      EXPECT_EQ(up.Right, down.Right);
      EXPECT_EQ(up.Bottom, down.Top);
      // An inner height of 17 would split into 8 and 9; an even one splits equally, so equality
      // must pass too.
      EXPECT_LE(up.Height(), down.Height());  // down takes the odd pixel
    } else {
      EXPECT_EQ(up.Width(), s);
      EXPECT_EQ(down.Width(), s);
      EXPECT_EQ(up.Height(), down.Height());
    }
    if (c.position == sbpHorzRight) { EXPECT_EQ(down.Right, up.Left); }
    if (c.position == sbpHorzLeftRight) {
      // Down on the left side, the text between.
      EXPECT_LT(down.Right, up.Left);
      EXPECT_TRUE(vi->Button(0)->LeftAlignment);
      EXPECT_GE(vi->ClientRect.Left, down.Right);
    }
    // In the left and right layout the down button stands before the text, so only up limits the
    // text on the right; a minimum that included down would ask for a text ending before it
    // starts.
    EXPECT_LE(vi->ClientRect.Right, std::min(up.Left, c.position == sbpHorzLeftRight ? up.Left : down.Left));
    if (c.fast) {
      TRect fastUp = laid.Of(cxSpinFastUp), fastDown = laid.Of(cxSpinFastDown);
      // Since s is odd, 3/2 of it has a half to round up: an arrow height of 3 gives s = 9 and a
      // fast width of (27 + 1) / 2 = 14.
      EXPECT_EQ(fastUp.Width(), (3 * s + 1) / 2);
      EXPECT_EQ(fastUp.Right, vi->Bounds.Right - 2);  // outermost, inside the border
      EXPECT_EQ(fastDown.Width(), (3 * s + 1) / 2);
      if (c.position == sbpHorzLeftRight)
        EXPECT_LT(fastDown.Right, down.Right);
      else
        EXPECT_LE(fastDown.Right, std::min(up.Left, down.Left));
    }
  }
}

class SpinPaintingTest : public ::testing::Test {
protected:
  void SetUp() override {
    Bitmap.SetSize(120, 21);
    Canvas = std::make_unique<TcxCanvas>(Bitmap.Canvas());
  }
  // Right and bottom are exclusive. ColorToRGB turns system colours such as clBtnText into the
  // value a pixel holds.
  int Count(const TRect& r, TColor color) {
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x)
        if (Bitmap.Canvas()->Pixels(x, y) == ColorToRGB(color)) ++n;
    return n;
  }
  TBitmap Bitmap;
  std::unique_ptr<TcxCanvas> Canvas;
};

TEST_F(SpinPaintingTest, ArrowsPointTheirWayAndFastOnesAreDouble) {
  TcxSpinEditProperties p(nullptr);
  p.SpinButtons()->SetPosition(sbpHorzRight);
  p.SpinButtons()->SetShowFastButtons(true);
  TcxEditStyle style(nullptr);
  style.SetButtonStyle(bts3D);
  Laid laid = Lay(p, style);
  laid.Info->Paint(Canvas.get());
  TRect up = laid.Of(cxSpinUp), fastUp = laid.Of(cxSpinFastUp), down = laid.Of(cxSpinDown);
  int single = Count(up, clBtnText);
  ASSERT_GT(single, 0);
  EXPECT_EQ(Count(down, clBtnText), single);
  EXPECT_EQ(Count(fastUp, clBtnText), 2 * single);
  // Up points right: its tip column holds one pixel, its base column more;
  // the tip lies right of the base.
  int tip = -1, base = -1;
  // Scanning from the left keeps the last one-pixel column as tip and the first wider one as base.
  // Columns of 5, 3 and 1 pixels at x = 50, 51 and 52 give base 50 and tip 52; an arrow pointing
  // left would give tip 50 and base 51 and fail.
  for (int x = up.Left; x < up.Right; ++x) {
    int n = Count({x, up.Top, x + 1, up.Bottom}, clBtnText);
    if (n == 1) tip = x;
    if (n > 1 && base < 0) base = x;
  }
  EXPECT_GT(tip, base);
  // Disabled: embossed.
  for (int i = 0; i < laid.Info->ButtonCount(); ++i) laid.Info->Button(i)->State = ebsDisabled;
  // Painted over the earlier picture without clearing it, so a count of 0 also shows that the old
  // arrows are covered.
  laid.Info->Paint(Canvas.get());
  EXPECT_EQ(Count(up, clBtnText), 0);
  EXPECT_EQ(Count(up, clBtnShadow) > 0, true);
}

TEST_F(SpinPaintingTest, HotFlatNeighboursShareOneLine) {
  TcxSpinEditProperties p(nullptr);
  TcxEditStyle style(nullptr);
  style.SetButtonStyle(btsHotFlat);
  Laid laid = Lay(p, style);
  laid.Info->Paint(Canvas.get());
  TRect up = laid.Of(cxSpinUp), down = laid.Of(cxSpinDown);
  int x = (up.Left + up.Right) / 2;
  // One shadow line between up and down: the up button's bottom.
  EXPECT_EQ(Bitmap.Canvas()->Pixels(x, up.Bottom - 1), ColorToRGB(clBtnShadow));
  // A shadow pixel here would mean that down draws a top line of its own, doubling the one above.
  EXPECT_NE(Bitmap.Canvas()->Pixels(x, down.Top), ColorToRGB(clBtnShadow));
  EXPECT_EQ(Bitmap.Canvas()->Pixels(x, down.Bottom - 1), ColorToRGB(clBtnShadow));
}

TEST_F(SpinPaintingTest, ThemedButtonsAreTheSpinThemesParts) {
  TFakeThemeLibrary themes;
  struct Case {
    const char* name;
    TcxSpinEditButtonsPosition position;
    int upPart, downPart;
    bool separator;
  };
  const Case cases[] = {
      {"vertical", sbpVert, 1, 2, true},
      {"right", sbpHorzRight, 3, 4, true},
      {"left and right", sbpHorzLeftRight, 3, 4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TcxSpinEditProperties p(nullptr);
    p.SpinButtons()->SetPosition(c.position);
    TcxEditStyle style(nullptr);
    style.LookAndFeel()->SetNativeStyle(true);
    Laid laid = Lay(p, style);
    EXPECT_EQ(laid.View()->HasSeparator, c.separator);
    // Drops calls recorded during layout, so that what follows counts painting alone.
    themes.Calls.clear();
    laid.Info->Paint(Canvas.get());
    std::vector<TThemeCall> spins;
    for (const TThemeCall& call : themes.CallsOf("DrawThemeBackground"))
      if (call.ClassName == L"Spin") spins.push_back(call);
    ASSERT_EQ(spins.size(), 2u);
    for (const TThemeCall& call : spins) {
      // Parts are matched by rectangle, so the order in which the two buttons are drawn does not
      // matter.
      bool isUp = call.Rect == laid.Of(cxSpinUp);
      EXPECT_EQ(call.Part, isUp ? c.upPart : c.downPart);
      EXPECT_EQ(call.State, 1);  // normal
    }
  }
}

} // namespace
