// Painter entries between a bar window and its parts, across the looks:
// the floating caption's heights and the strip below it, repainting a mark
// and where the mouse counts as over it, grip dots, the joined outline and
// gap of an item whose menu is open, the manager's grip metrics and the
// windows taking a new look, and a dock's picture under its bars.
#include <gtest/gtest.h>

#include "bars/toolbars/bar.h"
#include "bars/toolbars/barcontrol.h"
#include "bars/customizing/barcustomizingpopups.h"
#include "bars/items/baritem.h"
#include "bars/itemlinks/baritemlinks.h"
#include "bars/manager/barmanager.h"
#include "bars/toolbars/dockcontrol.h"
#include "bars/painters/itemcontrolpainteroffice11.h"
#include "bars/statusbar/statusbaroffice11.h"
#include "platform/controls/forms.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/testing/graphicstesting.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"
#include "bars/painters/tests/paintertesting.h"

using namespace tarnel::bars;

namespace {





// The scheme held for one test, with a few colours of our own so that a
// pixel tells which one it took; the real ones come back afterwards.
struct TSchemeColours {
  // The reference comes first and our colours after it, so that nothing done while taking the
  // reference can overwrite them. They are globals that the painters read when drawing.
  TSchemeColours() {
    dxOffice11AddColorsRef();
    dxOffice11MenuBorderColor = RGBToColor(5, 5, 150);
    dxOffice11BarControlColor1 = RGBToColor(10, 20, 30);
    dxOffice11BarControlColor2 = RGBToColor(110, 120, 130);
  }
  // The refresh runs while the reference is still held, and only then is it released. Without the
  // refresh the changed globals would leak into later tests.
  ~TSchemeColours() {
    dxOffice11RefreshColors();
    dxOffice11ReleaseColorsRef();
  }
};

// A form with a manager of the given look and one bar docked at the top
// holding two buttons.
struct TLookForm {
  // The form is the only owning pointer here. The manager and the buttons are created with the
  // form as their owner, so the raw pointers below are plain views, not to be deleted or used once
  // the form is gone.
  TFormPtr<TForm> Form{new TForm(nullptr, TCreateNew{})};
  TdxBarManager* Manager = nullptr;
  TdxBar* Bar = nullptr;

  // Leaves the form hidden, so that a test can still float the bar, move it to another side or
  // change its border before calling Show.
  explicit TLookForm(TdxBarManagerStyle style) {
    Form->SetBounds(0, 0, 600, 300);
    Manager = new TdxBarManager(Form.get());
    Manager->SetStyle(style);
    Bar = Manager->Bars()->Add();
    Bar->SetCaption("Main");
    Bar->SetDockingStyle(dsTop);
    Bar->SetVisible(true);
    for (const char* caption : {"One", "Two"}) {
      auto* button = new TdxBarButton(Form.get());
      button->SetBarManager(Manager);
      button->SetCaption(caption);
      Bar->ItemLinks()->Add(button);
    }
  }
  // The position is set before the docking style, so the bar already knows its place when it
  // starts to float. Call it before Show, as the tests here do.
  void Float() {
    Bar->SetFloatLeft(300);
    Bar->SetFloatTop(200);
    Bar->SetDockingStyle(dsNone);
  }
  // Asked of the bar on each call and not kept, because a change of docking or look may give the
  // bar another control.
  TdxBarControl* Control() const { return Bar->Control(); }
};

// Asks Windows for the expected height, so the tests hold on any display setting. cbSize has to be
// filled in before the call. On failure the zeroed structure yields 0, which the caption height
// test stops on; EXPECT is used because ASSERT cannot return from a function with a result.
int SmallCaptionFromTheSystem() {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  EXPECT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0));
  return metrics.iSmCaptionHeight;
}

// Counts the frame paints a window receives.
struct TNcPaintCounter {
  // Static because a window procedure gets no object pointer. Only one counter may therefore live
  // at a time: a second one would overwrite Previous, and on the same window Proc would end up
  // calling itself.
  static inline int Count = 0;
  static inline WNDPROC Previous = nullptr;
  HWND Window;
  // Starts from zero, so paints received before the counter was put in place do not count.
  explicit TNcPaintCounter(HWND window) : Window(window) {
    Count = 0;
    Previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TNcPaintCounter::Proc)));
  }
  // Puts the old procedure back, which needs the window to be still there. Declare the counter
  // after the form that holds the window, so that it is destroyed first.
  ~TNcPaintCounter() { SetWindowLongPtrW(Window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Previous)); }
  // Only looks on: each message, the counted ones included, goes on to the previous procedure, so
  // the bar behaves as usual.
  static LRESULT CALLBACK Proc(HWND h, UINT msg, WPARAM w, LPARAM l) {
    if (msg == WM_NCPAINT) ++Count;
    return CallWindowProcW(Previous, h, msg, w, l);
  }
};

// Sends the message directly, so the bar has answered and noted its finding by the time this
// returns. The point is in screen coordinates, packed as two 16-bit halves.
int NcHitTest(TdxBarControl* bar, TPoint screen) {
  return static_cast<int>(SendMessageW(bar->Handle(), WM_NCHITTEST, 0, MAKELPARAM(screen.X, screen.Y)));
}

} // namespace

// --- Caption heights and the strip under a floating caption -----------------------------------

TEST(BarPainterEntries, TheCaptionIsTheSmallCaptionAndARowBelowIt) {
  // With a small caption of 23 pixels, for example, the caption height must be 24 and the close
  // button 21 wide.
  int small = SmallCaptionFromTheSystem();
  ASSERT_GT(small, 0);
  // Flat() and Office11() return a more derived type, and the braced list needs one common type,
  // hence the casts.
  for (TPainter p : {Standard(), Enhanced(), static_cast<TPainter>(Flat()), static_cast<TPainter>(Office11())}) {
    SCOPED_TRACE(p->ClassName());
    EXPECT_EQ(p->GetSmallCaptionHeight(), small);
    EXPECT_EQ(p->GetCaptionHeight(), small + 1);
    TSize close = p->GetCloseButtonSize();
    EXPECT_EQ(close.cx, small - 2) << "the close button sits a pixel inside its square";
  }
}

TEST(BarPainterEntries, AFloatingBarsCaptionGeometryFollowsTheSmallCaption) {
  struct TCase {
    const char* name;
    TdxBarManagerStyle style;
  } cases[] = {{"flat", bmsFlat}, {"office11", bmsOffice11}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TLookForm f(c.style);
    f.Float();
    f.Form->Show();
    PumpMessages();
    TdxBarControl* bar = f.Control();
    // Stops here if the bar did not become a floating window, since the geometry below is read
    // through this pointer.
    ASSERT_TRUE(bar && bar->IsFloating() && bar->HandleAllocated());
    TdxBarItemControlPainterClass p = f.Manager->GetPainterClass();
    int small = p->GetSmallCaptionHeight(), fy = p->GetFloatingFrameHeight();
    TRect caption = bar->GetCaptionRect(), margins = bar->NonClientMargins(), close = bar->GetCloseButtonRect();
    EXPECT_EQ(caption.Top, fy);
    EXPECT_EQ(caption.Height(), small);
    // Adds up from the window's top: the frame, the small caption, the one-pixel strip and the
    // look's border below it. A frame of 3, a caption of 23 and a border of 0 would give 27.
    EXPECT_EQ(margins.Top, fy + small + 1 + p->GetCaptionTopBorder()) << "the client area starts below the strip";
    // The close button: centred in the square of the small caption's side
    // at the caption's right end.
    EXPECT_EQ(close.Right, caption.Right - 1);
    // One pixel free at the top and a height two less than the caption's leave one pixel free at
    // the bottom as well.
    EXPECT_EQ(close.Top, caption.Top + 1);
    EXPECT_EQ(close.Height(), small - 2);
  }
}

TEST(BarPainterEntries, TheRowBelowAFloatingCaptionTakesTheStripColour) {
  struct TCase {
    const char* name;
    TdxBarManagerStyle style;
    bool office11;
  } cases[] = {{"flat: the bar colour", bmsFlat, false}, {"office11: the scheme's caption colour", bmsOffice11, true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TLookForm f(c.style);
    f.Float();
    f.Form->Show();
    PumpMessages();
    TdxBarControl* bar = f.Control();
    ASSERT_TRUE(bar && bar->IsFloating());
    TdxBarItemControlPainterClass p = f.Manager->GetPainterClass();
    TBitmap frame;
    // 24 bits per pixel keep the colours exact, so they can be compared for equality below.
    frame.SetPixelFormat(pf24bit);
    // The size of the whole window, not of its client area, because the frame is painted in window
    // coordinates and the caption rectangle is measured from the same corner.
    frame.SetSize(bar->Width(), bar->Height());
    bar->PaintFrame(frame.Canvas());
    SaveForLooking(frame, std::string("captionstrip_") + (c.office11 ? "office11" : "flat"));
    TRect caption = bar->GetCaptionRect();
    // ColorToRGB turns a system colour index into the real colour; a pixel read back from the
    // bitmap holds only the latter.
    TColor strip = ColorToRGB(c.office11 ? dxOffice11FloatingBarCaptionColor : p->GetToolbarColor(false));
    if (c.office11) {
      // If both colours happened to be equal, a strip painted in the wrong one would pass
      // unnoticed.
      ASSERT_NE(strip, ColorToRGB(p->GetToolbarColor(false))) << "the two colours must differ to tell";
    }
    // The whole row, under the close button's square too.
    EXPECT_EQ(CountColor(frame, TRect{caption.Left, caption.Bottom, caption.Right, caption.Bottom + 1}, strip),
              caption.Width());
    // The band above it is the caption colour, left of the text.
    EXPECT_EQ(At(frame, caption.Left, caption.Top + 1), ColorToRGB(p->GetCaptionColor(true)));
  }
}

// --- The mark: repainting and its hot area ------------------------------------------------------

TEST(BarPainterEntries, Office11sMarkCountsOverTheOutlineOfAnOutlinedBar) {
  const TRect client{0, 0, 200, 22}, tall{0, 0, 22, 200};
  // The same bar lying and standing. The expected areas are built from these mark rectangles, so
  // the test checks only how far the hot area reaches beyond the mark, not where the mark itself
  // lies.
  TRect across = Office11()->GetMarkRect(client, false), along = Office11()->GetMarkRect(tall, true);
  TdxBarDockedInfo outlined, outlinedVertical, plain, mainMenu;
  outlined.Outlined = true;
  // Both flags are needed here: Outlined makes the area grow, and Vertical chooses the sides. The
  // edge towards the items stays put, the left one on a horizontal bar and the top one on a
  // vertical bar.
  outlinedVertical.Outlined = outlinedVertical.Vertical = true;
  mainMenu.MainMenu = true;
  struct TCase {
    const char* name;
    TPainter painter;
    TRect client;
    const TdxBarDockedInfo* info;
    TRect expected;
  } cases[] = {
      {"office11 horizontal: 1 up, 2 right, 1 down", Office11(), client, &outlined,
       TRect{across.Left, across.Top - 1, across.Right + 2, across.Bottom + 1}},
      {"office11 vertical: 1 left, 1 right, 2 down", Office11(), tall, &outlinedVertical,
       TRect{along.Left - 1, along.Top, along.Right + 1, along.Bottom + 2}},
      {"office11 plain bar: the mark", Office11(), client, &plain, across},
      {"office11 main menu: the mark", Office11(), client, &mainMenu, across},
      {"flat: the mark", Flat(), client, &outlined, Flat()->GetMarkRect(client, false)},
      {"enhanced vertical: the mark", Enhanced(), tall, &outlinedVertical, Enhanced()->GetMarkRect(tall, true)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TRect r = c.painter->GetMarkHotRect(c.client, *c.info);
    // Compared edge by edge, so a failure names the side that is off.
    EXPECT_EQ(r.Left, c.expected.Left);
    EXPECT_EQ(r.Top, c.expected.Top);
    EXPECT_EQ(r.Right, c.expected.Right);
    EXPECT_EQ(r.Bottom, c.expected.Bottom);
  }
}

TEST(BarPainterEntries, TheMarksHotAreaInTheFrameLightsItAndOpensIt) {
  // One pixel outside the client area beside the mark: the outline's row
  // above it (the column left of it on a vertical bar).
  struct TCase {
    const char* name;
    TdxBarManagerStyle style;
    TdxBarDockingStyle side;
    bool hot;
  } cases[] = {{"office11: over the mark", bmsOffice11, dsTop, true},
               {"office11 vertical: over the mark", bmsOffice11, dsLeft, true},
               {"flat: the border drags", bmsFlat, dsTop, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TLookForm f(c.style);
    f.Bar->SetDockingStyle(c.side);
    f.Bar->SetWholeRow(true);
    f.Form->Show();
    PumpMessages();
    TdxBarControl* bar = f.Control();
    ASSERT_TRUE(bar->HasMarkButton());
    TRect mark = bar->MarkRect();
    // Client coordinates, where -1 is the first pixel outside the client area. The 4 moves the
    // point along the mark, away from its corner.
    TPoint above = c.side == dsLeft ? TPoint{-1, mark.Top + 4} : TPoint{mark.Left + 4, -1};
    // The window answers HTCLIENT in each case, even where the border drags, so this answer alone
    // cannot tell the looks apart.
    EXPECT_EQ(NcHitTest(bar, bar->ClientToScreen(above)), HTCLIENT);
    // What the bar itself made of the hit test just sent. This is where the looks differ: the mark
    // for Office11, a caption to drag by for flat.
    EXPECT_EQ(bar->LastHitTest(), c.hot ? HTCLIENT : HTCAPTION);
    MouseMove(bar, above);
    EXPECT_EQ(bar->MarkState(), c.hot ? 1 : 0);
    // (A press on the flat border would start a drag.)
    if (!c.hot) continue;
    // -1 is not a state the mark takes here, so it shows when the shower was not called at all.
    int stateWhileOpen = -1;
    // Stands in for the popup: it opens nothing and only records the mark's state at the moment
    // the popup would be shown. The hook is static and the lambda refers to a local variable, so
    // it must be replaced before this round of the loop ends.
    TdxBarControl::SetMarkShower([&](TdxBarControl* b, TRect) { stateWhileOpen = b->MarkState(); });
    MouseDown(bar, mbLeft, above);
    MouseUp(bar, mbLeft, above);
    // Restored before the check, so that a failure does not leave the hook pointing at a dead
    // variable.
    TdxBarControl::SetMarkShower(dxBarShowQuickCustomizing);
    EXPECT_EQ(stateWhileOpen, 2) << "a press there opens it";
  }
}

TEST(BarPainterEntries, AMarkChangingStateIsRepaintedByItsPainter) {
  struct TCase {
    const char* name;
    TdxBarManagerStyle style;
    int framePaints;
  } cases[] = {{"flat: the mark only", bmsFlat, 0}, {"office11: and the frame around it", bmsOffice11, 1}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TLookForm f(c.style);
    f.Bar->SetWholeRow(true);
    f.Form->Show();
    PumpMessages();
    TdxBarControl* bar = f.Control();
    ASSERT_TRUE(bar->HasMarkButton());
    // Empties the update region left over from showing the form; what is found in it later comes
    // from SetMarkState alone.
    ValidateRect(bar->Handle(), nullptr);
    TNcPaintCounter counter(bar->Handle());
    bar->SetMarkState(1);
    // Read without pumping messages in between, so the frame paint has to happen inside
    // SetMarkState itself, while the mark is only invalidated and waits for the next paint.
    EXPECT_EQ(TNcPaintCounter::Count, c.framePaints);
    RECT update{};
    // Gives the bounding box of the invalid area. It has to match the mark exactly: a larger box
    // would mean that the items are repainted too.
    ASSERT_TRUE(GetUpdateRect(bar->Handle(), &update, FALSE));
    TRect mark = bar->MarkRect();
    EXPECT_EQ(update.left, mark.Left);
    EXPECT_EQ(update.top, mark.Top);
    EXPECT_EQ(update.right, mark.Right);
    EXPECT_EQ(update.bottom, mark.Bottom);
    bar->SetMarkState(0);
  }

  // A floating bar's caption mark is drawn at once: nothing waits.
  TLookForm f(bmsFlat);
  f.Float();
  f.Form->Show();
  PumpMessages();
  TdxBarControl* bar = f.Control();
  ASSERT_TRUE(bar->HasMarkButton());
  ValidateRect(bar->Handle(), nullptr);
  bar->SetMarkState(1);
  RECT update{};
  // GetUpdateRect returns zero when the update region is empty, so this fails if the change of
  // state invalidated any of the client area.
  EXPECT_FALSE(GetUpdateRect(bar->Handle(), &update, FALSE));
  bar->SetMarkState(0);
}

// --- Grip dots and joined items ------------------------------------------------------------

TEST(BarPainterEntries, Office11GripsAreItsGripDotsAnIndentIn) {
  TSchemeColours scheme;
  EXPECT_EQ(Office11()->GetGripDotsIndent(), 2);
  // The flat offset is 1, which makes 3 here: the dots of an 8 pixel wide grip area start at
  // column 3.
  EXPECT_EQ(Office11()->GetGripOffset(), Flat()->GetGripOffset() + 2);
  struct TCase {
    const char* name;
    TRect area;
    TRect dots;
    // The direction the dots run in, which is the opposite of the bar's own. In the first case the
    // area 0..8 by 0..26 holds dots from 3 to 6 across, and from 3 to 23 down, three pixels short
    // of either end.
    bool vertical;
  } cases[] = {
      {"horizontal bar: a column", {0, 0, 8, 26}, {3, 3, 6, 23}, true},
      {"vertical bar: a row", {0, 0, 26, 8}, {3, 3, 23, 6}, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto grip = MakeBitmap(26, 26, Ground, pf24bit), dots = MakeBitmap(26, 26, Ground, pf24bit);
    Office11()->DrawGrip(grip->Canvas(), c.area);
    Office11()->DrawGripDots(dots->Canvas(), c.dots, c.vertical);
    // Two blank bitmaps would also be equal, so first make sure that something was drawn.
    EXPECT_LT(CountPixels(*dots, Ground), 26 * 26) << "some dots";
    int differ = 0;
    for (int y = 0; y < 26; ++y)
      for (int x = 0; x < 26; ++x) differ += At(*grip, x, y) != At(*dots, x, y);
    // The comparison covers the whole bitmap, so it also catches dots drawn outside the grip area.
    EXPECT_EQ(differ, 0);
  }
}

TEST(BarPainterEntries, JoinedItemsTakeTheirLooksOutlineAndGap) {
  // Has to come before the table, which copies the scheme's colours when it is built.
  TSchemeColours scheme;
  // Its last column is 22 and its last row 21. The menus in the table overlap the item by exactly
  // that one column or row, or by row 0 when the menu lies above, and that shared edge is where
  // the gap opens.
  const TRect item{0, 0, 23, 22};
  struct TCase {
    const char* name;
    const TdxBarItemControlFlatPainterMeta* painter;
    TRect menu;
    // True for an item, false for a mark. With false, Office11 fills the gap with its plain bar
    // colour instead of the gradient's end colour on the menu's side.
    bool ownerLook;
    TPoint gap;
    TColor gapColour, outline;
  } cases[] = {
      {"flat, menu below", Flat(), {0, 21, 120, 80}, true, {10, 21}, Flat()->GetBarColor(),
       TdxBarItemControlFlatPainterMeta::DarkShadowColor()},
      {"flat, menu at the right", Flat(), {22, 0, 120, 80}, true, {22, 10}, Flat()->GetBarColor(),
       TdxBarItemControlFlatPainterMeta::DarkShadowColor()},
      {"office11 item, below its middle", Office11(), {0, 21, 120, 80}, true, {10, 21}, dxOffice11BarControlColor2,
       dxOffice11MenuBorderColor},
      {"office11 item, above its middle", Office11(), {0, -60, 120, 1}, true, {10, 0}, dxOffice11BarControlColor1,
       dxOffice11MenuBorderColor},
      {"office11 mark: the flat rule", Office11(), {0, 21, 120, 80}, false, {10, 21}, Office11()->GetBarColor(),
       dxOffice11MenuBorderColor},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto b = MakeBitmap(23, 22, Ground, pf24bit);
    // Draws the outline and then shows the gap on the edge shared with the menu. For a menu below,
    // the pixel at (10, 21) takes the gap colour, while (0, 0) and (22, 21) stay outline.
    c.painter->DrawJoinedItemFrame(b->Canvas(), item, c.menu, c.ownerLook);
    EXPECT_EQ(At(*b, c.gap.X, c.gap.Y), ColorToRGB(c.gapColour));
    EXPECT_EQ(At(*b, 0, 0), ColorToRGB(c.outline)) << "the corners keep the outline";
    EXPECT_EQ(At(*b, 22, 21), ColorToRGB(c.outline));
    EXPECT_EQ(At(*b, 10, 10), ColorToRGB(Ground)) << "the inside is left alone";
    // The outline entry alone: the whole ring.
    auto ring = MakeBitmap(23, 22, Ground, pf24bit);
    c.painter->DrawJoinedItemOutline(ring->Canvas(), item);
    // Two full rows of 23 and two columns of 22 less the corners already counted, 20 each: 86
    // pixels, so a ring with any gap falls short.
    EXPECT_EQ(CountColor(*ring, item, ColorToRGB(c.outline)), 2 * 23 + 2 * 20);
  }
}

TEST(BarPainterEntries, AnOpenItemOrMarkIsOutlinedThroughTheLooksEntry) {
  TSchemeColours scheme;
  struct TCase {
    const char* name;
    const TdxBarItemControlFlatPainterMeta* painter;
    TColor outline;
  } cases[] = {{"flat", Flat(), TdxBarItemControlFlatPainterMeta::DarkShadowColor()},
               {"office11", Office11(), dxOffice11MenuBorderColor}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TdxBarItemDrawInfo info;
    // All three flags together describe an item whose menu is open. The outline checked below is
    // the joined one, not the frame of an item that is merely hot or pressed.
    info.Selected = info.Down = info.OpensMenu = true;
    auto box = MakeBitmap(23, 22, Ground, pf24bit);
    c.painter->DrawGlyphFrame(box->Canvas(), TRect{0, 0, 23, 22}, info, false);
    EXPECT_EQ(At(*box, 0, 10), ColorToRGB(c.outline)) << "an item whose menu is open";
    auto mark = MakeBitmap(13, 13, Ground, pf24bit);
    c.painter->DrawPressedMark(mark->Canvas(), TRect{0, 0, 13, 13});
    // Column 0 halfway down is the left edge of the 13 pixel square; (6, 6) below is its centre,
    // which must show the bar colour.
    EXPECT_EQ(At(*mark, 0, 6), ColorToRGB(c.outline)) << "a mark whose menu is open";
    EXPECT_EQ(At(*mark, 6, 6), ColorToRGB(c.painter->GetBarColor()));
  }
}

// --- The manager's grip metrics and a new look -----------------------------------------------

TEST(BarPainterEntries, TheManagerKeepsItsLooksGripMetricsAndBarsMeasureWithThem) {
  struct TCase {
    const char* name;
    TdxBarManagerStyle style;
    int offset, area, separatorIndent;
  } cases[] = {
      {"standard", bmsStandard, 2, 9, 2},
      {"enhanced", bmsEnhanced, 1, 6, 12},
      {"flat", bmsFlat, 1, 6, 8},
      {"office11", bmsOffice11, 3, 8, 8},
  };
  // One form goes through the looks in turn, so the manager has to replace the metrics it keeps at
  // each change of style and not just set them once.
  TLookForm f(bmsFlat);
  f.Form->Show();
  PumpMessages();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    f.Manager->SetStyle(c.style);
    PumpMessages();
    EXPECT_EQ(f.Manager->GripOffset(), c.offset);
    EXPECT_EQ(f.Manager->GripAreaSize(), c.area);
    EXPECT_EQ(f.Manager->MenuSeparatorIndent(), c.separatorIndent);
    TdxBarItemControlPainterClass p = f.Manager->GetPainterClass();
    TRect border = p->GetBarBorderWidths(false, false);
    // The items start after the border and the grip area, so a flat bar's left margin is its
    // border plus 6. Metrics kept from the previous look would show up here.
    EXPECT_EQ(f.Control()->NonClientMargins().Left, border.Left + c.area) << "the grip area before the items";
  }
}

TEST(BarPainterEntries, AFloatingBarTakesTheFrameOfANewLook) {
  TLookForm f(bmsFlat);
  f.Float();
  f.Form->Show();
  PumpMessages();
  // Fetches the control and its handle anew on each call, because a new look may come with a new
  // window.
  auto style = [&] { return GetWindowLongPtrW(f.Control()->Handle(), GWL_STYLE); };
  ASSERT_TRUE(f.Control() && f.Control()->HandleAllocated());
  EXPECT_FALSE(style() & WS_CAPTION) << "the flat look draws its own caption";
  // The enhanced look leaves frame and caption to the system.
  f.Manager->SetStyle(bmsEnhanced);
  PumpMessages();
  ASSERT_TRUE(f.Control() && f.Control()->HandleAllocated());
  EXPECT_TRUE(f.Control()->IsFloating());
  // WS_CAPTION is made of two style bits. Comparing with the full mask asks for both, whereas the
  // EXPECT_FALSE checks ask that neither is set.
  EXPECT_EQ(style() & WS_CAPTION, WS_CAPTION);
  EXPECT_TRUE(IsWindowVisible(f.Control()->Handle()));
  f.Manager->SetStyle(bmsOffice11);
  PumpMessages();
  EXPECT_FALSE(style() & WS_CAPTION);
  TRect margins = f.Control()->NonClientMargins();
  // GetCaptionHeight already includes the strip row, so the 3 stands for Office11's floating frame
  // and the border below the caption together.
  EXPECT_EQ(margins.Top, 3 + f.Manager->GetPainterClass()->GetCaptionHeight());
  EXPECT_EQ(f.Bar->FloatLeft(), 300) << "it comes back where it was";
}

// --- A dock's picture under its bars ---------------------------------------------------------

TEST(BarPainterEntries, ADocksOwnPictureRunsOnUnderItsBars) {
  // Each pixel of the 4 x 4 tile tells where in the tile it lies.
  auto colourAt = [](int x, int y) {
    // The sixteen pixels all differ, so a picture shifted by a single pixel either way is noticed.
    // Point (5, 2), for example, lies at (1, 2) in the tile and gives (60, 120, 90).
    return RGBToColor(static_cast<uint8_t>(60 * (x % 4)), static_cast<uint8_t>(60 * (y % 4)), 90);
  };
  // Declared outside the loop so that it outlives each form whose dock is given its address.
  TBitmap tile;
  tile.SetPixelFormat(pf24bit);
  tile.SetSize(4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) tile.Canvas()->SetPixels(x, y, colourAt(x, y));
  struct TCase {
    const char* name;
    TdxBarManagerStyle style;
    TdxBarBorderStyle border;
  } cases[] = {
      {"office11 plain bar", bmsOffice11, bbsNone},
      {"office11 outlined bar", bmsOffice11, bbsSingle},
      {"flat", bmsFlat, bbsSingle},
      {"standard", bmsStandard, bbsSingle},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TLookForm f(c.style);
    // Stretches the bar along the dock, which leaves free client area past the last item to look
    // at.
    f.Bar->SetWholeRow(true);
    f.Bar->SetBorderStyle(c.border);
    f.Form->Show();
    PumpMessages();
    TdxBarControl* bar = f.Control();
    auto* dock = dynamic_cast<TdxDockControl*>(bar->Parent());
    ASSERT_TRUE(dock);
    // Checked before the dock has a picture, so that the answer after setting it shows a real
    // change.
    EXPECT_FALSE(bar->HasBackgroundBitmap());
    dock->SetBackgroundBitmap(&tile);
    PumpMessages();
    EXPECT_TRUE(bar->HasBackgroundBitmap()) << "the dock's picture is the bar's too";
    auto picture = RenderControl(bar);
    SaveForLooking(*picture, std::string("dockpicture_") + c.name);
    // Past the last item, in the client area: the picture as the dock
    // lays it, from its own corner.
    TRect margins = bar->NonClientMargins();
    // Item bounds are in client coordinates and the rendered picture starts at the window's
    // corner, so the margins are added to get from one to the other.
    TRect last = bar->ItemControls(bar->ItemControlCount() - 1)->Bounds();
    int y = margins.Top + bar->ClientHeight() / 2;
    // Six columns are more than the tile's width of 4, so the run crosses a seam between two
    // tiles.
    for (int x = margins.Left + last.Right + 2; x < margins.Left + last.Right + 8; ++x) {
      SCOPED_TRACE(x);
      // The bar's position in the dock plus the pixel's position in the bar gives dock
      // coordinates. With the bar at 2, column 51 is dock column 53, the tile's column 1. A tile
      // laid from the bar's own corner would show column 3 instead.
      EXPECT_EQ(picture->Canvas()->Pixels(x, y), colourAt(bar->Left() + x, bar->Top() + y));
    }
    // Taking the picture away must reach the bar as well, and it leaves the dock without a pointer
    // to the tile before the form is destroyed.
    dock->SetBackgroundBitmap(nullptr);
    EXPECT_FALSE(bar->HasBackgroundBitmap());
  }
}
