// The filter bar: when it shows, its text, height and button layout, the
// buttons' hit tests and clicks, and its painting.
#include "grid/filterbar/tests/filterfixture.h"

#include <functional>

#include "grid/filterbar/filterhittest.h"
#include "grid/tablelayout/tableviewinfo.h"
#include "lookandfeel/painters/painters.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/win32.h"

using namespace tarnel::lookandfeel;
using namespace tarnel::grid;

namespace {

using FilterBar = FilterViewTest;

// Runs each visibility rule with and without a condition. The close and activate buttons need a
// condition, while the customize button depends on the dialog option: with fvAlways and an empty
// filter it is the only one shown.
TEST_F(FilterBar, VisibilityTextAndButtonsFollowTheFilter) {
  struct Case {
    const char* name;
    TcxGridTableFilterVisible visible;
    bool customizeDialog;
    bool withCondition;
    bool shown;
    bool textIsEmptyFilter;
    bool closeAndActivate;
    bool customize;
  } cases[] = {
      {"non-empty rule, empty filter", fvNonEmpty, true, false, false, false, false, false},
      {"non-empty rule with a condition", fvNonEmpty, true, true, true, false, true, true},
      {"always, empty filter", fvAlways, true, false, true, true, false, true},
      {"always, no customize dialog", fvAlways, false, false, true, true, false, false},
      {"never, with a condition", fvNever, true, true, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows share one view, so a condition left from the row before would spoil the cases that
    // expect an empty filter.
    Filter().Clear();
    View->Filtering()->SetVisible(c.visible);
    View->Filtering()->SetCustomizeDialog(c.customizeDialog);
    if (c.withCondition) AddCondition(Name, fokEqual, Variant(std::string("Ann")), "Ann");
    TcxGridFilterViewInfo* bar = LayOutFilterBar();
    // A hidden bar comes back as null, and the rest of the row is then skipped.
    ASSERT_EQ(bar != nullptr, c.shown);
    if (!bar) continue;
    if (c.textIsEmptyFilter)
      EXPECT_EQ(bar->Text, "<Filter is Empty>");
    else
      EXPECT_EQ(bar->Text, Filter().FilterCaption());
    TcxGridFilterButtonsViewInfo* buttons = bar->ButtonsViewInfo();
    // Hidden buttons are counted too, so the indices stay fixed: 0 close, 1 activate, 2 customize.
    ASSERT_EQ(buttons->Count(), 3);
    EXPECT_EQ(buttons->Items(0)->GetVisible(), c.closeAndActivate);
    EXPECT_EQ(buttons->Items(1)->GetVisible(), c.closeAndActivate);
    EXPECT_EQ(buttons->Items(2)->GetVisible(), c.customize);
  }
}

// Checks that the bar shows display texts and not raw values, joins conditions with "and", and
// leaves a quote as it is.
TEST_F(FilterBar, ShowsTheFilterAsText) {
  struct Case {
    const char* name;
    std::function<void()> build;
    const char* text;
  } cases[] = {
      {"one value", [this] { AddCondition(Name, fokEqual, Variant(std::string("Ann")), "Ann"); },
       "(Name = Ann)"},
      {"blanks of one column and a value of another",
       [this] {
         // The value is null, so the word shown can only come from the display text passed with
         // it.
         AddCondition(Name, fokEqual, Null(), "blank");
         AddCondition(City, fokNotEqual, Variant(std::string("Kyiv")), "Kyiv");
       },
       "(Name = blank) and (City <> Kyiv)"},
      {"the column's display text",
       [this] {
         // The handler replaces the text "Kyiv" given with the condition. It stays set on City for
         // the rows after this one, which therefore use Name only.
         City->OnGetFilterDisplayText = [](TcxCustomGridTableItem*, const Variant&, std::string& text) {
           text = "Київ";
         };
         AddCondition(City, fokEqual, Variant(std::string("Kyiv")), "Kyiv");
       },
       "(City = Київ)"},
      {"a quote inside a value", [this] { AddCondition(Name, fokEqual, Variant(std::string("O'Neil")), "O'Neil"); },
       "(Name = O'Neil)"},
  };
  // Keeps the bar in the layout whatever each row does to the filter.
  View->Filtering()->SetVisible(fvAlways);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Filter().Clear();
    c.build();
    TcxGridFilterViewInfo* bar = LayOutFilterBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->Text, c.text);
  }
}

// Checks the layout arithmetic in a view 400 wide and 200 high, using glyph sizes and borders
// asked from the current look so that it holds for any look.
TEST_F(FilterBar, LaysButtonsOutFromBothEndsAndCutsTheTextArea) {
  AddCondition(Name, fokEqual, Variant(std::string("Ann")), "Ann");
  TcxGridFilterViewInfo* bar = LayOutFilterBar();
  ASSERT_NE(bar, nullptr);
  TcxCustomLookAndFeelPainterClass painter = View->GetLookAndFeelPainter();
  TSize closeSize = painter->GetFilterCloseGlyphSize();
  TSize activateSize = painter->GetFilterActivateGlyphSize();
  TcxGridFilterButtonsViewInfo* buttons = bar->ButtonsViewInfo();
  TcxCustomGridFilterButtonViewInfo* close = buttons->Items(0);
  TcxCustomGridFilterButtonViewInfo* activate = buttons->Items(1);
  TcxCustomGridFilterButtonViewInfo* customize = buttons->Items(2);

  int textHeight = ViewInfo()->GetFontHeight(bar->Params.Font);
  int customizeHeight = customize->Bounds.Height();
  // The taller need wins, text plus 10 or tallest button plus 8. A text of 13 asks for 23 and a
  // button of 25 asks for 33, so the bar is 33 high and starts at 167.
  EXPECT_EQ(bar->Height(), std::max(textHeight + 10, std::max({closeSize.cy, activateSize.cy, customizeHeight}) + 8));
  EXPECT_EQ(bar->Bounds, Rect(0, 200 - bar->Height(), 400, 200));

  // MulDiv rounds to nearest where plain division would truncate: for a bar from 167 to 200 and a
  // height of 16, 351 / 2 gives 176, not 175.
  auto centredTop = [&](int height) { return ::MulDiv(bar->Bounds.Top + bar->Bounds.Bottom - height, 1, 2); };
  EXPECT_EQ(close->Bounds, Bounds(4, centredTop(closeSize.cy), closeSize.cx, closeSize.cy));
  // With a close glyph 16 wide, the activate button starts at 4 + 16 + 4 = 24.
  EXPECT_EQ(activate->Bounds, Bounds(4 + closeSize.cx + 4, centredTop(activateSize.cy), activateSize.cx,
                                     activateSize.cy));
  // The view is 400 wide and the last button keeps a gap of 4 from its right edge.
  EXPECT_EQ(customize->Bounds.Right, 396);
  EXPECT_EQ(customize->Bounds.Top, centredTop(customizeHeight));
  int border = painter->GetButtonBorderWidth(cxbsNormal);
  int indent = painter->GetButtonTextIndent();
  EXPECT_EQ(customize->Bounds.Width(), 2 * border + customize->MeasureTextWidth() + 4 + 2 * indent);
  EXPECT_EQ(customizeHeight, 2 * border + textHeight + 4 + 2 * indent);
  EXPECT_EQ(customize->Text, "Customize...");

  TRect cell;
  // The qualified call bypasses the bar's override and gives the text area before the buttons are
  // cut out of it, as the base for the two checks below.
  bar->TcxCustomGridPartViewInfo::GetTextAreaBounds(cell);
  TRect text;
  bar->GetTextAreaBounds(text);
  // With both glyphs 16 wide the text moves right by 20 + 20 + 4 + 3 = 47. A customize button 80
  // wide takes 80 + 4 + 4 + 3 = 91 from the other end.
  EXPECT_EQ(text.Left, cell.Left + (closeSize.cx + 4) + (activateSize.cx + 4) + 4 + 3);
  EXPECT_EQ(text.Right, cell.Right - (customize->Bounds.Width() + 4 + 4) - 3);

  // Moving the bar moves its buttons along.
  bar->Offset(0, -10);
  // The lambda reads the bar's bounds when called, so the expected top has moved up by 10 as well.
  EXPECT_EQ(close->Bounds.Top, centredTop(closeSize.cy));
}

// A button's centre is also inside the bar, so the codes show that the buttons are asked before
// the bar itself.
TEST_F(FilterBar, HitTestsNameTheButtonsFirst) {
  AddCondition(Name, fokEqual, Variant(std::string("Ann")), "Ann");
  TcxGridFilterViewInfo* bar = LayOutFilterBar();
  ASSERT_NE(bar, nullptr);
  TcxGridFilterButtonsViewInfo* buttons = bar->ButtonsViewInfo();
  struct Case {
    const char* name;
    TPoint point;
    int code;
  } cases[] = {
      {"close", Centre(buttons->Items(0)->Bounds), 211},
      {"activate", Centre(buttons->Items(1)->Bounds), 210},
      {"customize", Centre(buttons->Items(2)->Bounds), 212},
      {"the bar's text", Centre(bar->Bounds), 209},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TcxCustomGridHitTest* hitTest = bar->GetHitTest(c.point);
    ASSERT_NE(hitTest, nullptr);
    EXPECT_EQ(hitTest->HitTestCode(), c.code);
    EXPECT_EQ(static_cast<TcxCustomGridViewHitTest*>(hitTest)->GridView, View);
  }
  // This point is above the bar, which must then report no hit at all.
  EXPECT_EQ(bar->GetHitTest(TPoint{10, 10}), nullptr);
}

// Drives each button by hand through press, optional move away and release, checking state and
// mouse capture at each step and the filter at the end.
TEST_F(FilterBar, ButtonsActOnAPressAndReleaseOverThemselves) {
  int dialogRuns = 0;
  // A marker that is never dereferenced: it differs from null, so the later check can tell that a
  // dialog really ran with no item.
  TObject* dialogItem = reinterpret_cast<TObject*>(1);
  cxGridFilterDialogs().ExecuteFilterControlDialog = [&](IcxFilterableComponent*, TcxLookAndFeel*, TColor,
                                                         const std::string&, TNotifyEvent, std::function<void()>) {
    ++dialogRuns;
    dialogItem = nullptr;
    return false;
  };
  cxGridFilterDialogs().ExecuteFilterDialog = [&](TcxFilterCriteria*, TObject* item, TcxCustomEditProperties*,
                                                  TcxLookAndFeel*, TcxValueTypeClass, const std::string&) {
    ++dialogRuns;
    dialogItem = item;
    return false;
  };
  struct Case {
    const char* name;
    int button;
    bool releaseOutside;
    bool conditionsLeft;
    bool activeAfter;
    int dialogRuns;
  } cases[] = {
      {"close clears the filter", 0, false, false, true, 0},
      {"activate turns the filter off", 1, false, true, false, 0},
      {"customize opens the filter builder", 2, false, true, true, 1},
      {"a release elsewhere does nothing", 0, true, true, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Filter().Clear();
    AddCondition(Name, fokEqual, Variant(std::string("Ann")), "Ann");
    // The activate row switches the filter off, so each row has to switch it on again.
    Filter().SetActive(true);
    dialogRuns = 0;
    TcxGridFilterViewInfo* bar = LayOutFilterBar();
    ASSERT_NE(bar, nullptr);
    TcxCustomGridFilterButtonViewInfo* button = bar->ButtonsViewInfo()->Items(c.button);
    TcxCustomGridHitTest* hitTest = bar->GetHitTest(Centre(button->Bounds));
    // Makes sure the press below goes to the button meant by the row and not to a neighbour.
    ASSERT_EQ(hitTest->ViewInfo, button);
    button->MouseDown(hitTest, mbLeft, TShiftState{});
    EXPECT_EQ(button->State(), gcsPressed);
    EXPECT_TRUE(button->HasMouseCapture());
    // While the button holds the capture, moving off it turns pressed into hot, and the release
    // then carries the bar's hit test, so no click follows.
    if (c.releaseOutside) {
      hitTest = bar->GetHitTest(Centre(bar->Bounds));
      button->MouseMove(hitTest, TShiftState{});
      EXPECT_EQ(button->State(), gcsHot);
    }
    button->MouseUp(hitTest, mbLeft, TShiftState{});
    EXPECT_EQ(button->State(), gcsNormal);
    EXPECT_FALSE(button->HasMouseCapture());
    EXPECT_EQ(!Filter().IsEmpty(), c.conditionsLeft);
    EXPECT_EQ(Filter().Active(), c.activeAfter);
    EXPECT_EQ(dialogRuns, c.dialogRuns);
    // Null means the builder was opened for the whole filter rather than for one column.
    if (c.dialogRuns) { EXPECT_EQ(dialogItem, nullptr); }
  }
}

TEST_F(FilterBar, PaintsItsBackgroundTextAndButtons) {
  AddCondition(Name, fokEqual, Variant(std::string("Ann")), "Ann");
  Filter().SetActive(true);
  TcxGridFilterViewInfo* bar = LayOutFilterBar();
  ASSERT_NE(bar, nullptr);
  // Declared before the canvas that wraps its drawing surface, so the canvas is destroyed first.
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetSize(400, 200);
  auto canvas = std::make_unique<TcxCanvas>(bitmap->Canvas());
  // A colour the bar is not expected to use, so that pixels left alone by the painting can be
  // recognised.
  canvas->GetBrush()->SetColor(clFuchsia);
  canvas->FillRect(Rect(0, 0, 400, 200));
  bar->Paint(canvas.get());
  // Params may hold a system colour, while Pixels returns plain RGB, so it is converted before
  // comparing.
  TColor background = ColorToRGB(bar->Params.Color);
  TRect text;
  bar->GetTextAreaBounds(text);
  // Past the text's end the strip shows its own colour; above it nothing
  // was touched.
  EXPECT_EQ(bitmap->Canvas()->Pixels(text.Right - 2, bar->Bounds.Top + 2), background);
  EXPECT_EQ(bitmap->Canvas()->Pixels(200, bar->Bounds.Top - 1), ColorToRGB(clFuchsia));
  // Each button drew something of its own over the strip.
  TcxGridFilterButtonsViewInfo* buttons = bar->ButtonsViewInfo();
  for (int i = 0; i < buttons->Count(); ++i) {
    SCOPED_TRACE(i);
    TRect r = buttons->Items(i)->Bounds;
    // One pixel that differs from the strip's colour is enough, and both loops stop there.
    bool drawn = false;
    for (int y = r.Top; y < r.Bottom && !drawn; ++y)
      for (int x = r.Left; x < r.Right && !drawn; ++x) drawn = bitmap->Canvas()->Pixels(x, y) != background;
    EXPECT_TRUE(drawn);
  }
  // The filter text itself is drawn inside the text area.
  bool textDrawn = false;
  // The search covers the first 40 pixels of the text area. The buttons lie outside that area, so
  // they cannot supply the pixel found.
  for (int y = text.Top; y < text.Bottom && !textDrawn; ++y)
    for (int x = text.Left; x < text.Left + 40 && !textDrawn; ++x)
      textDrawn = bitmap->Canvas()->Pixels(x, y) != background;
  EXPECT_TRUE(textDrawn);
}

// Uses the view's own layout and hit testing in place of the fixture's bar layout, to show that
// the view places the bar and passes points on to it.
TEST_F(FilterBar, TheViewLaysItOutAtTheBottomAndPaintsIt) {
  View->Filtering()->SetVisible(fvAlways);
  auto* info = static_cast<TcxGridTableViewInfo*>(ViewInfo());
  PumpMessages();
  info->Recalculate();
  // Fetched after the recalculation, so the checks see the bar of the new layout.
  auto* bar = dynamic_cast<TcxGridFilterViewInfo*>(info->FilterViewInfo());
  ASSERT_NE(bar, nullptr);
  // The bar spans the whole view at its very bottom, under the rows.
  EXPECT_EQ(bar->Bounds.Left, info->Bounds.Left);
  EXPECT_EQ(bar->Bounds.Right, info->Bounds.Right);
  EXPECT_EQ(bar->Bounds.Bottom, info->Bounds.Bottom);
  EXPECT_EQ(bar->Bounds.Height(), bar->CalculateHeight());
  EXPECT_EQ(bar->Text, "<Filter is Empty>");
  // Asked of the whole view's info, so 212 proves that the point reaches the button through the
  // view.
  TcxCustomGridHitTest* hitTest = info->GetHitTest(Centre(bar->ButtonsViewInfo()->Items(2)->Bounds));
  ASSERT_NE(hitTest, nullptr);
  EXPECT_EQ(hitTest->HitTestCode(), 212);

  // Hidden by the rule, it takes no room.
  View->Filtering()->SetVisible(fvNever);
  PumpMessages();
  info->Recalculate();
  // The view still has a bar object when the rule hides it, so its height is checked here and not
  // a null pointer.
  EXPECT_EQ(info->FilterViewInfo()->Height(), 0);
}

}  // namespace
