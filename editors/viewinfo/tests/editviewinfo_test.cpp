// View data and view infos: borders, the button layout, button states,
// hiding buttons, sizes, regions and the constant tables.
#include "editors/viewinfo/editviewinfo.h"

#include <gtest/gtest.h>

#include "editors/properties/tests/edittesting.h"
#include "lookandfeel/canvas/cxcanvas.h"
#include "platform/graphics/bitmap.h"
#include "platform/win32.h"

using namespace tarnel::lookandfeel;
using namespace tarnel::editors;

namespace {

// Properties with buttons and a standalone style, calculated without an
// editor over a 30 x 21 box unless a test says otherwise.
class ViewInfoTest : public ::testing::Test {
protected:
  // Builds every object anew, so one round of a table test can call it again for a clean start.
  // The look is fixed at ultra-flat, on which the border extent of 2 and the default button
  // borders in the expectations rest.
  void SetUp() override {
    Props = std::make_unique<TTestEditProperties>(nullptr);
    Style = std::make_unique<TcxEditStyle>(nullptr);
    Style->LookAndFeel()->SetKind(lfUltraFlat);
    ViewInfo = std::make_unique<TcxCustomEditViewInfo>();
  }
  // The collection in Props owns the returned button, and the order of the calls gives the button
  // indexes. Width 0 leaves the width to the button's picture.
  TcxEditButton* AddButton(int width, bool left = false) {
    TcxEditButton* b = Props->Buttons()->Add();
    b->SetWidth(width);
    b->SetLeftAlignment(left);
    return b;
  }
  // Runs one layout pass without a canvas or an editor. ViewInfo outlives the call, so what an
  // earlier pass left in it, such as a pressed button, is input to the next; the default point
  // lies outside the box.
  void Calculate(TRect bounds = {0, 0, 30, 21}, TPoint p = {-1, -1}, TShiftState shift = {}, int button = 0,
                 bool focused = false, bool enabled = true, bool designing = false) {
    // The view data takes its style in Prepare, so a new one is made for each pass to pick up
    // style changes made since the last. Focused, Enabled and IsDesigning must be set between this
    // and Calculate.
    ViewData.reset(Props->CreateViewData(Style.get(), false));
    ViewData->Focused = focused;
    ViewData->Enabled = enabled;
    ViewData->IsDesigning = designing;
    // A button code other than 0 also marks the pass as a mouse event.
    ViewData->Calculate(nullptr, bounds, button != 0, ViewInfo.get(), shift, button, p);
  }
  std::unique_ptr<TTestEditProperties> Props;
  std::unique_ptr<TcxEditStyle> Style;
  std::unique_ptr<TcxCustomEditViewInfo> ViewInfo;
  std::unique_ptr<TcxCustomEditViewData> ViewData;
};

TEST_F(ViewInfoTest, ButtonsFillTheRoomFromTheOutsideInward) {
  AddButton(17);
  AddButton(17);
  Calculate();
  ASSERT_EQ(ViewInfo->ButtonCount(), 2);
  // The last button of the collection takes the rightmost 17 pixels of
  // the room inside the 2-pixel border extent.
  EXPECT_EQ(ViewInfo->Button(1)->Bounds, (TRect{11, 2, 28, 19}));
  // ButtonIndex is the place in the collection, here the same as the visible index because no
  // button is hidden.
  EXPECT_EQ(ViewInfo->Button(1)->ButtonIndex, 1);
  // The first keeps its full width but only 9 pixels show.
  EXPECT_EQ(ViewInfo->Button(0)->Bounds, (TRect{-6, 2, 11, 19}));
  EXPECT_EQ(ViewInfo->Button(0)->VisibleBounds, (TRect{2, 2, 11, 19}));
  // The buttons want 34 pixels and the room from 2 to 28 has 26, so the content ends up with width
  // 0 and not a negative one.
  EXPECT_EQ(ViewInfo->ClientRect.Width(), 0);
  // Marks: the innermost right button is first, the outermost last.
  EXPECT_TRUE(ViewInfo->Button(0)->FirstMark);
  EXPECT_TRUE(ViewInfo->Button(1)->LastMark);
}

// In a box of 100 the room runs from 2 to 98: the left button takes 2 to 12, the right one 98 - 12
// = 86 to 98, and the content gets what lies between.
TEST_F(ViewInfoTest, LeftAndRightButtonsLeaveTheMiddleToTheContent) {
  AddButton(10, true);
  AddButton(12);
  // With this style the buttons keep exactly the widths they were given; the hot-flat case below
  // widens them by a pixel.
  Style->SetButtonStyle(bts3D);
  Calculate({0, 0, 100, 21});
  EXPECT_EQ(ViewInfo->Button(0)->Bounds, (TRect{2, 2, 12, 19}));
  EXPECT_EQ(ViewInfo->Button(1)->Bounds, (TRect{86, 2, 98, 19}));
  EXPECT_EQ(ViewInfo->ClientRect, (TRect{12, 2, 86, 19}));
  EXPECT_EQ(ViewInfo->Button(0)->Style, bts3D);
}

// Each button grows one pixel towards the content: the left one ends at 13 instead of 12, the
// right one starts at 85 instead of 86.
TEST_F(ViewInfoTest, HotFlatInnermostButtonsShareALineWithTheContent) {
  AddButton(10, true);
  AddButton(12);
  Style->SetButtonStyle(btsHotFlat);
  Calculate({0, 0, 100, 21});
  EXPECT_EQ(ViewInfo->Button(0)->Bounds, (TRect{2, 2, 13, 19}));
  EXPECT_EQ(ViewInfo->Button(1)->Bounds, (TRect{85, 2, 98, 19}));
  // Visible bounds grow only without a button on the other side.
  EXPECT_EQ(ViewInfo->Button(0)->VisibleBounds, (TRect{2, 2, 12, 19}));
}

// The room ends at 58, so a shown button of 15 starts at 43 and the content stops there; a hidden
// one gives its space back. The hot case puts the mouse at x = 10, over the content, because the
// whole editor counts as hot and not just the button.
TEST_F(ViewInfoTest, ButtonsHiddenUntilSelected) {
  AddButton(15);
  Style->SetButtonTransparency(ebtHideUnselected);
  struct Case {
    const char* name;
    bool focused;
    TPoint mouse;
    int buttons;
  };
  const Case cases[] = {
      {"neither focused nor hot", false, {-1, -1}, 0},
      {"hot", false, {10, 10}, 1},
      {"focused", true, {-1, -1}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Calculate({0, 0, 60, 21}, c.mouse, {}, 0, c.focused);
    EXPECT_EQ(ViewInfo->ButtonCount(), c.buttons);
    EXPECT_EQ(ViewInfo->ClientRect.Right, c.buttons ? 43 : 58);  // the content grows without them
  }
}

TEST_F(ViewInfoTest, ButtonStatesUnderTheMouse) {
  AddButton(15);
  struct Case {
    const char* name;
    TPoint mouse;
    TShiftState shift;
    int button;
    bool enabled;
    bool designing;
    TcxEditButtonState state;
  };
  // The button covers x from 43 to 58, so 50 is over it and 10 is over the content.
  const TPoint over{50, 10}, away{10, 10};
  const Case cases[] = {
      {"mouse away", away, {}, 0, true, false, ebsNormal},
      {"mouse over", over, {}, 0, true, false, ebsSelected},
      {"left press", over, {ssLeft}, 1, true, false, ebsPressed},
      {"left double click", over, {ssLeft, ssDouble}, 1, true, false, ebsPressed},
      {"right press", over, {ssRight}, 2, true, false, ebsNormal},
      {"disabled editor", over, {}, 0, false, false, ebsDisabled},
      {"designing", over, {}, 0, true, true, ebsNormal},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh start per case: buttons would otherwise pile up in the collection, and a press kept
    // in ViewInfo could reach the next case.
    SetUp();
    AddButton(15);
    Calculate({0, 0, 60, 21}, c.mouse, c.shift, c.button, false, c.enabled, c.designing);
    ASSERT_EQ(ViewInfo->ButtonCount(), 1);
    EXPECT_EQ(ViewInfo->Button(0)->State, c.state);
    EXPECT_EQ(ViewInfo->HasHotButton(), c.state == ebsSelected);
    // PressedButton is an index with -1 for none, and the only button has index 0.
    EXPECT_EQ(ViewInfo->PressedButton, c.state == ebsPressed ? 0 : -1);
  }
  // A pressed button stays pressed while the left button is held.
  Calculate({0, 0, 60, 21}, over, {ssLeft}, 1);
  // No button caused this pass, but ssLeft says the left one is still held. The press is
  // remembered by ViewInfo, since the view data is new.
  Calculate({0, 0, 60, 21}, over, {ssLeft}, 0);
  EXPECT_EQ(ViewInfo->Button(0)->State, ebsPressed);
}

// The borders and the button need 2 + 17 + 2 = 21 pixels, yet a requested width of 10 is returned
// as it is. With -1 there is no limit, and the empty value adds nothing to the 21.
TEST_F(ViewInfoTest, EditSizeKeepsARequestedWidthTooSmallForBordersAndButtons) {
  AddButton(17);
  ViewData.reset(Props->CreateViewData(Style.get(), false));
  TcxEditSizeProperties size;
  size.Width = 10;
  EXPECT_EQ(ViewData->GetEditSize(nullptr, Variant(), size).cx, 10);
  size.Width = -1;
  EXPECT_EQ(ViewData->GetEditSize(nullptr, Variant(), size).cx, 2 + 17 + 2);
}

TEST_F(ViewInfoTest, ATallGlyphButtonSetsTheMinimumHeightOfAnAutoSizingEditor) {
  // Width 0 makes the picture decide: 16 pixels plus the button border of 2, or 22 with the border
  // extents.
  TcxEditButton* b = AddButton(0);
  b->SetKind(bkGlyph);
  b->Glyph()->SetSize(16, 40);
  ViewData.reset(Props->CreateViewData(Style.get(), false));
  TcxEditSizeProperties size;
  EXPECT_EQ(ViewData->GetEditSize(nullptr, Variant(), size).cy, 4);  // not auto-sizing
  // No editor is attached to set this flag, so the test sets it on the view data itself.
  ViewData->AutoSizing = true;
  // Border extent 2 + 2, the glyph, and the ultra-flat button border height.
  EXPECT_EQ(ViewData->GetEditSize(nullptr, Variant(), size).cy, 2 + 40 + 2 + 2);
  EXPECT_EQ(ViewData->GetEditSize(nullptr, Variant(), size).cx, 2 + 16 + cxEditButtonBorderWidth(btsUltraFlat) + 2);
}

TEST_F(ViewInfoTest, OnlyChangedButtonsAreInTheUpdateRegion) {
  AddButton(15);
  AddButton(15, true);
  Style->SetHotTrack(false);  // the frame keeps its colour under the mouse
  Calculate({0, 0, 80, 21}, {40, 10});  // over the content: the editor is hot already
  TcxCustomEditViewInfo old;
  // A copy is needed because the next pass writes into the same ViewInfo; without it both states
  // compared would be one object.
  old.Assign(ViewInfo.get());
  // The right button, added first and so number 0, covers x from 63 to 78. The left one looks the
  // same in both passes and must stay out of the region.
  Calculate({0, 0, 80, 21}, {70, 10});  // the right button becomes hot
  std::unique_ptr<TcxRegion> region(ViewInfo->CreateRegion(&old));
  RECT box;
  ASSERT_NE(GetRgnBox(region->Handle(), &box), NULLREGION);
  EXPECT_EQ((TRect{box.left, box.top, box.right, box.bottom}), ViewInfo->Button(0)->Bounds);
  // A different border makes it the whole editor.
  old.BorderStyle = cbs3D;
  // The caller owns the region, so the reset frees the first one as it takes the second.
  region.reset(ViewInfo->CreateRegion(&old));
  GetRgnBox(region->Handle(), &box);
  EXPECT_EQ((TRect{box.left, box.top, box.right, box.bottom}), ViewInfo->Bounds);
}

TEST(EditViewTables, BorderStylesWidthsAndPopupBorders) {
  struct Row {
    TcxEditBorderStyle style;
    TcxContainerBorderStyle inactive, active;
  };
  // Hot-track states 0 and 1 give the same border; only 2, active, changes it. The ultra-flat edit
  // border becomes a single container border in every state.
  const Row rows[] = {{ebsNone, cbsNone, cbsFlat},   {ebsSingle, cbsSingle, cbsThick}, {ebsThick, cbsThick, cbsThick},
                      {ebsFlat, cbsFlat, cbs3D},     {ebs3D, cbs3D, cbs3D},            {ebsUltraFlat, cbsSingle, cbsSingle}};
  for (const Row& r : rows) {
    SCOPED_TRACE(static_cast<int>(r.style));
    EXPECT_EQ(cxEditBorderStyleForState(r.style, 0), r.inactive);
    EXPECT_EQ(cxEditBorderStyleForState(r.style, 1), r.inactive);
    EXPECT_EQ(cxEditBorderStyleForState(r.style, 2), r.active);
  }
  const int widths[] = {0, 1, 2, 2, 2, 1};
  // The arrays are indexed by the enum values, so a style added within the range needs its entry
  // at the same place.
  for (int s = cbsNone; s <= cbsUltraFlat; ++s)
    EXPECT_EQ(cxGetEditBorderWidth(static_cast<TcxContainerBorderStyle>(s)), widths[s]) << s;
  const int buttonWidths[] = {2, 4, 3, 3, 2, 2}, buttonHeights[] = {0, 4, 2, 2, 2, 2};
  for (int s = btsDefault; s <= btsUltraFlat; ++s) {
    EXPECT_EQ(cxEditButtonBorderWidth(static_cast<TcxEditButtonStyle>(s)), buttonWidths[s]) << s;
    EXPECT_EQ(cxEditButtonBorderHeight(static_cast<TcxEditButtonStyle>(s)), buttonHeights[s]) << s;
  }
}

// A standalone editor takes its popup border from its own border, with none turning into flat; an
// editor in place ignores its border, single in all three cases, and goes by the look.
TEST_F(ViewInfoTest, DefaultPopupBorderFollowsTheBorderOrTheLook) {
  struct Case {
    const char* name;
    bool inplace;
    TcxLookAndFeelKind kind;
    TcxEditBorderStyle border;
    TcxEditPopupBorderStyle expected;
  };
  const Case cases[] = {
      {"standalone single", false, lfStandard, ebsSingle, epbsSingle},
      {"standalone none", false, lfStandard, ebsNone, epbsFlat},
      {"standalone flat", false, lfStandard, ebsFlat, epbsFlat},
      {"in place, flat look", true, lfFlat, ebsSingle, epbsFlat},
      {"in place, standard look", true, lfStandard, ebsSingle, epbsFrame3D},
      {"in place, ultra-flat look", true, lfUltraFlat, ebsSingle, epbsSingle},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Style->LookAndFeel()->SetKind(c.kind);
    Style->SetHotTrack(false);
    Style->SetEditBorderStyle(c.border);
    ViewData.reset(Props->CreateViewData(Style.get(), c.inplace));
    ViewData->Calculate(nullptr, {0, 0, 60, 21}, false, ViewInfo.get(), {}, 0, {-1, -1});
    EXPECT_EQ(ViewInfo->PopupBorderStyle, c.expected);
  }
  // The last case leaves a single border and an ultra-flat look behind, neither of which leads to
  // a 3D frame, so the result can only come from this explicit setting.
  Style->SetPopupBorderStyle(epbsFrame3D);
  ViewData.reset(Props->CreateViewData(Style.get(), false));
  ViewData->Calculate(nullptr, {0, 0, 60, 21}, false, ViewInfo.get(), {}, 0, {-1, -1});
  EXPECT_EQ(ViewInfo->PopupBorderStyle, epbsFrame3D);
}

} // namespace
