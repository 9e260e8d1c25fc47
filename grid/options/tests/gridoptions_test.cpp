// Option groups, background bitmaps and view styles.
#include <gtest/gtest.h>

#include <memory>

#include "grid/framework/tests/gridtesting.h"
#include "grid/options/gridoptions.h"
#include "grid/site/gridsite.h"
#include "lookandfeel/canvas/cxcanvas.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/font.h"
#include "platform/rtl/exceptions.h"

using namespace tarnel::lookandfeel;
using namespace tarnel::grid;

namespace {

// Checks option groups, background bitmaps and view styles through a real view on a recording grid
// control. The fixture builds a fresh root, grid and view for each test, and the root owns the
// grid. Tests of change propagation read the grid's log, where each entry names the request and
// the view, so they clear it just before the step under test.
class GridOptions : public ::testing::Test {
protected:
  void SetUp() override {
    Root = std::make_unique<TComponent>(nullptr);
    Grid = new TRecordingGridControl(Root.get());
    View = new TTestGridView(static_cast<TcxControl*>(Grid));
    // The name shows up in the log entries, as in "LayoutChange(V)".
    View->SetName("V");
    Grid->Log.clear();
  }
  std::unique_ptr<TComponent> Root;
  TRecordingGridControl* Grid = nullptr;
  TTestGridView* View = nullptr;
};

TEST_F(GridOptions, EveryGroupRegistersWithItsView) {
  // The style set is not an option group, so asking for it leaves the count at three.
  View->Styles();
  EXPECT_EQ(View->OptionsCount(), 3) << "background bitmaps, selection and view options";
  {
    // The inner scope ends the group's life before the last count, which shows that its destructor
    // unregisters it.
    TcxCustomGridOptionsSelection extra(View);
    EXPECT_EQ(View->OptionsCount(), 4);
  }
  EXPECT_EQ(View->OptionsCount(), 3);
}

TEST_F(GridOptions, AssigningAnUnrelatedObjectRaisesTheConversionError) {
  TcxCustomGridOptionsView other(View);
  EXPECT_NO_THROW(View->OptionsSelection()->Assign(&other)) << "any option group is accepted";
  // This is the plain root component, which fails each cast to an option group and so reaches
  // TPersistent::Assign.
  auto* level = Root.get();
  EXPECT_THROW(View->OptionsView()->Assign(level), EConvertError);
  EXPECT_THROW(View->BackgroundBitmaps()->Assign(level), EConvertError);
}

TEST_F(GridOptions, ScrollBarsLiveInTheSite) {
  View->OptionsView()->SetScrollBars(ssVertical);
  EXPECT_EQ(View->GetSite()->ScrollBars(), ssVertical);
  View->GetSite()->SetScrollBars(ssNone);
  EXPECT_EQ(View->OptionsView()->ScrollBars(), ssNone);
  // The copy has a site of its own, so ssNone can only arrive there through Assign.
  TTestGridView copy(static_cast<TcxControl*>(Grid));
  copy.OptionsView()->Assign(View->OptionsView());
  EXPECT_EQ(copy.GetSite()->ScrollBars(), ssNone);
}

TEST_F(GridOptions, HeldBitmapWinsOverTheBackgroundStyleAndClearingBringsTheStyleBack) {
  auto* style = new TcxStyle(Root.get());
  TBitmap styleBitmap;
  // The size matters: GetBitmap passes over a held bitmap that is empty.
  styleBitmap.SetSize(4, 4);
  style->SetBitmap(&styleBitmap);
  View->Styles()->SetBackground(style);
  TcxCustomGridBackgroundBitmaps* bitmaps = View->BackgroundBitmaps();
  EXPECT_EQ(bitmaps->GetBitmap(0), style->Bitmap()) << "an empty held bitmap shows the style's";
  EXPECT_EQ(bitmaps->GetBitmap(1), nullptr) << "index 1 has no style to fall back to";

  TBitmap own;
  own.SetSize(2, 2);
  Grid->Log.clear();
  // Assigning fires the held bitmap's OnChange, which calls Changed and so the view's
  // LayoutChanged.
  bitmaps->SetBackground(&own);
  EXPECT_EQ(bitmaps->GetBitmap(0), bitmaps->Background());
  EXPECT_FALSE(Grid->Log.empty()) << "a held bitmap's change asks for a layout change";
  EXPECT_EQ(Grid->Log.back(), "LayoutChange(V)");

  TBitmap empty;
  // The entry stays in the list but is now empty, so GetBitmap turns to style index 0 again.
  bitmaps->SetBackground(&empty);
  EXPECT_EQ(bitmaps->GetBitmap(0), style->Bitmap());
}

TEST_F(GridOptions, StyleChangesAskForASizeChange) {
  auto* style = new TcxStyle(Root.get());
  View->Styles()->SetBackground(style);
  // Assigning the style may log requests too; clearing here leaves only those caused by the colour
  // change.
  Grid->Log.clear();
  style->SetColor(clAqua);
  ASSERT_FALSE(Grid->Log.empty());
  EXPECT_EQ(Grid->Log.back(), "SizeChange(V)");
}

TEST_F(GridOptions, DefaultBackgroundParamsFollowThePainterAndTheGridFont) {
  TcxStyleDrawParams params;
  View->Styles()->GetStyleParams(TcxCustomGridViewStyles::vsBackground, nullptr, nullptr, params);
  EXPECT_EQ(params.Color, clWindow);
  EXPECT_EQ(params.Font, Grid->Font());

  // A view without a grid control takes the other branch of the font choice.
  TTestGridView loose(static_cast<TComponent*>(nullptr));
  loose.Styles()->GetStyleParams(TcxCustomGridViewStyles::vsBackground, nullptr, nullptr, params);
  EXPECT_EQ(params.Font, loose.Painter()->GetCanvas()->GetFont()) << "without a grid: the painter's canvas font";
}

TEST_F(GridOptions, AssigningStylesCopiesTheStyleReferences) {
  auto* style = new TcxStyle(Root.get());
  TTestGridView source(static_cast<TcxControl*>(Grid));
  source.Styles()->SetBackground(style);
  View->SetStyles(source.Styles());
  // Both sets point to the same style object; only the reference is copied.
  EXPECT_EQ(View->Styles()->Background(), style);
  EXPECT_NE(View->Styles(), source.Styles()) << "the view keeps its own style set";
}

} // namespace
