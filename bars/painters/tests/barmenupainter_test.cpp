// The menu window's painter operations: where each look puts a menu's rows
// and how large it makes the menu, its font metrics, the scroll arrows,
// the free parts and the borders at pixels; the window's frame and drag
// strip as its non-client part, its side strip at design time, the font of
// nested menus and a scrolled menu filling up after losing rows.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "bars/toolbars/bar.h"
#include "bars/toolbars/barcontrol.h"
#include "bars/manager/barhooks.h"
#include "bars/items/baritem.h"
#include "bars/itemlinks/baritemlinks.h"
#include "bars/manager/barmanager.h"
#include "bars/popups/barpopupmenu.h"
#include "bars/items/barsubitem.h"
#include "bars/popups/barsubmenu.h"
#include "bars/windows/barwindows.h"
#include "bars/painters/itemcontrolpainter.h"
#include "bars/painters/itemcontrolpainteroffice11.h"
#include "bars/painters/itemcontrolpainterxp.h"
#include "bars/statusbar/statusbaroffice11.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/testing/graphicstesting.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"
#include "bars/painters/tests/paintertesting.h"

using namespace tarnel::bars;

namespace {


// A menu 120 x 80 (client) with a 10-pixel side band and 19-pixel text.
TdxBarMenuInfo Menu(bool detachable = false, bool expand = false) {
  TdxBarMenuInfo m;
  m.Client = TSize{120, 80};
  m.BarSize = 10;
  m.TextSize = 19;
  m.Detachable = detachable;
  // The strip height is set whether or not the menu is detachable, so the cases without a strip
  // also show that it counts for detachable menus alone: the standard menu comes out 44 high
  // without it and 53 with it.
  m.CaptionHeight = 9;
  m.HasExpandButton = expand;
  m.ExpandButtonHeight = 14;
  return m;
}

// A form with a manager in a style, a tool bar with the "File" sub-item
// (New, Open) that opens the menu.
struct TMenuWindowForm {
  // Read before the constructor body sets the global to null, so the destructor can put the same
  // player back.
  TdxBarSoundPlayer Sounds = dxBarSoundPlayer();
  // The manager, the items and the buttons are created with this form as their owner, so the raw
  // pointers below are for reach and must not be used once the form is gone.
  TFormPtr<TForm> Form{new TForm(nullptr, TCreateNew{})};
  TdxBarManager* Manager = nullptr;
  TdxBarSubItem* File = nullptr;
  TdxBar* Main = nullptr;

  explicit TMenuWindowForm(TdxBarManagerStyle style, bool detachable = false) {
    dxBarSoundPlayer() = nullptr;
    dxBarFollowActivation() = false;
    // The cursor is parked outside the form, which starts at 60, 60, so no row or drag strip turns
    // hot merely because the mouse happened to rest there.
    SetCursorPos(0, 0);
    Form->SetBounds(60, 60, 420, 300);
    Form->Show();
    PumpMessages();
    Manager = new TdxBarManager(Form.get());
    Manager->SetStyle(style);
    // Keeps the rows in a plain, predictable list, since the tests address them by index and
    // compare sizes.
    Manager->SetMenusShowRecentItemsFirst(false);
    File = new TdxBarSubItem(Form.get());
    File->SetCaption("&File");
    File->SetDetachable(detachable);
    for (const char* name : {"New", "Open"}) {
      auto* b = new TdxBarButton(Form.get());
      b->SetName(name);
      b->SetCaption(name);
      File->ItemLinks()->Add(b);
    }
    // File becomes the bar's first link, which Open and the keyboard test rely on when they take
    // item control 0.
    Main = Manager->Bars()->Add();
    Main->SetCaption("Main");
    Main->ItemLinks()->Add(File);
    Main->SetDockingStyle(dsTop);
    Main->SetVisible(true);
    // Open uses the bar's control right away, so the messages raised by docking and showing the
    // bar are worked off first.
    PumpMessages();
  }
  ~TMenuWindowForm() {
    // A test that stops at a failed ASSERT may leave its menu open. Closing it here, before the
    // members are destroyed, keeps it from outliving the form and its items.
    if (TCustomdxBarControl* active = dxBarActiveBarControl()) active->CloseAll();
    dxBarSoundPlayer() = Sounds;
    dxBarFollowActivation() = true;
  }
  // Opens the menu the way a user does, with a click in the middle of the first item control. The
  // result comes from File's links and is null when no menu opened, so callers assert it before
  // use.
  TdxBarSubMenuControl* Open() {
    TdxBarControl* bar = Main->Control();
    const TRect& r = bar->ItemControls(0)->Bounds();
    MouseClick(bar, {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
    return File->ItemLinks()->SubMenuControl();
  }
};

// The window's picture as WM_PRINT gives it.
std::unique_ptr<TBitmap> Print(TdxBarSubMenuControl* menu, LPARAM flags) {
  // The bitmap has the size of the whole window, not of the client area, because WM_PRINT places
  // the frame at 0, 0. Pixels that the window does not print keep the Ground colour, which the
  // tests look for.
  auto picture = MakeBitmap(menu->Width(), menu->Height(), Ground);
  // SendMessageW returns after the window has drawn, so the picture is complete when it is handed
  // back. The flags choose between the frame, the client area or both.
  SendMessageW(menu->Handle(), WM_PRINT, reinterpret_cast<WPARAM>(picture->Canvas()->Handle()), flags);
  return picture;
}
} // namespace

// Both results come from the same menu record. The area starts at the side band plus the look's
// margin, 10 + 2 = 12 in the standard look and 10 + 1 = 11 in the flat one. An expand button takes
// one text size of 19 off its bottom, 78 to 59, and adds the same 19 to the menu's height, 44 to
// 63.
TEST(MenuPainter, EachLookPlacesTheRowsAndSizesTheMenu) {
  // Client 120 x 80, side band 10, text size 19, drag strip 9; the menu is
  // measured from rows 80 wide ending at 40 (0 when empty).
  struct TCase {
    const char* name;
    TPainter painter;
    // Empty is passed to CalcMenuSize apart from lastBottom, and the two act differently. The flag
    // makes the menu 100 wide, while a bottom below 3 merely adds a text size to the height: the
    // themed case with bottom 2 keeps its width of 94 and gets 2 + 19 + 3 = 24.
    bool detachable, expand, empty;
    int lastBottom;
    TRect area;
    TSize size;
  } cases[] = {
      {"standard", Standard(), false, false, false, 40, {12, 2, 118, 78}, {96, 44}},
      {"standard under a drag strip", Standard(), true, false, false, 40, {12, 0, 118, 78}, {96, 53}},
      {"standard with the expand button", Standard(), false, true, false, 40, {12, 2, 118, 59}, {96, 63}},
      {"standard empty", Standard(), false, false, true, 0, {12, 2, 118, 78}, {100, 23}},
      {"enhanced", Enhanced(), false, false, false, 40, {12, 2, 118, 78}, {96, 44}},
      {"flat", Flat(), false, false, false, 40, {11, 1, 119, 79}, {94, 43}},
      {"flat under a drag strip", Flat(), true, false, false, 40, {11, 1, 119, 79}, {94, 52}},
      {"flat with the expand button", Flat(), false, true, false, 40, {11, 1, 119, 60}, {94, 62}},
      {"flat empty", Flat(), false, false, true, 0, {11, 1, 119, 79}, {100, 22}},
      {"office11", Office11(), false, true, false, 40, {11, 1, 119, 60}, {94, 62}},
      {"themed", XP(), false, false, false, 40, {11, 1, 119, 79}, {94, 43}},
      {"themed with the expand button", XP(), true, true, false, 40, {11, 1, 119, 60}, {94, 71}},
      {"themed, a bottom below 3 counts as empty", XP(), false, false, false, 2, {11, 1, 119, 79}, {94, 24}},
      {"themed empty", XP(), false, false, true, 0, {11, 1, 119, 79}, {100, 22}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TdxBarMenuInfo menu = Menu(c.detachable, c.expand);
    EXPECT_EQ(c.painter->GetMenuItemArea(menu, false), c.area);
    TRect sizing = c.painter->GetMenuItemArea(menu, true);
    // While the menu is being measured its height is still the unknown, so the area must not cut
    // rows off at the bottom. The top margin already holds, as the next check shows.
    EXPECT_EQ(sizing.Bottom, INT_MAX) << "no limit while measuring";
    EXPECT_EQ(sizing.Top, c.area.Top);
    EXPECT_EQ(c.painter->CalcMenuSize(menu, 80, c.lastBottom, c.empty), c.size);
  }
}

// CalcMenuMetrics takes the text size in the record as input and may change it. The arrow width
// follows the changed value with whole division: 19 / 4 * 3 + 1 = 13, but 20 / 4 * 3 + 1 = 16 in
// the flat look.
TEST(MenuPainter, FontMetricsCaptionsAndTheirInsetsPerLook) {
  // "0" 13 pixels high: text size 19 in the window.
  struct TCase {
    const char* name;
    TPainter painter;
    // In the order text size, arrow width, expand button height, nominal glyph size.
    TdxBarMenuMetrics metrics;
    TRect caption;  // a strip 0, 0, 60, 20 deflated
    int captionHeight;  // of h = 7
  } cases[] = {
      {"standard", Standard(), {19, 13, 14, 19}, {3, 3, 57, 17}, 10},
      {"enhanced", Enhanced(), {19, 13, 14, 19}, {3, 3, 57, 17}, 10},
      {"flat: text one more", Flat(), {20, 16, 12, 20}, {2, 2, 58, 18}, 8},
      {"themed", XP(), {19, 13, 14, 19}, {2, 2, 58, 18}, 11},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TdxBarMenuMetrics m;
    // Must be set before the call, since the flat look adds its one pixel to the value it finds
    // here.
    m.TextSize = 19;
    c.painter->CalcMenuMetrics(13, m);
    EXPECT_EQ(m.TextSize, c.metrics.TextSize);
    EXPECT_EQ(m.ArrowWidth, c.metrics.ArrowWidth);
    EXPECT_EQ(m.ExpandButtonHeight, c.metrics.ExpandButtonHeight);
    EXPECT_EQ(m.NominalGlyphSize, c.metrics.NominalGlyphSize);
    // DeflateMenuCaption changes the rectangle it is given, so every look starts from a new one.
    TRect strip{0, 0, 60, 20};
    c.painter->DeflateMenuCaption(strip);
    EXPECT_EQ(strip, c.caption);
    EXPECT_EQ(c.painter->GetMenuCaptionHeight(7), c.captionHeight);
  }
  // Office11: two pixels across, four up and down; the expand button from
  // its bitmap.
  TRect strip{0, 0, 60, 20};
  Office11()->DeflateMenuCaption(strip);
  EXPECT_EQ(strip, (TRect{2, 4, 58, 16}));
  // The caption grows by a fixed amount per look: 7 becomes 12 here, against 10 in the standard
  // look and 8 in the flat one.
  EXPECT_EQ(Office11()->GetMenuCaptionHeight(7), 12);
}

// The arrow is drawn before the background of its button. Drawing it also takes its pixels out of
// the clip region, so the later fill cannot paint over it and the button does not flicker. The
// order matters: a fill done first would not be held back.
TEST(MenuPainter, AScrollArrowIsDrawnThenKeptOutOfTheButtonsFill) {
  // Text size 19: the triangle is 4 pixels high, its base 7 pixels in from
  // the button's outer edge, centred right of the side band.
  TdxBarMenuInfo menu = Menu();
  menu.BarSize = 20;
  menu.Client = TSize{120, 80};
  struct TCase {
    const char* name;
    bool up;
    TRect button;
    // For the up button the base is 2 + 7 = 9 and the tip 4 higher, at 5. For the down button the
    // last pixel row is 68, so the base is 68 - 7 = 61 and the tip 65.
    int baseY, tipY;
  } cases[] = {{"up", true, {22, 2, 118, 21}, 9, 5}, {"down", false, {22, 50, 118, 69}, 61, 65}};
  TColor text = ColorToRGB(clBtnText), red = RGBToColor(255, 0, 0);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto b = MakeBitmap(120, 80, Ground);
    HDC dc = b->Canvas()->Handle();
    Standard()->DrawMenuScrollArrow(b->Canvas(), menu, c.button, c.up);
    // The button's fill after it leaves the arrow alone.
    b->Canvas()->Brush()->SetColor(red);
    // Red stands in for the button's background. It covers the whole rectangle, arrow included, so
    // any text-coloured pixel found afterwards was kept by the clipping.
    b->Canvas()->FillRect(c.button);
    // Lifts the clipping before pixels are read back, because GDI's GetPixel fails for a point
    // outside the clip region.
    SelectClipRgn(dc, nullptr);
    // The middle of what lies right of the side band: the client is 120 wide and the band 20,
    // which leaves 100, so x is 70.
    int x = 20 + 100 / 2;
    EXPECT_EQ(At(*b, x, c.tipY), text) << "the tip";
    EXPECT_EQ(At(*b, x - 4, c.baseY), text) << "the base's ends";
    EXPECT_EQ(At(*b, x + 4, c.baseY), text);
    EXPECT_EQ(At(*b, x, (c.tipY + c.baseY) / 2), text) << "filled";
    EXPECT_EQ(At(*b, x - 10, c.baseY), red) << "the rest of the button is filled";
    // Three pixels past the tip is still inside the button, at y 2 for the up arrow and 68 for the
    // down arrow.
    EXPECT_EQ(At(*b, x, c.up ? c.tipY - 3 : c.tipY + 3), red);
  }
}

// DrawMenu paints what the rows leave over, not the rows, the border or the side band. The probes
// therefore sit in pairs on both sides of each edge, and a Ground pixel marks where the painter
// must stop.
TEST(MenuPainter, TheFreePartsBelowTheRowsAndTheExpandButton) {
  // Rows end at 30; the expand button (14 of the text size's 19) sits above
  // the bottom margin.
  struct TCase {
    const char* name;
    TPainter painter;
    int freeEnd;  // where the free strip ends without the expand button
    TColor hotCorner;  // the hot expand button's top-left pixel
  } cases[] = {{"standard", Standard(), 78, ColorToRGB(clBtnHighlight)},
               {"flat", Flat(), 79, ColorToRGB(clHighlight)}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TdxBarMenuInfo menu = Menu();
    // The free strip starts at this y, so 29 is the last pixel row that belongs to the menu rows
    // and 30 the first one painted.
    menu.LastBottom = 30;
    TColor back = ColorToRGB(c.painter->GetMenuColor());
    auto plain = MakeBitmap(120, 80, Ground);
    c.painter->DrawMenu(plain->Canvas(), menu);
    TRect area = c.painter->GetMenuItemArea(menu, false);
    EXPECT_EQ(At(*plain, area.Left, 29), Ground) << "the rows are left alone";
    EXPECT_EQ(At(*plain, area.Left, 30), back);
    EXPECT_EQ(At(*plain, area.Right - 1, c.freeEnd - 1), back);
    EXPECT_EQ(At(*plain, area.Left, c.freeEnd), Ground) << "the border is left alone";
    EXPECT_EQ(At(*plain, area.Left - 1, 40), Ground) << "and the side band";

    menu.HasExpandButton = true;
    // With this state the expand button is drawn hot, which shows in the colour of its top-left
    // pixel.
    menu.MarkState = 1;
    auto hot = MakeBitmap(120, 80, Ground);
    c.painter->DrawMenu(hot->Canvas(), menu);
    // The button's room is a text size high, the button itself 14, both measured up from here. In
    // the standard look bottom is 78, so the free strip ends after 58, the room starts at 59 and
    // the button at 64.
    int bottom = 80 - c.painter->GetMenuBottomMargin();
    EXPECT_EQ(At(*hot, area.Left + 5, bottom - 19), back) << "the room above the button";
    EXPECT_EQ(At(*hot, area.Left, bottom - 14), c.hotCorner);
    EXPECT_EQ(At(*hot, area.Left + 5, bottom - 19 - 1), back) << "the free strip reaches the button's room";
  }
}

// A row covered by the down button is not drawn itself, so DrawMenu shows the start of its run on
// the button's top line, y 50. The line is in shadow colour for a rarely used row and in highlight
// for an ordinary one; the flat look has the plain menu colour there.
TEST(MenuPainter, TheRowUnderTheDownButtonShowsItsRunStartOnlyInTheStandardLooks) {
  TdxBarMenuInfo menu = Menu();
  menu.DownButton = TRect{12, 50, 118, 69};
  menu.DownRowRunStart = true;
  menu.DownRowRarelyUsed = true;
  // The button ends at 69, so the free part starts right below it and does not paint over it.
  menu.LastBottom = 69;
  auto standard = MakeBitmap(120, 80, Ground);
  Standard()->DrawMenu(standard->Canvas(), menu);
  EXPECT_EQ(At(*standard, 11, 50), ColorToRGB(clBtnShadow)) << "one pixel wider at both ends";
  EXPECT_EQ(At(*standard, 118, 50), ColorToRGB(clBtnShadow));
  EXPECT_EQ(At(*standard, 40, 51), ColorToRGB(clBtnFace)) << "the fill starts below it";
  // The run start flag stays set, so what changes is the colour of the line and not whether there
  // is one. The flat picture below is drawn with the same settings.
  menu.DownRowRarelyUsed = false;
  auto ordinary = MakeBitmap(120, 80, Ground);
  Standard()->DrawMenu(ordinary->Canvas(), menu);
  EXPECT_EQ(At(*ordinary, 40, 50), ColorToRGB(clBtnHighlight));
  auto flat = MakeBitmap(120, 80, Ground);
  Flat()->DrawMenu(flat->Canvas(), menu);
  EXPECT_EQ(At(*flat, 40, 50), ColorToRGB(clWindow));
  EXPECT_EQ(At(*flat, 10, 50), Ground);
}

// Each edge is probed at its middle, away from the corners, where two edges meet and the one drawn
// last wins.
TEST(MenuPainter, TheClientAreasBorderPerLook) {
  TColor face = ColorToRGB(clBtnFace), light = ColorToRGB(clBtnHighlight), shadow = ColorToRGB(clBtnShadow);
  TColor window = ColorToRGB(clWindow), lightFace = ColorToRGB(TdxBarItemControlFlatPainterMeta::LightFaceColor());
  struct TCase {
    const char* name;
    TPainter painter;
    bool detachable;
    // The ring is the pixel one in from the left edge, and leftEnd is the bottom-left corner. The
    // corner tells which edge owns it: in the standard look the bottom's shadow, in the flat look
    // the menu colour, because the light face line stops short of it.
    TColor top, left, right, bottom, ring, leftEnd;
  } cases[] = {
      // A raised inner edge, then a ring in button face.
      {"standard", Standard(), false, light, light, shadow, shadow, face, shadow},
      // Under a drag strip the top two rows are hidden above the client area.
      {"standard under a drag strip", Standard(), true, Ground, light, shadow, shadow, face, shadow},
      // The menu colour, the left side (short of its ends) in light face.
      {"flat", Flat(), false, window, lightFace, window, window, Ground, window},
      {"themed", XP(), false, ColorToRGB(clMenu), ColorToRGB(clMenu), ColorToRGB(clMenu), ColorToRGB(clMenu),
       Ground, ColorToRGB(clMenu)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto b = MakeBitmap(120, 80, Ground);
    c.painter->DrawMenuBorder(b->Canvas(), Menu(c.detachable));
    EXPECT_EQ(At(*b, 60, 0), c.top);
    EXPECT_EQ(At(*b, 0, 40), c.left);
    EXPECT_EQ(At(*b, 119, 40), c.right);
    EXPECT_EQ(At(*b, 60, 79), c.bottom);
    EXPECT_EQ(At(*b, 1, 40), c.ring);
    EXPECT_EQ(At(*b, 0, 79), c.leftEnd);
    EXPECT_EQ(At(*b, 60, 40), Ground) << "the inside is left to the rows";
  }
}

// The window is checked in three ways: its rectangles against each other, its answers to hit
// tests, and its printed picture against a direct PaintMenu. Client coordinates start below the
// drag strip, so the strip has negative y values there.
TEST(MenuWindow, TheFrameAndTheDragStripAreTheWindowsNonClientPart) {
  struct TCase {
    const char* name;
    TdxBarManagerStyle style;
    bool detachable;
  } cases[] = {{"standard", bmsStandard, false}, {"standard detachable", bmsStandard, true},
               {"enhanced detachable", bmsEnhanced, true}, {"flat", bmsFlat, false},
               {"flat detachable", bmsFlat, true}, {"office11 detachable", bmsOffice11, true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TMenuWindowForm f(c.style, c.detachable);
    TdxBarSubMenuControl* menu = f.Open();
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->IsDetachable(), c.detachable);
    RECT window{}, client{};
    GetWindowRect(menu->Handle(), &window);
    GetClientRect(menu->Handle(), &client);
    POINT origin{0, 0};
    ClientToScreen(menu->Handle(), &origin);
    TRect strip = menu->DragStripRect();
    // One pixel of frame plus the strip. The strip is an empty rectangle in a menu that is not
    // detachable, so the same formula gives 1 there.
    int top = 1 + strip.Height();
    EXPECT_EQ(origin.x - window.left, 1);
    EXPECT_EQ(origin.y - window.top, top);
    // One frame pixel is lost on the left and one on the right. In height the loss is the top part
    // and one pixel at the bottom.
    EXPECT_EQ(client.right, menu->Width() - 2);
    EXPECT_EQ(client.bottom, menu->Height() - top - 1);
    EXPECT_EQ(menu->MenuClientSize(), (TSize{client.right, client.bottom}));
    // MenuSize is the size of the whole window, frame and strip included, while MenuClientSize
    // above leaves them out.
    EXPECT_EQ(menu->Height(), menu->MenuSize().cy);
    if (c.detachable) {
      EXPECT_EQ(strip.Bottom, 0) << "right above the client area";
      EXPECT_GT(strip.Height(), 0);
      // The strip counts as client area: it tracks the mouse and takes presses.
      TPoint middle = menu->ClientToScreen(TPoint{strip.Width() / 2, -strip.Height() / 2});
      // The hit test takes screen coordinates. HTCLIENT makes Windows send ordinary mouse messages
      // for the strip, although it lies outside the client rectangle; with another answer they
      // would arrive as non-client messages.
      EXPECT_EQ(SendMessageW(menu->Handle(), WM_NCHITTEST, 0, MAKELPARAM(middle.X, middle.Y)), HTCLIENT);
    } else {
      EXPECT_EQ(strip, TRect{});
    }
    TPoint row = menu->ClientToScreen(TPoint{client.right / 2, menu->ItemControls(0)->Bounds().Top + 2});
    EXPECT_EQ(SendMessageW(menu->Handle(), WM_NCHITTEST, 0, MAKELPARAM(row.X, row.Y)), HTCLIENT);

    // Printed: the frame alone, then the client area inside it.
    auto frame = Print(menu, PRF_NONCLIENT);
    int w = menu->Width(), h = menu->Height();
    // The outer edge has one colour on the right and at the bottom. It depends on the style, with
    // the standard and enhanced styles sharing the last branch.
    TColor right = c.style == bmsFlat       ? ColorToRGB(TdxBarItemControlFlatPainterMeta::DarkShadowColor())
                   : c.style == bmsOffice11 ? ColorToRGB(dxOffice11MenuBorderColor)
                                            : ColorToRGB(cl3DDkShadow);
    EXPECT_EQ(At(*frame, w - 1, h / 2), right);
    EXPECT_EQ(At(*frame, w / 2, h - 1), right);
    EXPECT_EQ(At(*frame, w / 2, h / 2), Ground) << "nothing of the client area";
    auto whole = Print(menu, PRF_NONCLIENT | PRF_CLIENT);
    auto inside = MakeBitmap(client.right, client.bottom, Ground);
    // Draws the same menu without the window's frame, as the reference for the printed client
    // area.
    menu->PaintMenu(inside->Canvas());
    // Differences are counted rather than asserted pixel by pixel, so a shifted picture gives one
    // failure and not thousands. Pixel x, y of the reference belongs at x + 1, y + top in the
    // window's picture.
    int differ = 0;
    for (int y = 0; y < client.bottom; ++y)
      for (int x = 0; x < client.right; ++x) differ += At(*whole, x + 1, y + top) != At(*inside, x, y);
    EXPECT_EQ(differ, 0) << "the client area printed at its place";
    if (c.detachable) {
      // The strip's place in window coordinates, as needed for the printed picture. DragStripRect
      // gives it relative to the client area instead.
      TRect s = TdxBarItemControlPainterMeta::GetMenuDragStripRect(TRect{0, 0, w, h}, strip.Height());
      EXPECT_EQ(At(*whole, s.Left + s.Width() / 2, s.Top + s.Height() / 2),
                At(*frame, s.Left + s.Width() / 2, s.Top + s.Height() / 2));
      EXPECT_NE(At(*frame, s.Left + s.Width() / 2, s.Top + s.Height() / 2), Ground) << "the strip is the frame's";
    }
    menu->CloseAll();
  }
}

TEST(MenuWindow, TheDragStripTurnsHotUnderTheMouseAndBack) {
  TMenuWindowForm f(bmsStandard, true);
  TdxBarSubMenuControl* menu = f.Open();
  ASSERT_TRUE(menu && menu->IsDetachable());
  // Two rectangles describe the same strip: this one in client coordinates, for mouse messages,
  // and the next one in window coordinates, for reading the printed picture.
  TRect strip = menu->DragStripRect();
  TRect s = TdxBarItemControlPainterMeta::GetMenuDragStripRect(TRect{0, 0, menu->Width(), menu->Height()},
                                                               strip.Height());
  TPoint caption{s.Left + s.Width() / 2, s.Top + s.Height() / 2};
  EXPECT_EQ(At(*Print(menu, PRF_NONCLIENT), caption.X, caption.Y), ColorToRGB(clInactiveCaption));
  TPoint over{strip.Width() / 2, strip.Top + strip.Height() / 2};
  TPoint screen = menu->ClientToScreen(over);
  // The real cursor is moved as well as the message sent, so code that asks Windows for the cursor
  // position finds it over the strip too.
  SetCursorPos(screen.X, screen.Y);
  MouseMove(menu, over);
  EXPECT_TRUE(menu->DragStripHot());
  EXPECT_EQ(At(*Print(menu, PRF_NONCLIENT), caption.X, caption.Y), ColorToRGB(clActiveCaption));
  // Here just the message moves to the first row while the cursor was last set over the strip, so
  // the position in the message is what ends the hot state.
  MouseMove(menu, menu->ItemControls(0)->Bounds().TopLeft());
  EXPECT_FALSE(menu->DragStripHot());
  EXPECT_EQ(At(*Print(menu, PRF_NONCLIENT), caption.X, caption.Y), ColorToRGB(clInactiveCaption));
}

TEST(MenuWindow, TheFlatLooksMeasureMenuTextOnePixelTaller) {
  struct TCase {
    const char* name;
    TdxBarManagerStyle style;
    // What the menu adds to the height of "0". A text 13 high gives 19 in the enhanced look and 20
    // in the two flat ones.
    int extra;
  } cases[] = {{"enhanced", bmsEnhanced, 6}, {"flat", bmsFlat, 7}, {"office11", bmsOffice11, 7}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TMenuWindowForm f(c.style);
    TdxBarSubMenuControl* menu = f.Open();
    ASSERT_TRUE(menu);
    auto measure = MakeBitmap(10, 10, Ground);
    // Measures with the menu's own font on a separate canvas, so the expected size follows the
    // fonts of the machine instead of a fixed number.
    measure->Canvas()->Font()->Assign(menu->BarFont());
    int zero = measure->Canvas()->TextHeight("0");
    EXPECT_EQ(menu->TextSize(), zero + c.extra);
    EXPECT_EQ(menu->MenuArrowWidth(), menu->TextSize() / 4 * 3 + 1);
    EXPECT_EQ(menu->NominalGlyphSize(), c.style == bmsEnhanced ? 19 : 20);
    // The bar it opened from keeps the plain text size.
    EXPECT_EQ(f.Main->Control()->TextSize(), zero + 6);
    menu->CloseAll();
  }
}

TEST(MenuWindow, AnEmptyMenuIsAHundredPixelsWideAndOneTextSizeHigh) {
  struct TCase {
    const char* name;
    TdxBarManagerStyle style;
    int below;  // the client area's height over the text size
  } cases[] = {{"standard", bmsStandard, 4}, {"flat", bmsFlat, 3}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TMenuWindowForm f(c.style);
    // No item is linked to this popup, which is what makes its menu empty.
    auto* popup = new TdxBarPopupMenu(f.Form.get());
    // With a non-modal drop-down, Popup returns while the menu is still open, so the test can go
    // on to inspect and close it.
    popup->SetNonModalDropDown(true);
    popup->Popup(100, 100);
    TdxBarSubMenuControl* menu = popup->GetSubMenuControl();
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->Width(), 100 + 2) << "and its frame";
    // With a text size of 19 the standard client area is 23 high and the window 25.
    EXPECT_EQ(menu->Height(), menu->TextSize() + c.below + 2);
    menu->CloseAll();
  }
}

TEST(MenuWindow, AtDesignTimeTheSideStripIsABlackToBlueGradient) {
  TMenuWindowForm f(bmsEnhanced);
  auto* popup = new TdxBarPopupMenu(f.Form.get());
  // Reuses the item behind File's first row. The popup needs a row of its own so that the side
  // strip has some height to fill.
  popup->ItemLinks()->Add(f.File->ItemLinks()->Items(0)->Item());
  popup->SetBarSize(12);
  int painted = 0;
  popup->OnPaintBar = [&](TObject*, TCanvas*, const TRect&) { ++painted; };
  popup->SetNonModalDropDown(true);
  popup->Popup(100, 100);
  TdxBarSubMenuControl* menu = popup->GetSubMenuControl();
  ASSERT_TRUE(menu);
  // Showing drew the menu once already.
  painted = 0;
  TSize client = menu->MenuClientSize();
  auto run = MakeBitmap(client.cx, client.cy, Ground);
  menu->PaintMenu(run->Canvas());
  EXPECT_EQ(painted, 1) << "at run time the owner paints it";
  // The flag is set on the manager after the menu has opened, so the same window is drawn in both
  // modes and the two pictures differ by the mode alone. It is cleared right after the drawing so
  // that the rest of the test runs as usual.
  f.Manager->SetComponentStateFlag(csDesigning, true);
  auto design = MakeBitmap(client.cx, client.cy, Ground);
  menu->PaintMenu(design->Canvas());
  f.Manager->SetComponentStateFlag(csDesigning, false);
  EXPECT_EQ(painted, 1) << "not the owner at design time";
  // The strip runs from row 1 to the client height less one, blue growing
  // down to full blue, 12 pixels wide.
  int previous = -1;
  for (int y = 1; y < client.cy - 1; ++y) {
    SCOPED_TRACE(y);
    TColor c = At(*design, 5, y);
    // A TColor holds red in the lowest byte, green in the next and blue in the third. The mask
    // therefore tests red and green together, and a shift by 16 leaves the blue: 0xFF0000 gives
    // 255.
    ASSERT_EQ(c & 0xFFFF, 0) << "no red or green";
    int blue = static_cast<int>(c >> 16);
    EXPECT_GE(blue, previous);
    previous = blue;
    // Column 12 is the strip's last one, as it covers columns 1 to 12. The same colour at 5 and 12
    // means the gradient runs downwards and not across.
    EXPECT_EQ(At(*design, 12, y), c);
  }
  EXPECT_LT(static_cast<int>(At(*design, 5, 1) >> 16), 16) << "black at the top";
  EXPECT_EQ(At(*design, 5, client.cy - 2), RGBToColor(0, 0, 255)) << "blue at the bottom";
  // Column 13 lies just outside the strip, so it must look the same in both pictures.
  EXPECT_EQ(At(*design, 13, client.cy / 2), At(*run, 13, client.cy / 2)) << "12 pixels wide";
  menu->CloseAll();
}

// File is linked both to the tool bar and to this popup. Opened from the popup, its menu has the
// popup's menu as parent and uses that font, not the tool bar's.
TEST(MenuWindow, AMenuOpenedFromAMenuTakesItsParentsFont) {
  TMenuWindowForm f(bmsEnhanced);
  auto* popup = new TdxBarPopupMenu(f.Form.get());
  popup->SetUseOwnFont(true);
  popup->Font()->SetSize(20);
  popup->ItemLinks()->Add(f.File);
  popup->SetNonModalDropDown(true);
  popup->Popup(100, 100);
  TdxBarSubMenuControl* menu = popup->GetSubMenuControl();
  ASSERT_TRUE(menu);
  TdxBarItemControl* file = menu->ItemControls(0);
  TPoint p{(file->Bounds().Left + file->Bounds().Right) / 2, (file->Bounds().Top + file->Bounds().Bottom) / 2};
  // The press alone opens the nested menu; no release is sent.
  SendMessageW(menu->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.X, p.Y));
  PumpMessages();
  TdxBarSubMenuControl* child = f.File->ItemLinks()->SubMenuControl();
  ASSERT_TRUE(child);
  ASSERT_EQ(child->ParentBar(), menu);
  EXPECT_EQ(child->BarFont(), menu->BarFont());
  EXPECT_EQ(child->TextSize(), menu->TextSize());
  // Without this check the test would also pass if the popup ignored its own font and both menus
  // used the default one.
  EXPECT_GT(menu->TextSize(), f.Main->Control()->TextSize()) << "the popup's own, larger font";
  menu->CloseAll();
}

TEST(MenuWindow, AScrolledMenuThatLosesRowsFillsItsHeightAgain) {
  TMenuWindowForm f(bmsEnhanced);
  auto* popup = new TdxBarPopupMenu(f.Form.get());
  // Kept so that single buttons can be deleted later while the menu is open.
  std::vector<TdxBarButton*> buttons;
  for (int i = 0; i < 80; ++i) {
    auto* b = new TdxBarButton(f.Form.get());
    b->SetCaption("Row " + std::to_string(i));
    popup->ItemLinks()->Add(b);
    buttons.push_back(b);
  }
  popup->SetNonModalDropDown(true);
  popup->Popup(100, 100);
  TdxBarSubMenuControl* menu = popup->GetSubMenuControl();
  ASSERT_TRUE(menu);
  ASSERT_TRUE(menu->CanScrollDown());
  // End goes to the last row and scrolls the menu as far down as it can, which the next check
  // confirms.
  SendMessageW(menu->Handle(), WM_KEYDOWN, VK_END, 1);
  ASSERT_FALSE(menu->CanScrollDown());
  int scrolled = menu->TopIndex();
  // Rows above the visible part are what fills the gap later. With more than ten of them hidden,
  // losing ten rows still leaves a menu that is scrolled.
  ASSERT_GT(scrolled, 10);
  // Ten rows near the end go: the rows above come down into the room.
  for (int i = 0; i < 10; ++i) delete buttons[static_cast<size_t>(70 + i)];
  // The open menu takes note of the deleted items while messages are handled, so its row count is
  // not read before that.
  PumpMessages();
  ASSERT_EQ(menu->ItemControlCount(), 70);
  EXPECT_FALSE(menu->CanScrollDown()) << "the last row shows";
  EXPECT_LT(menu->TopIndex(), scrolled);
  int top = menu->TopIndex();
  // Proves that the menu is filled exactly and not just showing its end: if the last row still
  // fitted with one more row at the top, the menu would have stopped scrolling too early.
  menu->SetTopIndex(top - 1);
  EXPECT_TRUE(menu->CanScrollDown()) << "one row further up would not fit";
  menu->CloseAll();
}

// A key pressed in a menu can act on the tool bar below it. Right on a row without a submenu
// closes the whole chain and opens the bar's next menu, in both dockings. Left goes back to the
// previous menu on a horizontal bar but just closes the menu on a vertical one.
TEST(MenuWindow, LeftAndRightWalkTheToolBarsMenusFromAnyDepth) {
  struct TCase {
    const char* name;
    TdxBarDockingStyle docking;
  } cases[] = {{"docked at the top", dsTop}, {"docked at the left", dsLeft}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TMenuWindowForm f(bmsEnhanced);
    // A sub-item with one plain row, linked into `links`.
    auto subItem = [&](const std::string& caption, const std::string& row, TdxBarItemLinks* links) {
      auto* sub = new TdxBarSubItem(f.Form.get());
      sub->SetCaption(caption);
      auto* button = new TdxBarButton(f.Form.get());
      button->SetCaption(row);
      sub->ItemLinks()->Add(button);
      links->Add(sub);
      return sub;
    };
    // Added after New and Open, so Recent is File's last row and Edit the second item on the bar.
    TdxBarSubItem* recent = subItem("Recent", "One", f.File->ItemLinks());
    TdxBarSubItem* edit = subItem("&Edit", "Cut", f.Main->ItemLinks());
    f.Main->SetDockingStyle(c.docking);
    PumpMessages();
    TdxBarControl* bar = f.Main->Control();
    ASSERT_EQ(bar->IsVertical(), c.docking == dsLeft);
    // Enters the menu mode with File selected, as the keyboard would, so that the following Down
    // opens its menu.
    dxBarEnterMenuMode(bar, bar->ItemControls(0));
    dxBarToolBarKeyDown(bar, VK_DOWN);
    TdxBarSubMenuControl* file = f.File->ItemLinks()->SubMenuControl();
    ASSERT_TRUE(file);
    // Into File > Recent, then Right on its plain row: Edit's menu.
    SendMessageW(file->Handle(), WM_KEYDOWN, VK_UP, 1);
    SendMessageW(file->Handle(), WM_KEYDOWN, VK_RIGHT, 1);
    TdxBarSubMenuControl* nested = recent->ItemLinks()->SubMenuControl();
    ASSERT_TRUE(nested);
    SendMessageW(nested->Handle(), WM_KEYDOWN, VK_RIGHT, 1);
    EXPECT_EQ(f.File->ItemLinks()->SubMenuControl(), nullptr);
    EXPECT_EQ(recent->ItemLinks()->SubMenuControl(), nullptr);
    TdxBarSubMenuControl* editMenu = edit->ItemLinks()->SubMenuControl();
    ASSERT_TRUE(editMenu);
    EXPECT_EQ(bar->SelectedControl()->Item(), edit);
    // Left: back to File across a horizontal bar; across a vertical one it
    // closes the menu and the bar stays in menu mode on Edit.
    SendMessageW(editMenu->Handle(), WM_KEYDOWN, VK_LEFT, 1);
    EXPECT_EQ(edit->ItemLinks()->SubMenuControl(), nullptr);
    EXPECT_EQ(dxBarMenuModeBar(), bar);
    if (c.docking == dsTop) {
      EXPECT_EQ(bar->SelectedControl()->Item(), f.File);
      EXPECT_TRUE(f.File->ItemLinks()->SubMenuControl());
    } else {
      EXPECT_EQ(bar->SelectedControl()->Item(), edit);
      EXPECT_EQ(f.File->ItemLinks()->SubMenuControl(), nullptr);
    }
    // Menu mode is held outside the form, so it is left before the form goes and the next docking
    // case starts without it.
    dxBarExitMenuMode();
  }
}

// The edges are the parts of the item area that a rarely used row does not cover itself: the
// gutters around it and the space between the last row and the area's end. They are filled with
// the run's colour, apart from single highlight pixels at its ends.
TEST(MenuPainter, RarelyUsedRunsEndInHighlightPixelsInTheStandardLooks) {
  // Rows inside an area with one-pixel gutters: area 11..109 x 1..79, the
  // row 12..108 x 2..22 (first) or 50..70 (last).
  TColor rare = ColorToRGB(TdxBarItemControlPainterMeta::RarelyUsedColor());
  TColor light = ColorToRGB(clBtnHighlight);
  struct TCase {
    const char* name;
    bool first, last, sideBand;
    TPoint at;
    TColor expected;
  } cases[] = {
      {"the top gutter over a rarely used first row", true, false, false, {60, 1}, rare},
      {"ends in a highlight pixel at its right", true, false, false, {108, 1}, light},
      {"the gutter beside it keeps the run's colour", true, false, false, {108, 2}, rare},
      {"the space below the last row", false, true, false, {60, 78}, rare},
      {"its bottom left without a side band", false, true, false, {11, 78}, rare},
      {"its bottom left beside a side band", false, true, true, {11, 78}, light},
      {"its bottom right beside a side band", false, true, true, {108, 78}, rare},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The right and bottom sides of a rectangle are exclusive. The area's last column is thus 108,
    // which is already beside the row, and its last pixel row is 78, well below a last row that
    // ends at 70.
    TdxBarMenuRowEdges e;
    e.Area = TRect{11, 1, 109, 79};
    e.Row = c.first ? TRect{12, 2, 108, 22} : TRect{12, 50, 108, 70};
    e.RarelyUsed = true;
    e.First = c.first;
    e.Last = c.last;
    // Matters for the bottom-left corner, which is the highlight pixel when a side band adjoins it
    // and has the run's colour otherwise.
    e.SideBand = c.sideBand;
    for (TPainter painter : {Standard(), Enhanced()}) {
      auto b = MakeBitmap(120, 80, Ground);
      painter->DrawRarelyUsedEdges(b->Canvas(), e);
      EXPECT_EQ(At(*b, c.at.X, c.at.Y), c.expected);
    }
  }
  // The flat looks draw no edges.
  TdxBarMenuRowEdges e;
  e.Area = TRect{11, 1, 109, 79};
  e.Row = TRect{12, 2, 108, 22};
  // Every flag is on, so the empty picture below comes from the look and not from a row that had
  // no edges to draw.
  e.RarelyUsed = e.First = e.Last = e.SideBand = true;
  auto flat = MakeBitmap(120, 80, Ground);
  Flat()->DrawRarelyUsedEdges(flat->Canvas(), e);
  EXPECT_EQ(CountPixels(*flat, Ground), 120 * 80);
}

// A scroll button takes the place of a whole row, which is then not placed at all. The row under
// the down button is the one after the last placed row, and the row under the up button is the top
// index itself.
TEST(MenuWindow, TheScrollButtonsCoverTheFirstAndTheLastRowThatFit) {
  TMenuWindowForm f(bmsEnhanced);
  auto* popup = new TdxBarPopupMenu(f.Form.get());
  for (int i = 0; i < 80; ++i) {
    auto* b = new TdxBarButton(f.Form.get());
    b->SetCaption("Row " + std::to_string(i));
    // Row 11 starts a group and would normally have a separator above it. It is the first row
    // shown once the menu is scrolled to row 10.
    popup->ItemLinks()->Add(b)->SetBeginGroup(i == 11);
  }
  popup->SetNonModalDropDown(true);
  popup->Popup(100, 10);
  TdxBarSubMenuControl* menu = popup->GetSubMenuControl();
  ASSERT_TRUE(menu);
  ASSERT_TRUE(menu->CanScrollDown());
  // Collects the indexes of the rows that have a place at the moment, so it must be called again
  // after every scroll. Covered rows and rows scrolled out of view are left out.
  auto placed = [&] {
    std::vector<int> rows;
    for (int i = 0; i < menu->ItemControlCount(); ++i)
      if (TdxBarControl::IsPlaced(menu->ItemControls(i))) rows.push_back(i);
    return rows;
  };
  // At the top: the down button covers the last row that fits, down to the
  // free space's end.
  std::vector<int> rows = placed();
  ASSERT_FALSE(rows.empty());
  TdxBarItemControl* covered = menu->RowUnderDownArrow();
  ASSERT_EQ(covered, menu->ItemControls(rows.back() + 1));
  TRect down = menu->DownArrowRect();
  EXPECT_EQ(down.Top, menu->ItemControls(rows.back())->Bounds().Bottom);
  // The button reaches down to the bottom margin of 2 pixels and so fills the remainder that is
  // too small for another row.
  EXPECT_EQ(down.Bottom, menu->MenuClientSize().cy - 2);
  // Scrolled to row 10: the up button covers it, row 11 follows without
  // its separator.
  menu->SetTopIndex(10);
  rows = placed();
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.front(), 11);
  TRect up = menu->UpArrowRect();
  EXPECT_EQ(up.Height(), menu->RowHeight()) << "as high as the covered row";
  EXPECT_EQ(menu->ItemControls(11)->Bounds().Top, up.Bottom) << "no separator under the up button";
  // Selecting the covered row by keyboard brings it out from under it.
  menu->SetSelectedControl(menu->ItemControls(10));
  // One step back is enough: row 9 now lies under the up button and row 10 is the first one in
  // view.
  EXPECT_EQ(menu->TopIndex(), 9);
  EXPECT_TRUE(TdxBarControl::IsPlaced(menu->ItemControls(10)));
  menu->CloseAll();
}
