// The Office11 and themed item-control painters: Office11 gradients,
// frames, separators, marks and floating frames at pixels on memory bitmaps
// with a scheme of known colours; the themed painter's parts, states and
// metrics against the recording visual-styles library; the manager's choice
// of both painters.
#include <gtest/gtest.h>

#include <set>

#include "bars/toolbars/bar.h"
#include "bars/toolbars/barcontrol.h"
#include "bars/items/baritem.h"
#include "bars/itemlinks/baritemlinks.h"
#include "bars/manager/barmanager.h"
#include "bars/popups/barpopupmenu.h"
#include "bars/popups/barsubmenu.h"
#include "bars/toolbars/dockcontrol.h"
#include "bars/painters/itemcontrolpainteroffice11.h"
#include "bars/painters/itemcontrolpainterxp.h"
#include "bars/statusbar/statusbaroffice11.h"
#include "lookandfeel/tests/faketheme.h"
#include "lookandfeel/painters/thememanager.h"
#include "platform/controls/forms.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/testing/graphicstesting.h"
#include "platform/testing/uitesting.h"
#include "bars/painters/tests/paintertesting.h"

using namespace tarnel::lookandfeel;
using namespace tarnel::bars;

using namespace dxbar_theme;

namespace {



// The scheme referenced for one test, with colours of our own so that each
// part of a drawing shows which colour it took; the real ones come back.
struct TKnownScheme {
  // The reference is taken before the assignments, so whatever it puts into these globals is
  // overwritten here. Colours not named in this constructor, such as dxOffice11GripColor1 and the
  // dark menu indent colours, keep the scheme's own values. Tests therefore compare those by name,
  // not by a number set here.
  TKnownScheme() {
    dxOffice11AddColorsRef();
    dxOffice11ToolbarsColor1 = RGBToColor(200, 0, 0);
    dxOffice11ToolbarsColor2 = RGBToColor(0, 0, 200);
    dxOffice11DockColor1 = RGBToColor(0, 100, 0);
    dxOffice11DockColor2 = RGBToColor(0, 250, 0);
    dxOffice11HotGradientColor1 = RGBToColor(255, 255, 0);
    dxOffice11HotGradientColor2 = RGBToColor(255, 128, 0);
    dxOffice11PressedGradientColor1 = RGBToColor(100, 0, 100);
    dxOffice11PressedGradientColor2 = RGBToColor(250, 0, 250);
    dxOffice11SelectedBorderColor = RGBToColor(0, 0, 50);
    dxOffice11SeparatorColor1 = RGBToColor(60, 60, 60);
    dxOffice11SeparatorColor2 = RGBToColor(250, 250, 250);
    dxOffice11FloatingBarBorderColor1 = RGBToColor(1, 2, 3);
    dxOffice11FloatingBarBorderColor2 = RGBToColor(90, 91, 92);
    dxOffice11BarControlColor1 = RGBToColor(10, 20, 30);
    dxOffice11BarControlColor2 = RGBToColor(110, 120, 130);
    dxOffice11BarEdgeColors[0] = RGBToColor(30, 30, 90);
    dxOffice11BarEdgeColors[1] = RGBToColor(200, 200, 0);
    dxOffice11MenuIndentColor1 = RGBToColor(240, 0, 100);
    dxOffice11MenuIndentColor2 = RGBToColor(100, 0, 240);
    dxOffice11MenuColor = RGBToColor(250, 250, 240);
    dxOffice11MenuBorderColor = RGBToColor(5, 5, 150);
    dxOffice11HotColor = RGBToColor(255, 230, 180);
    dxOffice11CheckedColor = RGBToColor(255, 190, 110);
    dxOffice11OwnerBarColor2 = RGBToColor(160, 190, 240);
    dxOffice11MarkArrowColor1 = RGBToColor(0, 0, 0);
    dxOffice11MarkArrowColor2 = RGBToColor(255, 255, 255);
    // One entry for each of the three mark states, told apart by red alone. The first colours have
    // red 0, 50 and 100, the second 100, 150 and 200, the third 20, 70 and 120. The largest is
    // 200, so the casts to uint8_t lose nothing, and no entry is pure black, the colour of the
    // mark's glyph.
    for (int s = 0; s < 3; ++s) {
      dxOffice11BarMarkColors1[s] = RGBToColor(static_cast<uint8_t>(50 * s), 10, 10);
      dxOffice11BarMarkColors2[s] = RGBToColor(static_cast<uint8_t>(50 * s + 100), 120, 120);
      dxOffice11BarMarkColors3[s] = RGBToColor(static_cast<uint8_t>(50 * s + 20), 220, 20);
    }
  }
  // The refresh runs while the reference is still held, and the release comes last. It also has to
  // undo colours that single tests set after construction, such as dxOffice11PressedColor and
  // dxOffice11TextColor, so those tests need no restoring code of their own.
  ~TKnownScheme() {
    dxOffice11RefreshColors();
    dxOffice11ReleaseColorsRef();
  }
};


} // namespace

// The end pixels of a gradient are compared exactly: over 24 rows, row 0 must be the first colour
// and row 23 the second, with no row lost to rounding. Pixels on one line across the gradient must
// be equal, which shows its direction.
TEST(Office11Painter, BarsAndDocksRunTheirGradientsAcross) {
  TKnownScheme scheme;
  auto b = MakeBitmap(100, 24, Ground);
  Office11()->DrawBarBackground(b->Canvas(), TRect{0, 0, 100, 24});
  EXPECT_EQ(At(*b, 50, 0), dxOffice11ToolbarsColor1) << "a horizontal bar: top to bottom";
  EXPECT_EQ(At(*b, 50, 23), dxOffice11ToolbarsColor2);
  EXPECT_EQ(At(*b, 0, 12), At(*b, 99, 12));
  // A floating bar runs top to bottom whatever its shape; a docked
  // vertical bar left to right, one pixel in from both sides.
  auto floating = MakeBitmap(24, 100, Ground);
  Office11()->DrawBarBackground(floating->Canvas(), TRect{0, 0, 24, 100});
  EXPECT_EQ(At(*floating, 12, 0), dxOffice11ToolbarsColor1);
  EXPECT_EQ(At(*floating, 12, 99), dxOffice11ToolbarsColor2);
  // DrawBarFrame is called over the finished background, so a ring drawn by it would replace the
  // gradient's first colour at the corner pixel.
  Office11()->DrawBarFrame(floating->Canvas(), TRect{0, 0, 24, 100});
  EXPECT_EQ(At(*floating, 0, 0), dxOffice11ToolbarsColor1) << "no ring inside the floating frame";
  auto v = MakeBitmap(24, 100, Ground);
  TdxBarDockedInfo docked;
  // With Outlined set, the background leaves columns 0 and 23 of the 24 unpainted and runs its
  // gradient from column 1 to column 22. Those two columns belong to the outline, which
  // DrawBarBorder draws later; the bitmap's own colour must still show there.
  docked.Vertical = docked.Outlined = true;
  Office11()->DrawDockedBarBackground(v->Canvas(), TRect{0, 0, 24, 100}, TRect{0, 0, 24, 100}, docked);
  EXPECT_EQ(At(*v, 1, 50), dxOffice11ToolbarsColor1) << "a vertical bar: left to right";
  EXPECT_EQ(At(*v, 22, 50), dxOffice11ToolbarsColor2);
  EXPECT_EQ(At(*v, 0, 50), Ground);
  EXPECT_EQ(At(*v, 23, 50), Ground);
  // The expected colours are read from the globals when the array is built, so the scheme has to
  // be in place before it. Side 0 runs from the first dock colour to the second. Sides 1 and 2 are
  // flat, each in the end colour that a top dock has on that side, so that the docks meet without
  // a seam.
  struct TCase {
    const char* name;
    int side;
    TColor left, right;
  } cases[] = {
      {"top dock", 0, dxOffice11DockColor1, dxOffice11DockColor2},
      {"dock at the left", 1, dxOffice11DockColor1, dxOffice11DockColor1},
      {"dock at the right", 2, dxOffice11DockColor2, dxOffice11DockColor2},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto dock = MakeBitmap(200, 30, Ground);
    Office11()->DrawDockBackground(dock->Canvas(), TRect{0, 0, 200, 30}, clBtnFace, c.side);
    EXPECT_EQ(At(*dock, 0, 15), c.left);
    EXPECT_EQ(At(*dock, 199, 15), c.right);
    // Equal pixels at the top and bottom of one column show that the gradient runs only from left
    // to right. The count after it makes sure the whole 200 x 30 area was painted.
    EXPECT_EQ(At(*dock, 100, 0), At(*dock, 100, 29));
    EXPECT_EQ(CountPixels(*dock, Ground), 0);
  }
}

TEST(Office11Painter, ItemStatesFillGradientsInsideTheSelectedFrame) {
  TKnownScheme scheme;
  // The top and bottom colours are those of the first and last gradient row. A framed state loses
  // one pixel on each side to the frame, so in a box 40 high its gradient covers rows 1 to 38,
  // while the normal state uses rows 0 to 39.
  struct TCase {
    const char* name;
    TdxBarItemState state;
    TColor top, bottom;
    bool framed;
  } cases[] = {
      {"hot", TdxBarItemState::Hot, dxOffice11HotGradientColor1, dxOffice11HotGradientColor2, true},
      // Pressed under the mouse: the pressed gradient turned over.
      {"pressed", TdxBarItemState::Pressed, dxOffice11PressedGradientColor2, dxOffice11PressedGradientColor1, true},
      {"down", TdxBarItemState::Checked, dxOffice11PressedGradientColor1, dxOffice11PressedGradientColor2, true},
      {"normal", TdxBarItemState::Normal, dxOffice11ToolbarsColor1, dxOffice11ToolbarsColor2, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto b = MakeBitmap(23, 40, Ground);
    Office11()->DrawButtonBackground(b->Canvas(), TRect{0, 0, 23, 40}, c.state);
    EXPECT_EQ(At(*b, 11, c.framed ? 1 : 0), c.top);
    EXPECT_EQ(At(*b, 11, c.framed ? 38 : 39), c.bottom);
    // Comparing the match with the flag checks both directions: a framed state must show the
    // border colour here, and an unframed one must not. It works because the dark blue of the
    // border does not occur in the toolbar gradient that fills the normal state.
    EXPECT_EQ(At(*b, 0, 20) == dxOffice11SelectedBorderColor, c.framed);
    EXPECT_EQ(At(*b, 22, 0) == dxOffice11SelectedBorderColor, c.framed);
    EXPECT_EQ(CountPixels(*b, Ground), 0);
  }
  // The glyph box of a down item that opens its menu is joined to it: an
  // outline in the menu border colour, no selected frame.
  auto b = MakeBitmap(23, 22, Ground);
  TdxBarItemDrawInfo info;
  // Both flags are needed for the joined look. The one-pixel outline takes rows 0 and 21 of the
  // 22, so the gradient's end colours are expected in rows 1 and 20.
  info.Down = info.OpensMenu = true;
  Office11()->DrawGlyphFrame(b->Canvas(), TRect{0, 0, 23, 22}, info, false);
  EXPECT_EQ(At(*b, 0, 0), dxOffice11MenuBorderColor);
  EXPECT_EQ(At(*b, 11, 1), dxOffice11BarControlColor1) << "the owner bar's gradient";
  EXPECT_EQ(At(*b, 11, 20), dxOffice11BarControlColor2);
  // Idle boxes leave what lies behind them, on bars and in menus.
  for (int kind : {0, 1}) {
    auto idle = MakeBitmap(23, 22, Ground);
    TdxBarItemDrawInfo plain;
    plain.Kind = kind;
    // There is no image list and the index is -1, so a glyph cannot account for any changed pixel.
    // Whatever differs from the 23 * 22 = 506 ground pixels would come from a background that an
    // idle box must not draw.
    Office11()->DrawGlyphBox(idle->Canvas(), TRect{0, 0, 23, 22}, plain, nullptr, -1, nullptr);
    EXPECT_EQ(CountPixels(*idle, Ground), 23 * 22) << kind;
  }
  // A checked row in a menu: the checked colour inside the selected frame.
  auto checked = MakeBitmap(20, 20, Ground);
  TdxBarItemDrawInfo menuDown;
  menuDown.Kind = 1;
  // Kind 1 takes the menu branch. Here Down gives a flat fill in the checked colour, where the
  // same flag on a bar gives the pressed gradient.
  menuDown.Down = true;
  Office11()->DrawGlyphFrame(checked->Canvas(), TRect{0, 0, 20, 20}, menuDown, true);
  EXPECT_EQ(At(*checked, 10, 10), dxOffice11CheckedColor);
  EXPECT_EQ(At(*checked, 0, 10), dxOffice11SelectedBorderColor);
}

TEST(Office11Painter, SeparatorsGripsAndMarks) {
  TKnownScheme scheme;
  // A separator across a horizontal bar: two tones, shifted by a pixel.
  int size = Office11()->GetSeparatorSize(), margin = (size - 1) / 2;
  auto s = MakeBitmap(size, 24, Ground);
  Office11()->DrawSeparator(s->Canvas(), TRect{0, 0, size, 24});
  // On a bar 24 high the first tone covers rows 3 to 19 and the second, one column to the right,
  // rows 4 to 20. Both are 17 pixels long, and the checks just past their ends fix the one-pixel
  // shift between them.
  EXPECT_EQ(At(*s, margin, 3), dxOffice11SeparatorColor1);
  EXPECT_EQ(At(*s, margin, 19), dxOffice11SeparatorColor1);
  EXPECT_NE(At(*s, margin, 20), dxOffice11SeparatorColor1);
  EXPECT_NE(At(*s, margin + 1, 3), dxOffice11SeparatorColor2);
  EXPECT_EQ(At(*s, margin + 1, 4), dxOffice11SeparatorColor2);
  EXPECT_EQ(At(*s, margin + 1, 20), dxOffice11SeparatorColor2);
  // The two lines of 17 pixels are the only ones taken from the band of size * 24. A painter that
  // filled the band first would cut the bar's gradient at each separator.
  EXPECT_EQ(CountPixels(*s, Ground), size * 24 - 17 - 17) << "the band keeps the bar behind it";

  // Grip dots along the bar, clear of its ends.
  auto g = MakeBitmap(Office11()->GetGripAreaSize(), 30, Ground);
  Office11()->DrawGrip(g->Canvas(), TRect{0, 0, Office11()->GetGripAreaSize(), 30});
  // The grip colour is not one of those set by TKnownScheme, so it goes through ColorToRGB before
  // it is compared with pixels. The count only asks for more than 8 dots, because their exact
  // spacing is not fixed here; the rows that must stay free are.
  int dots = CountPixels(*g, ColorToRGB(dxOffice11GripColor1));
  EXPECT_GT(dots, 8);
  for (int x = 0; x < g->Width(); ++x)
    for (int y : {0, 1, 2, 27, 28, 29}) EXPECT_EQ(At(*g, x, y), Ground) << x << "," << y;

  // The mark: a tube gradient in the state's colours, the customizing glyph
  // over its light copy, chevrons only when items are hidden.
  for (int state : {0, 1, 2}) {
    SCOPED_TRACE(state);
    auto m = MakeBitmap(11, 24, Ground);
    // The rectangle is 11 x 24, so the glyph's line lies in columns 3 to 7 of row 15 and its light
    // copy in columns 4 to 8 of row 16. The check at (8, 16) takes the copy's last pixel, which
    // the dark line above does not cover.
    Office11()->DrawMarkInState(m->Canvas(), TRect{0, 0, 11, 24}, false, false, state);
    EXPECT_EQ(At(*m, 1, 0), dxOffice11BarMarkColors1[state]);
    EXPECT_EQ(At(*m, 1, 23), dxOffice11BarMarkColors2[state]);
    // Line at (right - 8 .. right - 4, bottom - 9) with its copy below right.
    EXPECT_EQ(At(*m, 3, 15), dxOffice11MarkArrowColor1);
    EXPECT_EQ(At(*m, 8, 16), dxOffice11MarkArrowColor2);
    // The glyph is a line of 5 pixels and a triangle of rows 5, 3 and 1, 14 in all. The count is
    // exact because the glyph is pure black while the mark colours of the known scheme all contain
    // some green and blue.
    EXPECT_EQ(CountPixels(*m, ColorToRGB(dxOffice11MarkArrowColor1)), 5 + 5 + 3 + 1);
  }
  auto plain = MakeBitmap(11, 24, Ground), hidden = MakeBitmap(11, 24, Ground);
  Office11()->DrawMarkInState(plain->Canvas(), TRect{0, 0, 11, 24}, false, false, 0);
  Office11()->DrawMarkInState(hidden->Canvas(), TRect{0, 0, 11, 24}, true, false, 0);
  // Only the flag for hidden items differs between the two marks, so additional dark pixels can
  // come only from the chevrons. The test compares counts and leaves the shape of the chevrons
  // open.
  EXPECT_GT(CountPixels(*hidden, ColorToRGB(dxOffice11MarkArrowColor1)),
            CountPixels(*plain, ColorToRGB(dxOffice11MarkArrowColor1)));
}

TEST(Office11Painter, FloatingFramesCaptionButtonsAndMetrics) {
  TKnownScheme scheme;
  auto f = MakeBitmap(40, 30, Ground);
  // The three rings are one pixel each. The outer two share a colour, and the third has the second
  // colour except at its corners. In a frame of 40 x 30 the far corner of the third ring is (40 -
  // 3, 30 - 3) = (37, 27).
  Office11()->DrawFloatingFrame(f->Canvas(), TRect{0, 0, 40, 30});
  EXPECT_EQ(At(*f, 20, 0), dxOffice11FloatingBarBorderColor1);
  EXPECT_EQ(At(*f, 20, 1), dxOffice11FloatingBarBorderColor1);
  EXPECT_EQ(At(*f, 20, 2), dxOffice11FloatingBarBorderColor2);
  EXPECT_EQ(At(*f, 2, 2), dxOffice11FloatingBarBorderColor1) << "the inner ring's corners";
  EXPECT_EQ(At(*f, 37, 27), dxOffice11FloatingBarBorderColor1);
  EXPECT_EQ(At(*f, 20, 3), Ground) << "three rings only";

  auto idle = MakeBitmap(14, 14, Ground), hot = MakeBitmap(14, 14, Ground);
  Office11()->DrawCaptionButtonBackground(idle->Canvas(), TRect{0, 0, 14, 14}, false, false);
  Office11()->DrawCaptionButtonBackground(hot->Canvas(), TRect{0, 0, 14, 14}, true, false);
  EXPECT_EQ(CountPixels(*idle, ColorToRGB(dxOffice11FloatingBarCaptionBandColor)), 14 * 14);
  EXPECT_EQ(At(*hot, 0, 0), dxOffice11SelectedBorderColor);
  // The centre still has the first gradient colour, so the hot caption button is filled flat. A
  // gradient from yellow to orange would be about half way to orange at row 7 of 14.
  EXPECT_EQ(At(*hot, 7, 7), dxOffice11HotGradientColor1);

  // These numbers go into layout as well as drawing. The floating frame's width and height of 3
  // match the three rings checked above, and a grip area of 8 holds the offset of 3 before the
  // dots; changing one without the other moves the drawing out of its space.
  EXPECT_EQ(Office11()->GetGripOffset(), 3);
  EXPECT_EQ(Office11()->GetGripAreaSize(), 8);
  EXPECT_EQ(Office11()->GetFloatingFrameWidth(), 3);
  EXPECT_EQ(Office11()->GetFloatingFrameHeight(), 3);
  EXPECT_EQ(Office11()->GetComboButtonWidth(7), 13);
  EXPECT_EQ(Office11()->GetMenuCaptionHeight(10), 15);
  EXPECT_EQ(Office11()->GetEditCaptionWidth(30, 0), 30 + 11);
  // In a menu the glyph band counts too: 30 for the text, 11 for the margins, 22 for the band and
  // 1 between them make 64. The flat painter checked next ignores the band and stays at 41, so
  // this override is the only source of the difference.
  EXPECT_EQ(Office11()->GetEditCaptionWidth(30, 22), 30 + 11 + 22 + 1) << "clear of the glyph band in a menu";
  EXPECT_EQ(TdxBarItemControlFlatPainter::StaticClass().GetEditCaptionWidth(30, 22), 30 + 11);
  EXPECT_TRUE(Office11()->HasGradientBackground());
}

TEST(Office11Painter, WithoutAVisualStyleHotButtonsAreSolid) {
  // The fake library must exist before the colours are refreshed, because the refresh works out
  // the scheme from the theme state it finds. The assertion below stops the test if themes are
  // still seen as active, since the solid fill would then be the wrong expectation.
  TFakeThemeLibrary noStyle(false);
  dxOffice11AddColorsRef();
  dxOffice11RefreshColors();
  ASSERT_FALSE(dxThemesActive());
  auto b = MakeBitmap(23, 22, Ground);
  Office11()->DrawButtonBackground(b->Canvas(), TRect{0, 0, 23, 22}, TdxBarItemState::Hot);
  // Rows 1 and 20 are the first and last inside the one-pixel frame of a box 22 high. Equal
  // colours there rule out a gradient, and the next check names the flat colour.
  EXPECT_EQ(At(*b, 11, 1), At(*b, 11, 20));
  EXPECT_EQ(At(*b, 11, 1), ColorToRGB(dxOffice11HotColor));
  EXPECT_EQ(At(*b, 0, 0), ColorToRGB(clHighlight));
  dxOffice11ReleaseColorsRef();
  dxOffice11RefreshColors();
}

TEST(Office11Painter, StatusBarsTakeTheThemedStatusBackgroundOnlyWithThemes) {
  auto b = MakeBitmap(60, 20, Ground);
  {
    TFakeThemeLibrary library;
    Office11()->DrawToolbarBackground(b->Canvas(), TRect{0, 0, 60, 20});
    // Comparing the whole list demands exactly one theme call, with part 0 and state 0 over the
    // full rectangle. An extra background drawn before or after it would fail as well.
    EXPECT_EQ(library.Calls, (std::vector<TThemeCall>{{"DrawThemeBackground", L"Status", 0, 0, {0, 0, 60, 20}, {}, 0}}));
  }
  // The first fake library has gone out of scope with its block, so the two do not overlap. With
  // themes off the painter has to fill the area itself: no call may be recorded, and all 60 * 20 =
  // 1200 pixels must be button face.
  TFakeThemeLibrary none(false, {});
  Office11()->DrawToolbarBackground(b->Canvas(), TRect{0, 0, 60, 20});
  EXPECT_TRUE(none.Calls.empty());
  EXPECT_EQ(CountPixels(*b, ColorToRGB(clBtnFace)), 60 * 20) << "button face, as a main menu";
}

TEST(Office11Painter, ManagersHoldTheSchemeWhileTheyUseIt) {
  TFormPtr<TForm> form{new TForm(nullptr, TCreateNew{})};
  // The count is compared with its value at the start and not with zero, because other holders of
  // the scheme may exist when the test begins.
  int base = dxOffice11ColorsRefCount();
  auto* manager = new TdxBarManager(form.get());
  manager->SetStyle(bmsOffice11);
  EXPECT_EQ(manager->GetPainterClass(), Office11());
  EXPECT_EQ(dxOffice11ColorsRefCount(), base + 1);
  // Leaving the style has to give the reference back at once. Taking it again and deleting the
  // manager then covers the second way out, where the destructor must release it; a missed release
  // would keep the scheme alive for good.
  manager->SetStyle(bmsFlat);
  EXPECT_EQ(dxOffice11ColorsRefCount(), base);
  manager->SetStyle(bmsOffice11);
  delete manager;
  EXPECT_EQ(dxOffice11ColorsRefCount(), base);
}

// --- Docked bars: the rounded outline blended into the dock ----------------------------------

namespace {
// The rounded corners are made by blending: a corner pixel is half the colour outside the bar and
// half the colour inside it.
TColor Mid(TColor a, TColor b) { return dxOffice11GetMiddleRGB(a, b, 50); }

// A bar 100 x 26 (or 26 x 100) lying 10 pixels into a 200-pixel dock.
struct TDockedBar {
  TdxBarDockedInfo info;
  TRect bar;
  std::unique_ptr<TBitmap> bitmap;
  // Everything is in the bar window's coordinates, with the bar at the origin and the dock
  // rectangle reaching out to negative values. The background is drawn first and the border over
  // it, as the border replaces corner pixels and covers the rows or columns that the background
  // leaves out. Neither call alone covers the bitmap.
  TDockedBar(bool vertical, bool mark, int markState = 0) {
    info.Vertical = vertical;
    info.Outlined = true;
    info.HasMark = mark;
    info.MarkState = markState;
    // The dock starts 10 pixels before the bar along its length and 2 pixels before it across.
    // Column 0 of a horizontal bar is therefore column 10 of a dock 200 wide, and the painter must
    // take the dock colour from there, or the bar's corners would not match the dock around it.
    info.Dock = vertical ? TRect{-2, -10, 28, 190} : TRect{-10, -2, 190, 28};
    info.DockSide = vertical ? 1 : 0;
    bar = vertical ? TRect{0, 0, 26, 100} : TRect{0, 0, 100, 26};
    bitmap = MakeBitmap(bar.Right, bar.Bottom, Ground);
    Office11()->DrawDockedBarBackground(bitmap->Canvas(), bar, bar, info);
    Office11()->DrawBarBorder(bitmap->Canvas(), bar, info);
  }
  // The dock's colour over window column x.
  TColor d(int x) const {
    TColor first, last;
    TdxBarItemControlOffice11PainterMeta::GetDockColors(info.DockSide, first, last);
    return dxOffice11GetGradientColor(info.Dock, x, first, true, last);
  }
  // The bar's linear colour across it at v.
  TColor g(int v) const {
    TRect across = info.Vertical ? TRect{1, 0, 25, 100} : TRect{0, 1, 100, 25};
    return dxOffice11GetGradientColor(across, v, dxOffice11ToolbarsColor1, info.Vertical, dxOffice11ToolbarsColor2);
  }
  TColor at(int x, int y) const { return bitmap->Canvas()->Pixels(x, y); }
};
} // namespace

// The outline spans columns 2 to 99 and rows 1 to 25; the two columns before it and the row above
// it show the dock. The right corners blend with d(100), the dock column just past the window. The
// bottom-left corner is cut one pixel deeper than the others: (2, 24) and (3, 25) are dock too,
// and its dark inner pixel is at (3, 23).
TEST(Office11Painter, OutlinedBarsHaveRoundedCornersBlendedIntoTheDock) {
  TKnownScheme scheme;
  TDockedBar h(false, false);
  const TColor E0 = dxOffice11BarEdgeColors[0], E1 = dxOffice11BarEdgeColors[1];
  struct TPixel {
    const char* name;
    int x, y;
    TColor expected;
  } pixels[] = {
      {"grip indent", 0, 10, h.d(0)},
      {"grip indent, second column", 1, 20, h.d(1)},
      {"row above the bar", 50, 0, h.d(50)},
      {"left edge", 2, 10, h.g(10)},
      {"top row", 50, 1, h.g(1)},
      {"row above the edge line", 50, 24, h.g(24)},
      {"right side", 98, 10, h.g(10)},
      {"right edge", 99, 10, h.g(10)},
      {"edge line", 50, 25, E0},
      {"top-left corner", 3, 1, Mid(h.d(2), h.g(2))},
      {"top-left corner, below", 2, 2, Mid(h.d(2), h.g(2))},
      {"bottom-left inner corner", 3, 23, E1},
      {"bottom-left corner", 2, 23, Mid(h.d(2), E1)},
      {"bottom-left corner, right", 3, 24, Mid(h.d(2), E1)},
      {"bottom-left dock pixel", 2, 24, h.d(2)},
      {"bottom-left dock pixel, below", 3, 25, h.d(3)},
      {"top-right corner", 98, 1, Mid(h.d(100), h.g(2))},
      {"top-right corner, below", 99, 2, Mid(h.d(100), h.g(2))},
      {"bottom-right inner corner", 98, 24, E1},
      {"bottom-right corner", 98, 25, Mid(E1, h.d(100))},
      {"bottom-right corner, above", 99, 24, Mid(E1, h.d(100))},
      {"outermost top-left", 2, 1, h.d(2)},
      {"outermost top-right", 99, 1, h.d(99)},
      {"outermost bottom-left", 2, 25, h.d(2)},
      {"outermost bottom-right", 99, 25, h.d(99)},
      {"top row is the first toolbar colour", 60, 1, dxOffice11ToolbarsColor1},
      {"bottom row is the second", 60, 24, dxOffice11ToolbarsColor2},
  };
  for (const TPixel& p : pixels) {
    SCOPED_TRACE(p.name);
    EXPECT_EQ(h.at(p.x, p.y), ColorToRGB(p.expected));
  }
  // A pixel still in the ground colour would be one that both the background and the border
  // believed the other would paint, which on screen would show as leftover content.
  EXPECT_EQ(CountPixels(*h.bitmap, Ground), 0);
}

// Here the two free lines are rows 0 and 1, the free column is column 0, and the edge line runs
// down column 25. The result is not the horizontal outline with x and y exchanged: that would put
// the dark inner pixel of the top-right corner at (23, 3), but it is at (24, 3), and the top row
// runs on to column 23.
TEST(Office11Painter, VerticalOutlinesSwapTheSidesAndMoveTheTopCorner) {
  TKnownScheme scheme;
  TDockedBar v(true, false);
  const TColor E0 = dxOffice11BarEdgeColors[0], E1 = dxOffice11BarEdgeColors[1];
  const TColor dock = dxOffice11DockColor1;  // a dock at the left is one colour
  struct TPixel {
    const char* name;
    int x, y;
    TColor expected;
  } pixels[] = {
      {"grip indent", 10, 0, dock},
      {"grip indent, second row", 20, 1, dock},
      {"column left of the bar", 0, 50, dock},
      {"edge line down the right", 25, 50, E0},
      {"top row runs to the corner", 23, 2, v.g(23)},
      {"corner where the top meets the edge line", 24, 3, E1},
      {"beside it", 24, 2, Mid(dock, E1)},
      {"below it", 25, 3, Mid(dock, E1)},
      {"outermost top-right", 25, 2, dock},
      {"top-left corner", 1, 3, Mid(dock, v.g(1))},
      {"top-left corner, right", 2, 2, Mid(dock, v.g(1))},
      {"bottom-right inner corner", 24, 98, E1},
      {"left side", 1, 50, v.g(1)},
  };
  for (const TPixel& p : pixels) {
    SCOPED_TRACE(p.name);
    EXPECT_EQ(v.at(p.x, p.y), ColorToRGB(p.expected));
  }
  EXPECT_EQ(CountPixels(*v.bitmap, Ground), 0);
}

TEST(Office11Painter, TheMarkRunsItsGradientThroughTheOutline) {
  TKnownScheme scheme;
  const int state = 1;
  // The state is passed to the bar as well as to the mark, because the outline beside the mark is
  // drawn by DrawBarBorder in the mark's colours. Both must use the same state, or the border
  // would show a different colour from the mark it surrounds.
  TDockedBar h(false, true, state);
  // The mark inside the outline, as the bar window places it.
  TRect mark{87, 2, 98, 24};
  Office11()->DrawDockedMark(h.bitmap->Canvas(), mark, false, h.info);
  const TColor M2 = dxOffice11BarMarkColors2[state], M3 = dxOffice11BarMarkColors3[state];
  const TColor E0 = dxOffice11BarEdgeColors[0], E1 = dxOffice11BarEdgeColors[1];
  auto tube = MakeBitmap(12, 26, Ground);
  // The reference gradient is built over the full bar height of 26 and not over the mark's 22
  // rows. The border pixels in rows 1 and 25 and the mark's own row 12 are then looked up at their
  // own y, which proves that they belong to one unbroken gradient. Column 0 is enough, as the
  // colour changes only with y.
  dxOffice11FillTubeGradientRect(tube->Canvas()->Handle(), TRect{0, 0, 12, 26}, dxOffice11BarMarkColors1[state],
                                 false, M2);
  struct TPixel {
    const char* name;
    int x, y;
    TColor expected;
  } pixels[] = {
      {"top row stops before the mark", 86, 1, h.g(1)},
      {"edge line stops before the mark", 86, 25, E0},
      {"mark corner, top", 88, 1, M3},
      {"mark corner, right", 98, 2, M3},
      {"beside the mark corner", 87, 1, Mid(M3, h.g(2))},
      {"top-right corner", 98, 1, Mid(M3, h.d(100))},
      {"top-right corner, below", 99, 2, Mid(M3, h.d(100))},
      {"bottom-right corner", 99, 24, Mid(M2, h.d(100))},
      {"bottom-right corner, left", 98, 25, Mid(M2, h.d(100))},
      {"mark bottom-left inner corner", 87, 24, E1},
      {"mark bottom-left corner", 87, 25, Mid(M2, E1)},
      {"mark bottom-left corner, right", 88, 24, Mid(M2, E1)},
      {"outline beside the mark, top", 92, 1, tube->Canvas()->Pixels(0, 1)},
      {"outline beside the mark, right", 99, 12, tube->Canvas()->Pixels(0, 12)},
      {"outline below the mark", 92, 25, tube->Canvas()->Pixels(0, 25)},
      {"the mark itself", 92, 12, tube->Canvas()->Pixels(0, 12)},
      {"the mark's first column, top pixel", 87, 2, Mid(M3, h.g(2))},
      {"the mark's first column shows the bar", 87, 12, h.at(50, 12)},
  };
  // The rectangle handed to the mark is 87 to 98, yet its gradient is expected from column 88 to
  // column 99. Column 87 stays in the bar's colour apart from its blended ends, which gives the
  // mark its rounded left side.
  for (const TPixel& p : pixels) {
    SCOPED_TRACE(p.name);
    EXPECT_EQ(h.at(p.x, p.y), ColorToRGB(p.expected));
  }
}

TEST(Office11Painter, MainMenusAndPlainBarsShowTheDock) {
  TKnownScheme scheme;
  TdxBarDockedInfo info;
  info.MainMenu = true;
  info.Dock = TRect{-10, -2, 190, 28};
  TRect bar{0, 0, 100, 26};
  auto b = MakeBitmap(100, 26, Ground);
  // Neither Outlined nor HasMark is set, so background and border together must give the plain
  // dock gradient up to the window's edges. The expected colour depends on x alone, and the
  // sampled rows include 0 and 25, where an outlined bar would have its dock row and its edge
  // line.
  Office11()->DrawDockedBarBackground(b->Canvas(), bar, bar, info);
  Office11()->DrawBarBorder(b->Canvas(), bar, info);
  TColor first, last;
  TdxBarItemControlOffice11PainterMeta::GetDockColors(0, first, last);
  for (int x : {0, 2, 50, 99})
    for (int y : {0, 1, 12, 24, 25})
      EXPECT_EQ(At(*b, x, y), ColorToRGB(dxOffice11GetGradientColor(info.Dock, x, first, true, last))) << x << "," << y;

  // Its mark is a gradient over the whole mark, with the glyph two pixels
  // further in and one higher than on an outlined bar.
  TRect mark{80, 2, 91, 24};
  auto plain = MakeBitmap(100, 26, Ground), outlined = MakeBitmap(100, 26, Ground);
  Office11()->DrawDockedMark(plain->Canvas(), mark, false, info);
  // Its border lies only across it; other bars keep two pixels all round.
  EXPECT_EQ(Office11()->GetBarBorderWidths(true, false), (TRect{0, 2, 0, 2}));
  // The widths are ordered left, top, right, bottom. A vertical main menu has the pair of twos at
  // its left and right where a horizontal one has them at its top and bottom.
  EXPECT_EQ(Office11()->GetBarBorderWidths(true, true), (TRect{2, 0, 2, 0}));
  EXPECT_EQ(Office11()->GetBarBorderWidths(false, false), (TRect{2, 2, 2, 2}));
  TdxBarDockedInfo outline = info;
  outline.MainMenu = false;
  outline.Outlined = true;
  Office11()->DrawDockedMark(outlined->Canvas(), mark, false, outline);
  // On the main menu the gradient starts in the mark's own corner pixel, with no rounding.
  // DrawDockedMark gets a bare bitmap on the outlined side, so the skipped first column shows up
  // as ground.
  EXPECT_EQ(At(*plain, 80, 2), dxOffice11BarMarkColors1[0]);
  EXPECT_EQ(At(*outlined, 80, 12), Ground) << "the first column shows the bar";
  // Finds the smallest rectangle around the glyph's dark pixels, with right and bottom one past
  // the last of them. The start values are chosen so that the first pixel found replaces all four
  // sides; without one, the result stays an impossible rectangle and the comparisons fail.
  auto glyph = [](TBitmap& bitmap) {
    TRect ink{1000, 1000, -1, -1};
    for (int y = 0; y < bitmap.Height(); ++y)
      for (int x = 0; x < bitmap.Width(); ++x)
        if (bitmap.Canvas()->Pixels(x, y) == ColorToRGB(dxOffice11MarkArrowColor1))
          ink = TRect{std::min(ink.Left, x), std::min(ink.Top, y), std::max(ink.Right, x + 1), std::max(ink.Bottom, y + 1)};
    return ink;
  };
  TRect onPlain = glyph(*plain), onOutlined = glyph(*outlined);
  // The mark ends at 91, so the outlined glyph's right side is 90 and its five columns are 85 to
  // 89. On the main menu it begins at 83.
  EXPECT_EQ(onPlain.Left, onOutlined.Left - 2);
  EXPECT_EQ(onPlain.Top, onOutlined.Top - 1);
  EXPECT_EQ(onOutlined.Right, mark.Right - 1) << "a five-pixel line ending a pixel before the mark's end";
}

// --- Menus ---------------------------------------------------------------------------------------

TEST(Office11Painter, MenusHaveAGradientGlyphBandAndAFramedCaption) {
  TKnownScheme scheme;
  auto m = MakeBitmap(120, 60, Ground);
  TRect client{0, 0, 120, 60}, rows{2, 2, 118, 58}, band{2, 2, 24, 58};
  // The background is filled first, and the window's frame and ring go around it. DrawMenuWindow
  // is not told where the band is, yet the left side of its ring must take the band's first
  // colour, or a light line would part the band from the frame. Only the end pixels of that side
  // stay in the menu colour.
  Office11()->FillMenuBackground(m->Canvas(), rows, band, false);
  Office11()->DrawMenuWindow(m->Canvas(), client);
  struct TPixel {
    const char* name;
    int x, y;
    TColor expected;
  } pixels[] = {
      {"band start", 2, 30, dxOffice11MenuIndentColor1},
      {"band end", 23, 30, dxOffice11MenuIndentColor2},
      {"right of the band", 24, 30, dxOffice11MenuColor},
      {"frame", 60, 0, dxOffice11MenuBorderColor},
      {"ring above", 60, 1, dxOffice11MenuColor},
      {"ring at the right", 118, 30, dxOffice11MenuColor},
      {"ring at the left continues the band", 1, 30, dxOffice11MenuIndentColor1},
      {"ring's left end pixels", 1, 1, dxOffice11MenuColor},
  };
  for (const TPixel& p : pixels) {
    SCOPED_TRACE(p.name);
    EXPECT_EQ(At(*m, p.x, p.y), p.expected);
  }
  EXPECT_EQ(At(*m, 2, 10), At(*m, 2, 50)) << "the band runs across the menu, not down";
  // Rarely used items darken the band.
  auto rare = MakeBitmap(120, 60, Ground);
  Office11()->FillMenuBackground(rare->Canvas(), rows, band, true);
  EXPECT_EQ(At(*rare, 2, 30), ColorToRGB(dxOffice11MenuIndentDarkColor1));

  // The quick customizing list's check rows: a glyph column more after
  // the band, in its second colour, whether rows are rarely used or not.
  const int column = Office11()->AdjustMenuGlyphColumn(16);
  for (bool rarely : {false, true}) {
    SCOPED_TRACE(rarely ? "rarely used" : "ordinary");
    auto q = MakeBitmap(120, 60, Ground);
    Office11()->FillMenuBackground(q->Canvas(), rows, band, rarely, 16);
    TColor second = rarely ? dxOffice11MenuIndentDarkColor2 : dxOffice11MenuIndentColor2;
    EXPECT_EQ(At(*q, 23, 30), ColorToRGB(second)) << "the band as before";
    EXPECT_EQ(At(*q, 24, 2), ColorToRGB(second));
    // The column starts where the band ends, at 24, so 24 + column - 1 is its last pixel and 24 +
    // column is menu colour again. Row 57 is the last one inside the rectangle, and row 58 must
    // stay untouched.
    EXPECT_EQ(At(*q, 24 + column - 1, 57), ColorToRGB(second));
    EXPECT_EQ(At(*q, 24 + column, 30), ColorToRGB(dxOffice11MenuColor));
    EXPECT_EQ(At(*q, 60, 58), Ground) << "nothing outside the rectangle";
  }

  // A separator leaves the band and draws its line after it.
  auto s = MakeBitmap(120, 5, Ground);
  // The band width of 22 is counted from the rectangle's left side at 2, so the part after the
  // band begins at 24. The band itself is not repainted, since its gradient is already there; only
  // the rest is cleared to the menu colour before the line is drawn.
  Office11()->DrawMenuSeparator(s->Canvas(), TRect{2, 0, 118, 5}, 22);
  EXPECT_EQ(At(*s, 10, 2), Ground);
  EXPECT_EQ(At(*s, 24, 2), dxOffice11MenuColor);
  EXPECT_EQ(At(*s, 24 + Office11()->GetMenuSeparatorIndent() - 1, 2), dxOffice11SeparatorColor1);

  // The drag caption: the second owner-bar colour with grip dots, or the
  // hot colour inside the selected frame while the mouse is over it.
  for (bool hot : {false, true}) {
    SCOPED_TRACE(hot);
    auto c = MakeBitmap(82, 15, Ground);
    // The ring takes one column on each side, two rows at the top and one at the bottom, which
    // leaves columns 1 to 80 and rows 2 to 13 for the caption. When hot, the selected frame runs
    // along the edge of that inner area, so (1, 2) is its corner.
    Office11()->DrawMenuCaption(c->Canvas(), TRect{0, 0, 82, 15}, hot);
    EXPECT_EQ(At(*c, 0, 7), dxOffice11MenuColor) << "the ring";
    EXPECT_EQ(At(*c, 40, 1), dxOffice11MenuColor) << "two rows on top";
    EXPECT_EQ(At(*c, 40, 14), dxOffice11MenuColor);
    EXPECT_EQ(At(*c, 3, 7), hot ? dxOffice11HotColor : dxOffice11OwnerBarColor2);
    EXPECT_EQ(At(*c, 1, 2) == dxOffice11SelectedBorderColor, hot);
    // The inner area is 80 wide, and a quarter of it, 20, is left free on each side. Dots may
    // therefore stand in columns 21 to 60, and the loop below checks columns 20 and 61, the
    // nearest ones outside.
    EXPECT_GE(CountPixels(*c, ColorToRGB(dxOffice11GripColor1)), 4);
    for (int x : {20, 61})
      for (int y = 2; y < 14; ++y) EXPECT_NE(At(*c, x, y), dxOffice11GripColor1) << "a quarter cut off each side";
  }
}

TEST(Office11Painter, TheExpandGlyphIsTheRecolouredBitmapWithoutItsBackground) {
  dxOffice11AddColorsRef();
  TBitmap* glyph = dxOffice11SubMenuExpandBitmap;
  ASSERT_TRUE(glyph && !glyph->Empty());
  // The top-left pixel of the bitmap tells which colour counts as background. What differs from it
  // is ink, and the painter must copy just that many pixels, so that the menu shows through the
  // rest.
  TColor background = glyph->Canvas()->Pixels(0, 0);
  int ink = glyph->Width() * glyph->Height() - CountPixels(*glyph, background);
  ASSERT_GT(ink, 0);
  EXPECT_EQ(Office11()->GetMenuMarkButtonHeight(13), glyph->Height() + 2) << "the bitmap sets the button's height";
  auto b = MakeBitmap(40, 20, Ground);
  Office11()->DrawMenuExpandGlyph(b->Canvas(), TRect{0, 0, 40, 20});
  EXPECT_EQ(CountPixels(*b, Ground), 40 * 20 - ink) << "only the glyph's own pixels";
  TRect bounds = InkBounds(*b, Ground);
  TRect glyphInk = InkBounds(*glyph, background);
  // Taking the ink's offset inside the bitmap from its offset on the button gives the bitmap's
  // left side, whatever empty margin it has. It is centred in the 38 pixels that remain inside a
  // border of one: a bitmap 8 wide would start at 1 + 30 / 2 = 16.
  EXPECT_EQ(bounds.Left - glyphInk.Left, 1 + (38 - glyph->Width()) / 2) << "centred across the button less a pixel";
  dxOffice11ReleaseColorsRef();
}

TEST(Office11Painter, ArrowPartsAndEditCaptionsFollowTheFlatLayoutInTheScheme) {
  TKnownScheme scheme;
  // TKnownScheme does not set this colour, so it is set here to tell the open arrow part from the
  // hot one; the destructor's refresh takes it back.
  dxOffice11PressedColor = RGBToColor(250, 120, 60);
  struct TCase {
    const char* name;
    bool selected, dropped;
    int kind;
    TColor frame, inside;
  } cases[] = {
      {"idle on a bar: the bar shows", false, false, 0, Ground, Ground},
      {"hot on a bar", true, false, 0, dxOffice11SelectedBorderColor, dxOffice11HotColor},
      {"open on a bar: joined to its menu", true, true, 0, dxOffice11MenuBorderColor, dxOffice11PressedColor},
      {"idle in a menu", false, false, 1, dxOffice11SeparatorColor1, Ground},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto b = MakeBitmap(30, 22, Ground);
    TdxBarItemDrawInfo info;
    info.Selected = c.selected;
    info.Kind = c.kind;
    // The part is given the rectangle from column 10, but on a bar it draws its left side over
    // column 9, the last column of the main button, so the two share one frame line. In a menu
    // there is no such overlap and column 10 holds a separator line.
    Office11()->DrawButtonArrowPart(b->Canvas(), TRect{10, 0, 30, 22}, info, c.dropped, true);
    int left = c.kind == 1 ? 10 : 9;  // on a bar the part starts over the button's frame
    EXPECT_EQ(At(*b, left, 11), c.frame);
    EXPECT_EQ(At(*b, 12, 3), c.inside);
  }
  // A combo's button: idle, framed in the window colour with the column
  // left of it; selected, one pixel wider in the selected frame around the
  // item gradient.
  auto combo = MakeBitmap(60, 20, Ground);
  TdxBarItemDrawInfo idleCombo, hotCombo;
  hotCombo.Selected = true;
  // The button is cut from the right end of the box: 60 - 13 = 47. The returned rectangle is the
  // same size whether or not the additional column 46 is painted, so a caller must not take it for
  // the full area that was drawn.
  EXPECT_EQ(Office11()->DrawComboButton(combo->Canvas(), TRect{0, 0, 60, 20}, idleCombo, false, 13),
            (TRect{47, 0, 60, 20}));
  EXPECT_EQ(At(*combo, 46, 10), ColorToRGB(clWindow));
  EXPECT_EQ(At(*combo, 47, 10), ColorToRGB(clWindow));
  // Drawn over the idle button in the same bitmap, so the selected frame also has to cover the
  // window-coloured column 46. The gradient starts in row 1, under the frame, with its first
  // colour.
  Office11()->DrawComboButton(combo->Canvas(), TRect{0, 0, 60, 20}, hotCombo, false, 13);
  EXPECT_EQ(At(*combo, 46, 10), dxOffice11SelectedBorderColor);
  EXPECT_EQ(At(*combo, 50, 1), dxOffice11HotGradientColor1);

  // An edit caption in a menu: selected, framed one pixel wider in the hot
  // colour; its text right-aligned five pixels before the box.
  auto e = MakeBitmap(80, 20, Ground);
  e->Canvas()->Font()->SetName("Tahoma");
  TdxBarItemDrawInfo row;
  row.Kind = 1;
  row.Selected = true;
  // The rectangle ends at 60, so its last column is 59, and the frame is expected in column 60. A
  // selected caption therefore paints one pixel outside the rectangle it is given and joins the
  // box next to it.
  Office11()->DrawEditCaption(e->Canvas(), TRect{0, 0, 60, 20}, "Find", row);
  EXPECT_EQ(At(*e, 60, 10), dxOffice11SelectedBorderColor);
  EXPECT_EQ(At(*e, 2, 2), dxOffice11HotColor);
  auto text = MakeBitmap(80, 20, Ground);
  text->Canvas()->Font()->SetName("Tahoma");
  TdxBarItemDrawInfo idle;
  idle.Kind = 1;
  Office11()->DrawEditCaption(text->Canvas(), TRect{0, 0, 60, 20}, "Find", idle);
  // The text area ends five pixels before 60, at 55. The last letter may leave a little space at
  // its right side, so the ink may end anywhere from 52 to 55.
  TRect letters = InkBounds(*text, Ground);
  EXPECT_LE(letters.Right, 55);
  EXPECT_GE(letters.Right, 52);
}

TEST(Office11Painter, AnItemJoinsItsOpenMenuInTheOwnerBarColours) {
  TKnownScheme scheme;
  // Each menu overlaps the 23 x 22 item by one pixel line: a menu below starts at row 21, the
  // item's last, and one above ends at 1, covering row 0. The outline is opened along that line,
  // so the pixel in the gap shows the owner bar's colour: the second for menus below or at the
  // right, the first for those above or at the left.
  struct TCase {
    const char* name;
    TRect menu;
    TPoint gap;
    TColor expected;
  } cases[] = {
      {"menu below", {0, 21, 120, 80}, {10, 21}, dxOffice11BarControlColor2},
      {"menu above", {0, -60, 120, 1}, {10, 0}, dxOffice11BarControlColor1},
      {"menu at the right", {22, 0, 120, 80}, {22, 10}, dxOffice11BarControlColor2},
      {"menu at the left", {-90, 0, 1, 80}, {0, 10}, dxOffice11BarControlColor1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto b = MakeBitmap(23, 22, Ground);
    Office11()->DrawJoinedItemFrame(b->Canvas(), TRect{0, 0, 23, 22}, c.menu);
    EXPECT_EQ(At(*b, c.gap.X, c.gap.Y), c.expected);
    EXPECT_EQ(At(*b, 0, 0), dxOffice11MenuBorderColor) << "the corners keep the outline";
    EXPECT_EQ(At(*b, 22, 21), dxOffice11MenuBorderColor);
  }
}

// The caption is empty and there is no glyph, so changed pixels can come only from the row's
// background. An idle row must draw none: the menu's band and background are already painted and
// would be covered.
TEST(Office11Painter, MenuRowsLeaveTheBandUnlessSelected) {
  TKnownScheme scheme;
  auto idle = MakeBitmap(100, 22, Ground), selected = MakeBitmap(100, 22, Ground);
  TdxBarItemDrawInfo info;
  info.Kind = 1;
  Office11()->DrawMenuButton(idle->Canvas(), TRect{0, 0, 100, 22}, info, true, nullptr, -1, nullptr, "");
  EXPECT_EQ(CountPixels(*idle, Ground), 100 * 22) << "the menu behind an idle row shows";
  info.Selected = true;
  Office11()->DrawMenuButton(selected->Canvas(), TRect{0, 0, 100, 22}, info, true, nullptr, -1, nullptr, "");
  EXPECT_EQ(At(*selected, 0, 10), dxOffice11SelectedBorderColor);
  EXPECT_EQ(At(*selected, 99, 10), dxOffice11SelectedBorderColor);
  // Column 10 lies over the glyph band and column 60 over the text part. The same colour at both
  // shows that the selection runs across the whole row and does not stop at the band.
  EXPECT_EQ(At(*selected, 10, 10), dxOffice11HotColor);
  EXPECT_EQ(At(*selected, 60, 10), dxOffice11HotColor);
  EXPECT_EQ(CountPixels(*selected, Ground), 0);
  // A quick-customizing row: the selection over check box and button part
  // in the scheme's frame, the gap between them hot.
  auto quick = MakeBitmap(100, 22, Ground);
  TRect check;
  // The call reports two things that belong together: the check box through its last argument and,
  // as its result, where the button part begins. They leave one free column, check.Right, and the
  // selection has to fill it so that both parts look like one row.
  int buttonLeft = Office11()->PrepareQuickCheckBox(quick->Canvas(), TRect{0, 0, 100, 22}, true, check);
  EXPECT_EQ(buttonLeft, check.Right + 1);
  Office11()->DrawQuickCheckBoxSelection(quick->Canvas(), TRect{0, 0, 100, 22}, check, true);
  EXPECT_EQ(At(*quick, 0, 10), dxOffice11SelectedBorderColor);
  EXPECT_EQ(At(*quick, check.Right, 10), dxOffice11HotColor);
}

TEST(Office11Painter, TextAndCaptionColoursComeFromTheScheme) {
  TKnownScheme scheme;
  dxOffice11TextColor = RGBToColor(1, 2, 3);
  dxOffice11DisabledTextColors[0] = RGBToColor(140, 141, 142);
  // The same record is used throughout and its flags add up, so the order of the steps tests
  // precedence. An open list wins over a plain selection, and a disabled item wins over both
  // although Selected and OpensMenu are still set.
  TdxBarItemDrawInfo info;
  TColor text, back;
  Office11()->GetTextColors(info, text, back);
  EXPECT_EQ(text, dxOffice11TextColor);
  info.Selected = true;
  Office11()->GetTextColors(info, text, back);
  EXPECT_EQ(back, dxOffice11HotColor);
  info.OpensMenu = true;
  Office11()->GetTextColors(info, text, back);
  EXPECT_EQ(back, dxOffice11PressedColor) << "over the pressed colour while its list is open";
  info.Enabled = false;
  Office11()->GetTextColors(info, text, back);
  EXPECT_EQ(text, dxOffice11DisabledTextColors[0]);
  EXPECT_EQ(back, clBtnFace);
  Office11()->GetEditColors(true, text, back);
  EXPECT_EQ(text, dxOffice11TextColor);
  EXPECT_EQ(back, clWindow);
  // The three bar text colours have fixed uses: entry 0 for the caption text, entry 1 for a hot
  // glyph and entry 2 for a pressed one. The two flags of GetCaptionGlyphColor are hot first, then
  // pressed.
  EXPECT_EQ(Office11()->GetCaptionColor(true), dxOffice11FloatingBarCaptionBandColor);
  EXPECT_EQ(Office11()->GetCaptionTextColor(), dxOffice11BarTextColors[0]);
  EXPECT_EQ(Office11()->GetCaptionGlyphColor(true, false), dxOffice11BarTextColors[1]);
  EXPECT_EQ(Office11()->GetCaptionGlyphColor(false, true), dxOffice11BarTextColors[2]);

  // A disabled caption is drawn once, in the grey of the scheme: never embossed.
  auto b = MakeBitmap(80, 20, Ground);
  b->Canvas()->Font()->SetName("Tahoma");
  TdxBarItemDrawInfo disabled;
  disabled.Enabled = false;
  Office11()->DrawCaptionEx(b->Canvas(), TRect{0, 0, 80, 20}, "Mmm", disabled, false, false, false);
  // Embossed text would leave a second copy in the button highlight colour, so its absence is
  // checked by a count of zero. For the grey a minimum of more than 10 pixels is enough, as the
  // exact shape of the letters depends on the font.
  EXPECT_GT(CountPixels(*b, ColorToRGB(dxOffice11DisabledTextColors[0])), 10);
  EXPECT_EQ(CountPixels(*b, ColorToRGB(clBtnHighlight)), 0);
}

namespace {
// A window procedure is a plain function and has no place for test data, so the previous procedure
// and the counter are kept here. Only one window can be watched at a time.
WNDPROC FramedProc = nullptr;
int FrameRepaints = 0;
// Messages are counted and then passed on to the window's previous procedure, so the bar still
// paints its frame as usual while it is watched.
LRESULT CALLBACK CountFrameRepaints(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCPAINT) ++FrameRepaints;
  return CallWindowProcW(FramedProc, window, msg, wParam, lParam);
}
} // namespace

TEST(Office11Painter, RealDocksBarsAndMenusShowTheLook) {
  TFormPtr<TForm> form{new TForm(nullptr, TCreateNew{})};
  form->SetBounds(40, 40, 400, 260);
  form->Show();
  auto* manager = new TdxBarManager(form.get());
  manager->SetStyle(bmsOffice11);
  auto* button = new TdxBarButton(form.get());
  button->SetCaption("&Go");
  TdxBar* bar = manager->Bars()->Add();
  bar->ItemLinks()->Add(button);
  bar->SetDockingStyle(dsTop);
  bar->SetVisible(true);
  // The bar gets its window and its place in a dock while messages are handled, so Control() and
  // its parent are read only after this call.
  PumpMessages();
  TdxBarControl* window = bar->Control();
  ASSERT_TRUE(window);
  auto* dock = dynamic_cast<TdxDockControl*>(window->Parent());
  ASSERT_TRUE(dock);
  TColor first, last;
  TdxBarItemControlOffice11PainterMeta::GetDockColors(0, first, last);
  TRect dockClient = dock->ClientRect();
  // Works in the dock's coordinates with the client rectangle taken before the form is resized
  // below. Pixels of the bar's own picture therefore need window->Left() added before they are
  // looked up.
  auto d = [&](int x) { return ColorToRGB(dxOffice11GetGradientColor(dockClient, x, first, true, last)); };
  auto dockPicture = RenderControl(dock);
  EXPECT_EQ(dockPicture->Canvas()->Pixels(0, 1), d(0));
  EXPECT_EQ(dockPicture->Canvas()->Pixels(dockClient.Right - 1, 1), d(dockClient.Right - 1));
  // The bar's outline: the dock at its outermost corner, the edge line along
  // its bottom.
  auto picture = RenderControl(window);
  int w = window->Width(), h = window->Height();
  EXPECT_EQ(picture->Canvas()->Pixels(2, 1), d(window->Left() + 2));
  EXPECT_EQ(picture->Canvas()->Pixels(0, h / 2), d(window->Left()));
  EXPECT_EQ(picture->Canvas()->Pixels(w / 2, h - 1), ColorToRGB(dxOffice11BarEdgeColors[0]));

  // A site that changes size repaints its gradient and the bars that show it.
  ValidateRect(dock->Handle(), nullptr);
  ValidateRect(window->Handle(), nullptr);
  form->SetWidth(form->Width() + 40);
  RECT dockUpdate{}, barUpdate{};
  EXPECT_TRUE(GetUpdateRect(dock->Handle(), &dockUpdate, FALSE));
  EXPECT_EQ(dockUpdate.left, 0) << "all of it, not only the new part";
  EXPECT_TRUE(GetUpdateRect(window->Handle(), &barUpdate, FALSE));
  PumpMessages();

  // A mark changing its state repaints the outline around it, in the
  // bar's frame, too.
  ASSERT_TRUE(window->HasMarkButton());
  // Pending painting is finished before the counter is reset, or an older repaint could be taken
  // for the one that SetMarkState causes. The second UpdateWindow below forces the painting at
  // once, while the counting procedure is still in place.
  UpdateWindow(window->Handle());
  FrameRepaints = 0;
  FramedProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(window->Handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountFrameRepaints)));
  window->SetMarkState(1);
  UpdateWindow(window->Handle());
  SetWindowLongPtrW(window->Handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FramedProc));
  EXPECT_GE(FrameRepaints, 1);
  window->SetMarkState(0);

  // A menu shows its glyph band down its left side.
  auto* popup = new TdxBarPopupMenu(form.get());
  popup->SetBarManager(manager);
  popup->ItemLinks()->Add(button);
  // The checks need Popup to return while the menu is still on the screen. The property is put
  // back as soon as the menu is open.
  popup->SetNonModalDropDown(true);
  popup->Popup(100, 100);
  popup->SetNonModalDropDown(false);
  TdxBarSubMenuControl* menu = popup->GetSubMenuControl();
  ASSERT_TRUE(menu);
  // A selected row would paint its hot colour across the band, and the middle row sampled below
  // could be just that one.
  menu->SetSelectedControl(nullptr);
  auto menuPicture = MakeBitmap(menu->Width(), menu->Height(), Ground);
  menu->PaintWindowPicture(menuPicture->Canvas());
  int y = menu->Height() / 2;
  EXPECT_EQ(menuPicture->Canvas()->Pixels(1, y), ColorToRGB(dxOffice11MenuIndentColor1)) << "the ring starts the band";
  EXPECT_EQ(menuPicture->Canvas()->Pixels(menu->Width() - 3, y), ColorToRGB(dxOffice11MenuColor));
  EXPECT_EQ(menuPicture->Canvas()->Pixels(0, y), ColorToRGB(dxOffice11MenuBorderColor));
  // The menu was opened without anything waiting for it, so it has to be closed here before the
  // form goes away.
  if (TCustomdxBarControl* active = dxBarActiveBarControl()) active->CloseAll();
}

// --- The themed painter ---------------------------------------------------------------------------

namespace {
// The two fields after the rectangle are left empty and zero. Calls are compared as whole records,
// so a painter that passed something else there would not match.
TThemeCall Background(const wchar_t* cls, int part, int state, TRect r) {
  return {"DrawThemeBackground", cls, part, state, r, {}, 0};
}
} // namespace

TEST(XPPainter, ItemsDrawThemeButtonsInTheirStates) {
  TFakeThemeLibrary library;
  auto b = MakeBitmap(60, 30, Ground);
  TCanvas* c = b->Canvas();
  const TRect r{0, 0, 23, 22};
  auto info = [](bool enabled, bool selected, bool pressed, bool down, bool opens = false) {
    TdxBarItemDrawInfo i;
    i.Enabled = enabled;
    i.Selected = selected;
    i.Pressed = pressed;
    i.Down = down;
    i.OpensMenu = opens;
    return i;
  };
  // The cases fix the order in which flags win: disabled before pressed, pressed before down, and
  // hot only when none of these applies. OpensMenu does not change the state but the part, from a
  // plain button to the main half of a split button.
  struct TCase {
    const char* name;
    TdxBarItemDrawInfo info;
    TThemeCall expected;
  } cases[] = {
      {"normal", info(true, false, false, false), Background(L"ToolBar", TP_BUTTON, TS_NORMAL, r)},
      {"hot", info(true, true, false, false), Background(L"ToolBar", TP_BUTTON, TS_HOT, r)},
      {"down", info(true, false, false, true), Background(L"ToolBar", TP_BUTTON, TS_CHECKED, r)},
      {"pressed wins over down", info(true, true, true, true), Background(L"ToolBar", TP_BUTTON, TS_PRESSED, r)},
      {"disabled wins", info(false, true, true, true), Background(L"ToolBar", TP_BUTTON, TS_DISABLED, r)},
      {"drop-down main part", info(true, true, false, false, true),
       Background(L"ToolBar", TP_SPLITBUTTON, TS_HOT, r)},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.name);
    library.Calls.clear();
    XP()->DrawGlyphFrame(c, r, k.info, false);
    EXPECT_EQ(library.Calls, std::vector<TThemeCall>{k.expected});
  }
  // The arrow part of a drop-down button on a bar; disabled with its drop-down off.
  library.Calls.clear();
  // The last argument tells whether the drop-down is enabled. The two calls have the same item
  // record, enabled and selected, so the change from hot to disabled comes from that argument
  // alone.
  XP()->DrawButtonArrowPart(c, TRect{23, 0, 34, 22}, info(true, true, false, false), false, true);
  XP()->DrawButtonArrowPart(c, TRect{23, 0, 34, 22}, info(true, true, false, false), false, false);
  EXPECT_EQ(library.Calls, (std::vector<TThemeCall>{Background(L"ToolBar", TP_SPLITBUTTONDROPDOWN, TS_HOT, {23, 0, 34, 22}),
                                                    Background(L"ToolBar", TP_SPLITBUTTONDROPDOWN, TS_DISABLED, {23, 0, 34, 22})}));
  // A selected row in a menu is filled plainly in the highlight.
  library.Calls.clear();
  TdxBarItemDrawInfo menu = info(true, true, false, false);
  menu.Kind = 1;
  XP()->DrawGlyphFrame(c, r, menu, false);
  EXPECT_TRUE(library.Calls.empty());
  // The fill must be the colour that GetGlyphBoxColor gives for the same record and the same flag,
  // so the two methods cannot drift apart unnoticed.
  EXPECT_EQ(At(*b, 11, 11), ColorToRGB(XP()->GetGlyphBoxColor(menu, false)));
}

TEST(XPPainter, BarsDocksAndButtonsUseTheirParts) {
  TFakeThemeLibrary library;
  auto b = MakeBitmap(80, 40, Ground);
  TCanvas* c = b->Canvas();
  using TDraw = std::function<void()>;
  // The orientation is not passed for separators and grips; it follows from the shape of the
  // rectangle. A separator 6 x 26 stands upright and takes TP_SEPARATORVERT, one of 26 x 6 takes
  // TP_SEPARATOR. A grip area of 15 x 26 takes RP_GRIPPER, shortened by two pixels to 13.
  struct TCase {
    const char* name;
    TDraw draw;
    // The order of the calls matters, as the lists are compared entry by entry: where a part
    // stands on the bar, the bar's background comes first. For progress the bar's content is 3 to
    // 43, 40 wide, so 50 percent gives a chunk of 20, from 3 to 23.
    std::vector<TThemeCall> expected;
  } cases[] = {
      {"bar", [&] { XP()->DrawBarBackground(c, {0, 0, 80, 26}); }, {Background(L"Status", SP_BACKGROUND, 0, {0, 0, 80, 26})}},
      {"dock", [&] { XP()->DrawDockBackground(c, {0, 0, 80, 30}, clBtnFace, 0); },
       {Background(L"Rebar", RP_BACKGROUND, 1, {0, 0, 80, 30})}},
      {"separator on a horizontal bar", [&] { XP()->DrawSeparator(c, {10, 0, 16, 26}); },
       {Background(L"Status", SP_BACKGROUND, 0, {10, 0, 16, 26}), Background(L"ToolBar", TP_SEPARATORVERT, 1, {10, 0, 16, 26})}},
      {"separator on a vertical bar", [&] { XP()->DrawSeparator(c, {0, 10, 26, 16}); },
       {Background(L"Status", SP_BACKGROUND, 0, {0, 10, 26, 16}), Background(L"ToolBar", TP_SEPARATOR, 1, {0, 10, 26, 16})}},
      {"grip of a horizontal bar", [&] { XP()->DrawGrip(c, {0, 0, 15, 26}); },
       {Background(L"Rebar", RP_GRIPPER, 1, {0, 0, 13, 26})}},
      {"grip of a vertical bar", [&] { XP()->DrawGrip(c, {0, 0, 26, 15}); },
       {Background(L"Rebar", RP_GRIPPERVERT, 1, {0, 0, 26, 13})}},
      {"hot mark", [&] { XP()->DrawMarkBackground(c, {60, 0, 71, 26}, 1); },
       {Background(L"Status", SP_BACKGROUND, 0, {60, 0, 71, 26}), Background(L"ToolBar", TP_BUTTON, 2, {60, 0, 71, 26})}},
      {"pressed close button", [&] { XP()->DrawCloseButton(c, {0, 0, 13, 13}, true, true); },
       {Background(L"Window", WP_SMALLCLOSEBUTTON, 3, {0, 0, 13, 13})}},
      {"child restore button, hot", [&] { XP()->DrawMDIButton(c, {0, 0, 16, 14}, TdxBarMDIButton::Restore, true, true, false); },
       {Background(L"Status", SP_BACKGROUND, 0, {0, 0, 16, 14}), Background(L"Window", WP_MDIRESTOREBUTTON, 2, {0, 0, 16, 14})}},
      {"child close button, disabled", [&] { XP()->DrawMDIButton(c, {0, 0, 16, 14}, TdxBarMDIButton::Close, false, true, true); },
       {Background(L"Status", SP_BACKGROUND, 0, {0, 0, 16, 14}), Background(L"Window", WP_MDICLOSEBUTTON, 4, {0, 0, 16, 14})}},
      {"child minimize button", [&] { XP()->DrawMDIButton(c, {0, 0, 16, 14}, TdxBarMDIButton::Minimize, true, false, false); },
       {Background(L"Status", SP_BACKGROUND, 0, {0, 0, 16, 14}), Background(L"Window", WP_MDIMINBUTTON, 1, {0, 0, 16, 14})}},
      {"dropped combo button", [&] {
         TdxBarItemDrawInfo i;
         // The returned rectangle is where the button lies, 13 wide at the right end, and the
         // themed part must be drawn in just that rectangle, with the pressed state while the list
         // is dropped.
         EXPECT_EQ(XP()->DrawComboButton(c, {0, 0, 60, 20}, i, true, 13), (TRect{47, 0, 60, 20}));
       },
       {Background(L"ComboBox", CP_DROPDOWNBUTTON, 3, {47, 0, 60, 20})}},
      {"hot spin half", [&] { XP()->DrawSpinButton(c, {0, 0, 10, 8}, false, true, false, true); },
       {Background(L"Spin", SPNP_DOWN, 2, {0, 0, 10, 8})}},
      {"progress at 50 percent", [&] { XP()->DrawProgress(c, {0, 0, 46, 16}, 50, false, clRed); },
       {Background(L"Progress", PP_BAR, 0, {0, 0, 46, 16}), Background(L"Progress", PP_CHUNK, 0, {3, 3, 23, 13})}},
      {"menu separator", [&] { XP()->DrawMenuSeparator(c, {0, 0, 60, 5}, 20); },
       {Background(L"ToolBar", TP_SEPARATORVERT, 1, {0, 0, 60, 5})}},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.name);
    library.Calls.clear();
    k.draw();
    EXPECT_EQ(library.Calls, k.expected);
  }
}

TEST(XPPainter, MetricsComeFromTheTheme) {
  TFakeThemeLibrary library;
  // Width and height differ, so a metric that read the wrong one would show. Grip and separator
  // sizes follow the width of 13, while the menu separator's height follows the 11.
  library.PartSize = {13, 11};
  library.ContentInset = 3;
  library.Color = 0x00123456;
  EXPECT_EQ(XP()->GetGripWidth(), 13);
  // The grip area is the gripper's 13 plus two pixels. DrawGrip takes the same two off again, so
  // both must change together.
  EXPECT_EQ(XP()->GetGripAreaSize(), 15);
  EXPECT_EQ(XP()->GetSeparatorSize(), 13);
  EXPECT_EQ(XP()->GetSeparatorMargin(), 6);
  EXPECT_EQ(XP()->GetComboButtonWidth(7), 13);
  EXPECT_EQ(XP()->GetCloseButtonSize(), (TSize{13, 11}));
  EXPECT_EQ(XP()->GetSizeGripSize(), (TSize{13, 11}));
  EXPECT_EQ(XP()->GetMenuSeparatorHeight(), 11);
  // The edit height is the content inset of 3 above and below plus 5 more, 11 in all. The button
  // margins are the two insets alone, 6.
  EXPECT_EQ(XP()->GetEditHeightMargin(), 3 + 3 + 5);
  EXPECT_EQ(XP()->GetButtonHeightMargin(), 6);
  EXPECT_EQ(XP()->GetButtonWidthMargin(), 6);
  EXPECT_EQ(XP()->GetHighlightColor(), static_cast<TColor>(0x00123456));
  EXPECT_EQ(XP()->GetButtonArrowWidth(11, false), TdxBarItemControlEnhancedPainter::StaticClass().GetButtonArrowWidth(11, false) + 3);
  TRect caption{0, 0, 20, 20};
  XP()->ShiftCaptionWhenDown(caption, true, false);
  EXPECT_EQ(caption, (TRect{1, 1, 21, 21}));
}

TEST(XPPainter, PlainFillsShowAtPixels) {
  TFakeThemeLibrary library;
  auto b = MakeBitmap(40, 30, Ground);
  XP()->DrawPushButton(b->Canvas(), TRect{0, 0, 40, 30}, "", false, true);
  EXPECT_EQ(CountPixels(*b, ColorToRGB(clWindow)), 40 * 30) << "the recording library paints nothing over it";
  auto m = MakeBitmap(40, 30, Ground);
  XP()->DrawMenuWindow(m->Canvas(), TRect{0, 0, 40, 30});
  EXPECT_EQ(At(*m, 20, 0), ColorToRGB(clBtnShadow));
  EXPECT_EQ(At(*m, 20, 1), ColorToRGB(clMenu));
  EXPECT_EQ(At(*m, 20, 2), Ground);
  // Without a theme the highlight is the system's.
  library.Classes.clear();
  dxCloseAllThemes();
  EXPECT_EQ(XP()->GetHighlightColor(), clHighlight);
}

TEST(XPPainter, TheDragStripIsTheCaptionColourInsideATwoPixelMenuRing) {
  TFakeThemeLibrary library;
  struct TCase {
    const char* name;
    bool hot;
    TColor caption;
  } cases[] = {{"idle", false, clInactiveCaption}, {"hot", true, clActiveCaption}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto b = MakeBitmap(40, 12, Ground);
    XP()->DrawMenuCaption(b->Canvas(), TRect{0, 0, 40, 12}, c.hot);
    EXPECT_EQ(At(*b, 1, 6), ColorToRGB(clMenu));
    EXPECT_EQ(At(*b, 20, 1), ColorToRGB(clMenu));
    // In a strip of 40 x 12 the ring covers rows 0, 1, 10 and 11, so the caption colour is checked
    // in row 9 and the ring again in row 10.
    EXPECT_EQ(At(*b, 2, 6), ColorToRGB(c.caption));
    EXPECT_EQ(At(*b, 20, 9), ColorToRGB(c.caption));
    EXPECT_EQ(At(*b, 20, 10), ColorToRGB(clMenu));
  }
}

TEST(XPPainter, TheManagerUsesItOnlyWhileThemesAreAvailable) {
  TFormPtr<TForm> form{new TForm(nullptr, TCreateNew{})};
  auto* manager = new TdxBarManager(form.get());
  {
    TFakeThemeLibrary library;
    manager->SetStyle(bmsXP);
    EXPECT_EQ(manager->GetPainterClass(), XP());
  }
  {
    TFakeThemeLibrary library(false);
    // The style itself stays bmsXP; only the themes have gone. StyleChanged makes the manager
    // choose again, and the enhanced painter takes over because the themed one has no parts to
    // draw with.
    manager->StyleChanged();
    EXPECT_EQ(manager->GetPainterClass(), &TdxBarItemControlEnhancedPainter::StaticClass());
  }
}

TEST(XPPainter, TheFloatingCaptionMarkShowsItsHotAndOpenStates) {
  TFakeThemeLibrary library;
  auto b = MakeBitmap(40, 20, Ground);
  // The mark is 16 x 16, and the triangle is 7 wide and 4 high. Centred, with halves dropped, it
  // starts at 10 + 9 / 2 = 14 and 2 + 12 / 2 = 8; its tip is three columns and three rows further
  // on, at (17, 11).
  const TRect mark{10, 2, 26, 18};
  struct TCase {
    const char* name;
    int state;
    std::vector<TThemeCall> expected;
  } cases[] = {
      {"idle: the triangle alone", 0, {}},
      {"hot", 1, {Background(L"ToolBar", TP_BUTTON, TS_HOT, mark)}},
      {"open", 2, {Background(L"ToolBar", TP_BUTTON, TS_PRESSED, mark)}},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.name);
    library.Calls.clear();
    XP()->DrawCaptionMark(b->Canvas(), mark, k.state, true);
    EXPECT_EQ(library.Calls, k.expected);
    // The triangle over it: 7 wide at (14, 8), its tip at (17, 11).
    EXPECT_EQ(At(*b, 14, 8), ColorToRGB(XP()->GetCaptionGlyphColor(k.state == 1, k.state == 2)));
    EXPECT_EQ(At(*b, 17, 11), ColorToRGB(XP()->GetCaptionGlyphColor(k.state == 1, k.state == 2)));
  }
}

TEST(XPPainter, ADockedBarsBorderIsItsBackgroundWithTheGripperInIt) {
  TFakeThemeLibrary library;
  EXPECT_EQ(XP()->GetBarBorderWidths(false, false), (TRect{2, 2, 2, 2}));
  // The zeros stand beside border widths of 2: this painter keeps space for the border but gives
  // an empty rectangle for it, where the Office11 painter returns its widths in both calls.
  EXPECT_EQ(XP()->GetDockedBorderRect(false, false), (TRect{0, 0, 0, 0}));
  auto b = MakeBitmap(80, 40, Ground);
  TdxBarDockedInfo info;
  library.Calls.clear();
  // The rectangle 80 x 26 less two pixels on each side is 2 to 78 by 2 to 24. The gripper takes
  // the first 13 pixels of its length, so it ends at 15. For the vertical bar below, the same 13
  // are taken from the top.
  XP()->DrawBarBorder(b->Canvas(), TRect{0, 0, 80, 26}, info);
  // The border rectangle less two pixels, the gripper at its start.
  EXPECT_EQ(library.Calls, (std::vector<TThemeCall>{Background(L"Rebar", RP_GRIPPER, 1, {2, 2, 15, 24})}));
  info.Vertical = true;
  library.Calls.clear();
  XP()->DrawBarBorder(b->Canvas(), TRect{0, 0, 26, 80}, info);
  EXPECT_EQ(library.Calls, (std::vector<TThemeCall>{Background(L"Rebar", RP_GRIPPERVERT, 1, {2, 2, 24, 15})}));
}

TEST(Office11Painter, AMainMenuKeepsItsBorderOnlyAcrossIt) {
  struct TCase {
    const char* name;
    bool mainMenu, vertical;
    TRect widths;
  } cases[] = {
      {"a tool bar", false, false, {2, 2, 2, 2}},
      {"a main menu docked at the top", true, false, {0, 2, 0, 2}},
      {"a main menu docked at a side", true, true, {2, 0, 2, 0}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Office11()->GetBarBorderWidths(c.mainMenu, c.vertical), c.widths);
    EXPECT_EQ(Office11()->GetDockedBorderRect(c.mainMenu, c.vertical), c.widths) << "drawn whole by the painter";
  }
}

TEST(XPPainter, TheStatusSizeGripIsTheStatusGripperOverTheBar) {
  TFakeThemeLibrary library;
  library.PartSize = {13, 11};
  auto b = MakeBitmap(40, 30, Ground);
  // The grip is set into the bottom-right corner by its own size: 20 - 13 = 7 and 20 - 11 = 9. The
  // bar's background is drawn first over the whole rectangle.
  XP()->DrawStatusSizeGrip(b->Canvas(), TRect{0, 0, 20, 20});
  EXPECT_EQ(library.Calls, (std::vector<TThemeCall>{Background(L"Status", SP_BACKGROUND, 0, {0, 0, 20, 20}),
                                                    Background(L"Status", SP_GRIPPER, 0, {7, 9, 20, 20})}));
}

TEST(XPPainter, EditItemsTakeTheThemedEditPartAndColours) {
  TFakeThemeLibrary library;
  library.Color = 0x00203040;
  struct TState {
    const char* name;
    bool enabled, readOnly;
    int state;
  } states[] = {{"normal", true, false, 1}, {"read-only", true, true, 6}, {"disabled", false, false, 4},
                {"disabled wins over read-only", false, true, 4}};
  for (const TState& c : states) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(dxBarThemedEditState(c.enabled, c.readOnly), c.state);
  }
  HTHEME edit = dxOpenTheme(tckEdit);
  // Only a disabled edit asks the theme for its fill; the text colour
  // always comes from the theme when it has one.
  EXPECT_EQ(dxBarThemedEditFillColor(edit, 1), clWindow);
  EXPECT_EQ(dxBarThemedEditFillColor(edit, 4), static_cast<TColor>(0x00203040));
  EXPECT_EQ(dxBarThemedEditTextColor(edit, 6), static_cast<TColor>(0x00203040));
  // Without a theme handle the functions fall back to system colours: the window colour for the
  // fill even when disabled, grey text for state 4 and window text for state 1.
  EXPECT_EQ(dxBarThemedEditFillColor(nullptr, 4), clWindow);
  EXPECT_EQ(dxBarThemedEditTextColor(nullptr, 4), clGrayText);
  EXPECT_EQ(dxBarThemedEditTextColor(nullptr, 1), clWindowText);
  EXPECT_EQ(dxBarThemedToolbarColor(), static_cast<TColor>(0x00203040));

  auto b = MakeBitmap(80, 24, Ground);
  TCanvas* c = b->Canvas();
  // Holds a copy of the item record, so the flags of the records below have to be set before the
  // array is built; later changes would not reach it.
  struct TFrame {
    const char* name;
    TdxBarItemDrawInfo info;
    std::vector<TThemeCall> expected;
  };
  TdxBarItemDrawInfo idle, readOnly, hotOnBar, hotInMenu;
  readOnly.ReadOnly = true;
  hotOnBar.Selected = true;
  hotInMenu.Selected = true;
  hotInMenu.Kind = 1;
  const TRect box{0, 0, 80, 24};
  TFrame frames[] = {
      {"idle", idle, {Background(L"Edit", EP_EDITTEXT, 1, box)}},
      {"read-only", readOnly, {Background(L"Edit", EP_EDITTEXT, 6, box)}},
      {"hot on a bar: the item's ring instead", hotOnBar, {}},
      {"hot in a menu", hotInMenu, {Background(L"Edit", EP_EDITTEXT, 1, box)}},
  };
  for (const TFrame& f : frames) {
    SCOPED_TRACE(f.name);
    library.Calls.clear();
    // DrawEditFrame changes the rectangle it is given, so each case starts from a new copy. It is
    // reduced by the content inset of 3 on each side even when no part is drawn, so the text does
    // not move when the mouse comes over the item.
    TRect r = box;
    XP()->DrawEditFrame(c, r, f.info);
    EXPECT_EQ(library.Calls, f.expected);
    EXPECT_EQ(r, (TRect{3, 3, 77, 21})) << "the part's content rectangle is left";
  }
  TdxBarItemDrawInfo disabled;
  disabled.Enabled = false;
  // The two fills go over the same area, first the theme's colour for a disabled edit and then the
  // window colour for an idle one. The second check thus also shows that the box is fully
  // repainted.
  XP()->DrawEditBox(c, TRect{3, 3, 77, 21}, disabled);
  EXPECT_EQ(At(*b, 40, 12), ColorToRGB(static_cast<TColor>(0x00203040)));
  XP()->DrawEditBox(c, TRect{3, 3, 77, 21}, idle);
  EXPECT_EQ(At(*b, 40, 12), ColorToRGB(clWindow));
}

TEST(XPPainter, MainMenuItemsLightInTheHighlightAndMetricsFollowTheParts) {
  TFakeThemeLibrary library;
  library.PartSize = {13, 11};
  auto b = MakeBitmap(60, 22, Ground);
  TdxBarItemControlPainterMeta::TSubItemMetrics m;
  m.MainMenu = true;
  m.CaptionWidth = 20;
  TdxBarItemDrawInfo hot;
  hot.Selected = true;
  hot.OpensMenu = true;
  // The main menu flag alone switches the themed button off. With no caption and no glyph, the
  // highlight must cover all 60 * 22 = 1320 pixels. The record is used again below with only that
  // flag changed.
  XP()->DrawSubItem(b->Canvas(), TRect{0, 0, 60, 22}, hot, m, "", nullptr, -1);
  EXPECT_TRUE(library.Calls.empty()) << "no themed button";
  EXPECT_EQ(CountPixels(*b, ColorToRGB(clHighlight)), 60 * 22);
  // The same item on another bar is a themed split button.
  m.MainMenu = false;
  XP()->DrawSubItem(b->Canvas(), TRect{0, 0, 60, 22}, hot, m, "", nullptr, -1);
  EXPECT_EQ(library.CallsOf("DrawThemeBackground").front().Part, TP_SPLITBUTTON);

  // A selected check box in a menu sits on the highlight.
  TdxBarItemDrawInfo check;
  check.Kind = 1;
  check.Selected = true;
  // The flag decides here: the same selected record gives the highlight when it is true and the
  // plain menu colour when it is false.
  EXPECT_EQ(XP()->GetGlyphBoxColor(check, true), clHighlight);
  EXPECT_EQ(XP()->GetGlyphBoxColor(check, false), clMenu);

  EXPECT_EQ(XP()->GetPressedGlyphShift(false), 1);
  EXPECT_EQ(XP()->GetPressedGlyphShift(true), 0) << "down already moved it";
  // Two pixels of menu ring above and below are added to the height passed in, 10 + 4 = 14. That
  // is the ring DrawMenuCaption paints, so the height and the drawing have to agree.
  EXPECT_EQ(XP()->GetMenuCaptionHeight(10), 14);
  EXPECT_EQ(XP()->GetPopupItemHeight(), 11 + 3 + 3);
  // The larger of two sums counts, 11 + 4 = 15 against 13 + 1 = 14, so with this part size the
  // height of the grip decides.
  EXPECT_EQ(XP()->GetDropDownGripHeight(), std::max(11 + 4, 13 + 1));
  EXPECT_EQ(XP()->GetLoweredFrameWidth(), 1);
}

TEST(XPPainter, ThemedCloseButtonAndSizeGripTakeTheirCorner) {
  TFakeThemeLibrary library;
  library.PartSize = {13, 11};
  auto b = MakeBitmap(60, 30, Ground);
  HDC dc = b->Canvas()->Handle();
  struct TClose {
    const char* name;
    int side;
    bool hot, pressed;
    TRect expected;
    int state;
  } closes[] = {
      // Centred down the strip: 9 pixels in, as far from its end.
      {"right end", 0, false, false, {38, 9, 51, 20}, 1},
      {"left end for corner 1", 1, true, false, {9, 9, 22, 20}, 2},
      {"left end for corner 3, pressed", 3, true, true, {9, 9, 22, 20}, 3},
  };
  for (const TClose& c : closes) {
    SCOPED_TRACE(c.name);
    library.Calls.clear();
    TRect r{0, 0, 60, 30};
    // The rectangle goes in as the strip and comes back as the button's place. The button is 13 x
    // 11, so it lies (30 - 11) / 2 = 9 from the top and keeps the same 9 from the strip's end: 60
    // - 9 - 13 = 38 at the right, or 9 at the left.
    dxBarDrawThemedCloseButton(dc, r, c.hot, c.side, c.pressed);
    EXPECT_EQ(r, c.expected);
    EXPECT_EQ(library.Calls, (std::vector<TThemeCall>{Background(L"Window", WP_SMALLCLOSEBUTTON, c.state, c.expected)}));
  }
  EXPECT_EQ(dxBarThemedSizeGripSize(), (TSize{15, 13}));
  // Corners 0 and 1 are at the top, 2 and 3 at the bottom, with the odd ones at the right. The
  // place taken is 16 x 13, so in a strip of 60 x 30 the right ones start at 44 and the lower ones
  // at 17.
  struct TGrip {
    int corner;
    TRect expected;
  } grips[] = {{0, {0, 0, 16, 13}}, {1, {44, 0, 60, 13}}, {2, {0, 17, 16, 30}}, {3, {44, 17, 60, 30}}};
  for (const TGrip& g : grips) {
    SCOPED_TRACE(g.corner);
    library.Calls.clear();
    TRect r{0, 0, 60, 30};
    dxBarDrawThemedSizeGrip(dc, r, g.corner);
    EXPECT_EQ(r, g.expected);
    ASSERT_EQ(library.Calls.size(), 1u);
    EXPECT_EQ(library.Calls[0].Part, SBP_SIZEBOX);
    // The drawn rectangle is the same for the four corners, because it is given in the coordinates
    // of a separate picture and not in those of the strip. Only r tells where the grip ends up.
    EXPECT_EQ(library.Calls[0].Rect, (TRect{2, 2, 16, 13})) << "drawn apart, two pixels in";
  }
}

TEST(XPPainter, MarksOfBarsWithoutBorderAreNarrowedAcrossTheBar) {
  TFakeThemeLibrary library;
  auto b = MakeBitmap(80, 30, Ground);
  TdxBarDockedInfo plain, outlined;
  outlined.Outlined = true;
  library.Calls.clear();
  XP()->DrawDockedMark(b->Canvas(), TRect{60, 0, 71, 26}, false, plain);
  XP()->DrawDockedMark(b->Canvas(), TRect{60, 0, 71, 26}, false, outlined);
  std::vector<TThemeCall> buttons;
  // Other backgrounds are recorded too, so only the button parts are kept, in the order of the two
  // draws. The bar without an outline loses two pixels at the top and bottom, 2 to 24 out of 0 to
  // 26, and keeps its length; the outlined one uses its full rectangle.
  for (const TThemeCall& call : library.CallsOf("DrawThemeBackground"))
    if (call.Part == TP_BUTTON) buttons.push_back(call);
  ASSERT_EQ(buttons.size(), 2u);
  EXPECT_EQ(buttons[0].Rect, (TRect{60, 2, 71, 24}));
  EXPECT_EQ(buttons[1].Rect, (TRect{60, 0, 71, 26}));
}

TEST(XPPainter, DockRowsAreMarkedOffButTheOneAtTheInnerEdge) {
  TFakeThemeLibrary library;
  TFormPtr<TForm> form{new TForm(nullptr, TCreateNew{})};
  form->SetBounds(40, 40, 500, 200);
  form->Show();
  auto* manager = new TdxBarManager(form.get());
  manager->SetStyle(bmsXP);
  TdxBar* bars[2] = {};
  for (int i = 0; i < 2; ++i) {
    auto* button = new TdxBarButton(form.get());
    button->SetCaption("B");
    bars[i] = manager->Bars()->Add();
    bars[i]->ItemLinks()->Add(button);
    bars[i]->SetDockingStyle(dsTop);
    // A row of its own for each bar gives the dock two rows, and the assertion after the pumping
    // checks that the first really lies above the second. At a top dock the inner edge is the
    // lower one, so the second row is the one that must stay without lines.
    bars[i]->SetRow(i);
    bars[i]->SetVisible(true);
  }
  PumpMessages();
  TdxBarControl* first = bars[0]->Control();
  TdxBarControl* second = bars[1]->Control();
  ASSERT_TRUE(first && second);
  ASSERT_LT(first->Top(), second->Top());
  auto* dock = dynamic_cast<TdxDockControl*>(first->Parent());
  ASSERT_TRUE(dock);
  auto picture = RenderControl(dock);
  // The lines are looked for near the dock's right end, where the short bars with one button do
  // not cover the dock. The first row must have a light line along its top and a dark one along
  // its bottom.
  int x = dock->ClientWidth() - 2;  // beyond the bars
  EXPECT_EQ(picture->Canvas()->Pixels(x, first->Top()), ColorToRGB(clBtnHighlight));
  EXPECT_EQ(picture->Canvas()->Pixels(x, first->Top() + first->Height() - 1), ColorToRGB(clBtnShadow));
  EXPECT_NE(picture->Canvas()->Pixels(x, second->Top()), ColorToRGB(clBtnHighlight)) << "the row at the inner edge";
  EXPECT_NE(picture->Canvas()->Pixels(x, second->Top() + second->Height() - 1), ColorToRGB(clBtnShadow));
}
