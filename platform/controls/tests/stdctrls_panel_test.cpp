// Panels and bevels: aligned children inside the border band and bevels,
// the bevel colours, the caption, and bad settings refused.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/controls/bevel.h"
#include "platform/controls/panel.h"
#include "platform/graphics/font.h"
#include "platform/rtl/exceptions.h"
#include "platform/testing/uitesting.h"

namespace {

// Each test starts from a shown form holding a 200 by 100 panel at (10, 10), with a yellow panel
// filling it. Tests change the outer panel, then read either the inner panel's bounds or the
// pixels of the rendered form.
class PanelTest : public ::testing::Test {
public:
  void SetUp() override {
    Form = MakeForm<TForm>();
    Form->SetBounds(20, 20, 300, 200);
    Panel = new TPanel(Form.get());
    Panel->SetBounds(10, 10, 200, 100);
    Panel->SetParent(Form.get());
    Inner = new TPanel(Form.get());
    Inner->SetAlign(alClient);
    Inner->SetBevelOuter(bvNone);
    Inner->SetColor(clYellow);
    Inner->SetParent(Panel);
    Form->Show();
    PumpMessages();
  }
  // Owner of both panels, so the raw pointers below are good only while it lives.
  TFormPtr<TForm> Form;
  TPanel* Panel = nullptr;
  TPanel* Inner = nullptr;
};

} // namespace

TEST_F(PanelTest, AlignedChildrenFillTheAreaInsideBordersAndBevels) {
  struct TCase {
    const char* name;
    std::function<void(TPanel*)> Set;
    int Inset;
  };
  // The cases run in order on one panel and build on each other: the last keeps both bevels two
  // wide, so its inset is 2 + 2 + 3 = 7.
  const TCase cases[] = {
      {"raised outer bevel", [](TPanel* p) {}, 1},
      {"no bevels", [](TPanel* p) { p->SetBevelOuter(bvNone); }, 0},
      {"both bevels two wide", [](TPanel* p) {
         p->SetBevelOuter(bvRaised);
         p->SetBevelInner(bvLowered);
         p->SetBevelWidth(2);
       }, 4},
      {"and a border band", [](TPanel* p) { p->SetBorderWidth(3); }, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.Set(Panel);
    // Bounds are relative to the outer panel: an inset of 7 gives (7, 7, 193, 93).
    EXPECT_EQ(Inner->BoundsRect(), Rect(c.Inset, c.Inset, 200 - c.Inset, 100 - c.Inset));
  }
}

TEST_F(PanelTest, PaintsBevelsBandAndFace) {
  Panel->SetBevelOuter(bvRaised);
  Panel->SetBevelInner(bvLowered);
  Panel->SetBorderWidth(2);
  Panel->SetColor(clAqua);
  // Hidden, or its yellow would cover the face checked below.
  Inner->SetVisible(false);
  auto picture = RenderControl(Form.get());
  // Outer ring: highlight at the top-left, shadow at the bottom-right; then
  // the band in the face colour; then the lowered ring.
  EXPECT_TRUE(AreaHasColor(*picture, Rect(10, 10, 209, 11), clBtnHighlight));
  // The panel covers x 10 to 209 and y 10 to 109. The bottom-left corner belongs to the shadow,
  // the top-right one to neither check, so the row above stops at 209.
  EXPECT_TRUE(AreaHasColor(*picture, Rect(10, 109, 210, 110), clBtnShadow));
  EXPECT_TRUE(AreaHasColor(*picture, Rect(11, 11, 208, 13), clAqua));
  EXPECT_TRUE(AreaHasColor(*picture, Rect(13, 13, 206, 14), clBtnShadow));
  // The lowered ring's right edge: 210 less 1 for the outer ring, 2 for the band and 1 for itself.
  EXPECT_EQ(picture->Canvas()->Pixels(206, 13), ColorToRGB(clBtnHighlight));
  EXPECT_TRUE(AreaHasColor(*picture, Rect(14, 14, 206, 106), clAqua));
  EXPECT_THROW(Panel->SetBevelWidth(0), EInvalidOperation);
  EXPECT_THROW(Panel->SetBorderWidth(-1), EInvalidOperation);
  EXPECT_THROW(Panel->SetBorderStyle(bsDialog), EInvalidOperation);
}

TEST_F(PanelTest, CaptionIsAlignedAndBevelsDrawTheirShapes) {
  Inner->SetVisible(false);
  Panel->SetCaption("Панель");
  Panel->Font()->SetColor(clRed);
  // Takes x offsets within the panel and renders afresh on each call, so a changed alignment
  // shows.
  auto redIn = [&](int left, int right) {
    auto picture = RenderControl(Form.get());
    return CountColor(*picture, Rect(10 + left, 10, 10 + right, 110), clRed);
  };
  EXPECT_GT(redIn(70, 130), 0);
  EXPECT_EQ(redIn(0, 60), 0);
  Panel->SetAlignment(taLeftJustify);
  EXPECT_GT(redIn(0, 60), 0);
  EXPECT_EQ(redIn(140, 200), 0);

  auto* bevel = new TBevel(Form.get());
  // Starts right of the panel, which ends at x 210, so their pixels don't mix.
  bevel->SetBounds(220, 10, 50, 40);
  bevel->SetShape(bsTopLine);
  bevel->SetParent(Form.get());
  auto picture = RenderControl(Form.get());
  EXPECT_TRUE(AreaHasColor(*picture, Rect(220, 10, 270, 11), clBtnShadow));
  EXPECT_TRUE(AreaHasColor(*picture, Rect(220, 11, 270, 12), clBtnHighlight));
  EXPECT_EQ(CountColor(*picture, Rect(220, 12, 270, 50), clBtnShadow), 0);
}
