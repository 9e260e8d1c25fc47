// The Office11 and themed item-control painters: Office11 gradients,
// frames, separators, marks and floating frames at pixels on memory bitmaps
// with a scheme of known colours; the themed painter's parts, states and
// metrics against the recording visual-styles library; the manager's choice
// of both painters.
#include <gtest/gtest.h>

#include <set>

#include "bars/barmanager.h"
#include "bars/itemcontrolpainteroffice11.h"
#include "bars/itemcontrolpainterxp.h"
#include "bars/statusbaroffice11.h"
#include "lookandfeel/tests/faketheme.h"
#include "lookandfeel/thememanager.h"
#include "platform/controls/forms.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/testing/graphicstesting.h"
#include "platform/testing/uitesting.h"

using namespace dxbar_theme;

namespace {

const TdxBarItemControlOffice11PainterMeta* Office11() { return &TdxBarItemControlOffice11Painter::StaticClass(); }
const TdxBarItemControlXPPainterMeta* XP() { return &TdxBarItemControlXPPainter::StaticClass(); }

constexpr TColor Ground = RGBToColor(10, 200, 30);

// The scheme referenced for one test, with colours of our own so that each
// part of a drawing shows which colour it took; the real ones come back.
struct TKnownScheme {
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
    dxOffice11MarkArrowColor1 = RGBToColor(0, 0, 0);
    dxOffice11MarkArrowColor2 = RGBToColor(255, 255, 255);
    for (int s = 0; s < 3; ++s) {
      dxOffice11BarMarkColors1[s] = RGBToColor(static_cast<uint8_t>(50 * s), 10, 10);
      dxOffice11BarMarkColors2[s] = RGBToColor(static_cast<uint8_t>(50 * s + 100), 120, 120);
    }
  }
  ~TKnownScheme() {
    dxOffice11RefreshColors();
    dxOffice11ReleaseColorsRef();
  }
};

TColor At(TBitmap& b, int x, int y) { return b.Canvas()->Pixels(x, y); }

} // namespace

TEST(Office11Painter, BarsAndDocksRunTheirGradientsAcross) {
  TKnownScheme scheme;
  auto b = MakeBitmap(100, 24, Ground);
  Office11()->DrawBarBackground(b->Canvas(), TRect{0, 0, 100, 24});
  EXPECT_EQ(At(*b, 50, 0), dxOffice11ToolbarsColor1) << "a horizontal bar: top to bottom";
  EXPECT_EQ(At(*b, 50, 23), dxOffice11ToolbarsColor2);
  EXPECT_EQ(At(*b, 0, 12), At(*b, 99, 12));
  auto v = MakeBitmap(24, 100, Ground);
  Office11()->DrawBarBackground(v->Canvas(), TRect{0, 0, 24, 100});
  EXPECT_EQ(At(*v, 0, 50), dxOffice11ToolbarsColor1) << "a vertical bar: left to right";
  EXPECT_EQ(At(*v, 23, 50), dxOffice11ToolbarsColor2);
  auto dock = MakeBitmap(200, 30, Ground);
  Office11()->DrawDockBackground(dock->Canvas(), TRect{0, 0, 200, 30}, clBtnFace);
  EXPECT_EQ(At(*dock, 0, 15), dxOffice11DockColor1);
  EXPECT_EQ(At(*dock, 199, 15), dxOffice11DockColor2);
  EXPECT_EQ(At(*dock, 100, 0), At(*dock, 100, 29));
  EXPECT_EQ(CountPixels(*dock, Ground), 0);
}

TEST(Office11Painter, ItemStatesFillGradientsInsideTheSelectedFrame) {
  TKnownScheme scheme;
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
    EXPECT_EQ(At(*b, 0, 20) == dxOffice11SelectedBorderColor, c.framed);
    EXPECT_EQ(At(*b, 22, 0) == dxOffice11SelectedBorderColor, c.framed);
    EXPECT_EQ(CountPixels(*b, Ground), 0);
  }
  // The glyph box of a down item that opens its menu is joined to it: an
  // outline in the menu border colour, no selected frame.
  auto b = MakeBitmap(23, 22, Ground);
  TdxBarItemDrawInfo info;
  info.Down = info.OpensMenu = true;
  Office11()->DrawGlyphFrame(b->Canvas(), TRect{0, 0, 23, 22}, info, false);
  EXPECT_EQ(At(*b, 0, 0), dxOffice11MenuBorderColor);
  EXPECT_EQ(At(*b, 11, 1), dxOffice11PressedGradientColor1);
}

TEST(Office11Painter, SeparatorsGripsAndMarks) {
  TKnownScheme scheme;
  // A separator across a horizontal bar: two tones, shifted by a pixel.
  int size = Office11()->GetSeparatorSize(), margin = (size - 1) / 2;
  auto s = MakeBitmap(size, 24, Ground);
  Office11()->DrawSeparator(s->Canvas(), TRect{0, 0, size, 24});
  EXPECT_EQ(At(*s, margin, 3), dxOffice11SeparatorColor1);
  EXPECT_EQ(At(*s, margin, 19), dxOffice11SeparatorColor1);
  EXPECT_NE(At(*s, margin, 20), dxOffice11SeparatorColor1);
  EXPECT_NE(At(*s, margin + 1, 3), dxOffice11SeparatorColor2);
  EXPECT_EQ(At(*s, margin + 1, 4), dxOffice11SeparatorColor2);
  EXPECT_EQ(At(*s, margin + 1, 20), dxOffice11SeparatorColor2);
  EXPECT_EQ(CountPixels(*s, Ground), 0) << "the band shows the bar behind it";

  // Grip dots along the bar, clear of its ends.
  auto g = MakeBitmap(Office11()->GetGripAreaSize(), 30, Ground);
  Office11()->DrawGrip(g->Canvas(), TRect{0, 0, Office11()->GetGripAreaSize(), 30});
  int dots = CountPixels(*g, ColorToRGB(dxOffice11GripColor1));
  EXPECT_GT(dots, 8);
  for (int x = 0; x < g->Width(); ++x)
    for (int y : {0, 1, 2, 27, 28, 29}) EXPECT_EQ(At(*g, x, y), Ground) << x << "," << y;

  // The mark: a tube gradient in the state's colours, the customizing glyph
  // over its light copy, chevrons only when items are hidden.
  for (int state : {0, 1, 2}) {
    SCOPED_TRACE(state);
    auto m = MakeBitmap(11, 24, Ground);
    Office11()->DrawMarkInState(m->Canvas(), TRect{0, 0, 11, 24}, false, false, state);
    EXPECT_EQ(At(*m, 1, 0), dxOffice11BarMarkColors1[state]);
    EXPECT_EQ(At(*m, 1, 23), dxOffice11BarMarkColors2[state]);
    // Line at (right - 8 .. right - 4, bottom - 9) with its copy below right.
    EXPECT_EQ(At(*m, 3, 15), dxOffice11MarkArrowColor1);
    EXPECT_EQ(At(*m, 8, 16), dxOffice11MarkArrowColor2);
    EXPECT_EQ(CountPixels(*m, ColorToRGB(dxOffice11MarkArrowColor1)), 5 + 5 + 3 + 1);
  }
  auto plain = MakeBitmap(11, 24, Ground), hidden = MakeBitmap(11, 24, Ground);
  Office11()->DrawMarkInState(plain->Canvas(), TRect{0, 0, 11, 24}, false, false, 0);
  Office11()->DrawMarkInState(hidden->Canvas(), TRect{0, 0, 11, 24}, true, false, 0);
  EXPECT_GT(CountPixels(*hidden, ColorToRGB(dxOffice11MarkArrowColor1)),
            CountPixels(*plain, ColorToRGB(dxOffice11MarkArrowColor1)));
}

TEST(Office11Painter, FloatingFramesCaptionButtonsAndMetrics) {
  TKnownScheme scheme;
  auto f = MakeBitmap(40, 30, Ground);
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
  EXPECT_EQ(CountPixels(*idle, ColorToRGB(dxOffice11FloatingBarCaptionColor)), 14 * 14);
  EXPECT_EQ(At(*hot, 0, 0), dxOffice11SelectedBorderColor);
  EXPECT_EQ(At(*hot, 7, 7), dxOffice11HotGradientColor1);

  EXPECT_EQ(Office11()->GetGripOffset(), 3);
  EXPECT_EQ(Office11()->GetGripAreaSize(), 8);
  EXPECT_EQ(Office11()->GetFloatingFrameWidth(), 3);
  EXPECT_EQ(Office11()->GetFloatingFrameHeight(), 3);
  EXPECT_EQ(Office11()->GetComboButtonWidth(7), 13);
  EXPECT_EQ(Office11()->GetMenuCaptionHeight(10), 15);
  EXPECT_TRUE(Office11()->HasGradientBackground());
}

TEST(Office11Painter, WithoutAVisualStyleHotButtonsAreSolid) {
  TFakeThemeLibrary noStyle(false);
  dxOffice11AddColorsRef();
  dxOffice11RefreshColors();
  ASSERT_FALSE(dxThemesActive());
  auto b = MakeBitmap(23, 22, Ground);
  Office11()->DrawButtonBackground(b->Canvas(), TRect{0, 0, 23, 22}, TdxBarItemState::Hot);
  EXPECT_EQ(At(*b, 11, 1), At(*b, 11, 20));
  EXPECT_EQ(At(*b, 11, 1), ColorToRGB(dxOffice11HotColor));
  EXPECT_EQ(At(*b, 0, 0), ColorToRGB(clHighlight));
  dxOffice11ReleaseColorsRef();
  dxOffice11RefreshColors();
}

TEST(Office11Painter, ManagersHoldTheSchemeWhileTheyUseIt) {
  TFormPtr<TForm> form{new TForm(nullptr, TCreateNew{})};
  int base = dxOffice11ColorsRefCount();
  auto* manager = new TdxBarManager(form.get());
  manager->SetStyle(bmsOffice11);
  EXPECT_EQ(manager->GetPainterClass(), Office11());
  EXPECT_EQ(dxOffice11ColorsRefCount(), base + 1);
  manager->SetStyle(bmsFlat);
  EXPECT_EQ(dxOffice11ColorsRefCount(), base);
  manager->SetStyle(bmsOffice11);
  delete manager;
  EXPECT_EQ(dxOffice11ColorsRefCount(), base);
}

// --- The themed painter ---------------------------------------------------------------------------

namespace {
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
  EXPECT_EQ(At(*b, 11, 11), ColorToRGB(XP()->GetGlyphBoxColor(menu, false)));
}

TEST(XPPainter, BarsDocksAndButtonsUseTheirParts) {
  TFakeThemeLibrary library;
  auto b = MakeBitmap(80, 40, Ground);
  TCanvas* c = b->Canvas();
  using TDraw = std::function<void()>;
  struct TCase {
    const char* name;
    TDraw draw;
    std::vector<TThemeCall> expected;
  } cases[] = {
      {"bar", [&] { XP()->DrawBarBackground(c, {0, 0, 80, 26}); }, {Background(L"Status", SP_BACKGROUND, 0, {0, 0, 80, 26})}},
      {"dock", [&] { XP()->DrawDockBackground(c, {0, 0, 80, 30}, clBtnFace); },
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
  library.PartSize = {13, 11};
  library.ContentInset = 3;
  library.Color = 0x00123456;
  EXPECT_EQ(XP()->GetGripWidth(), 13);
  EXPECT_EQ(XP()->GetGripAreaSize(), 15);
  EXPECT_EQ(XP()->GetSeparatorSize(), 13);
  EXPECT_EQ(XP()->GetSeparatorMargin(), 6);
  EXPECT_EQ(XP()->GetComboButtonWidth(7), 13);
  EXPECT_EQ(XP()->GetCloseButtonSize(), (TSize{13, 11}));
  EXPECT_EQ(XP()->GetSizeGripSize(), (TSize{13, 11}));
  EXPECT_EQ(XP()->GetMenuSeparatorHeight(), 11);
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
  XP()->DrawMenuFrame(m->Canvas(), TRect{0, 0, 40, 30});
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
    manager->StyleChanged();
    EXPECT_EQ(manager->GetPainterClass(), &TdxBarItemControlEnhancedPainter::StaticClass());
  }
}

TEST(XPPainter, TheFloatingCaptionMarkShowsItsHotAndOpenStates) {
  TFakeThemeLibrary library;
  auto b = MakeBitmap(40, 20, Ground);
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
  EXPECT_EQ(XP()->GetDockedBorderRect(false, false), (TRect{0, 0, 0, 0}));
  auto b = MakeBitmap(80, 40, Ground);
  TdxBarDockedInfo info;
  library.Calls.clear();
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
  XP()->DrawStatusSizeGrip(b->Canvas(), TRect{0, 0, 20, 20});
  EXPECT_EQ(library.Calls, (std::vector<TThemeCall>{Background(L"Status", SP_BACKGROUND, 0, {0, 0, 20, 20}),
                                                    Background(L"Status", SP_GRIPPER, 0, {7, 9, 20, 20})}));
}
