// Items joined to their open menus in the flat looks: the edge that touches
// the menu is left open and filled with the gap colour, found from the
// real menu window wherever it opened.
#include <gtest/gtest.h>

#include <string>

#include "bars/toolbars/bar.h"
#include "bars/toolbars/barcontrol.h"
#include "bars/manager/barhooks.h"
#include "bars/items/baritem.h"
#include "bars/itemlinks/baritemlinks.h"
#include "bars/manager/barmanager.h"
#include "bars/items/barsubitem.h"
#include "bars/itemcontrols/barsubitemcontrol.h"
#include "bars/popups/barsubmenu.h"
#include "bars/windows/barwindows.h"
#include "bars/painters/itemcontrolpainteroffice11.h"
#include "bars/statusbar/statusbaroffice11.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/testing/graphicstesting.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

using namespace tarnel::bars;

namespace {
// A form with a "File" sub-item (New, Open) on a bar docked at `side`.
struct TJoinedForm {
  // Copied before the constructor body silences the player, so the destructor can put the same
  // player back.
  TdxBarSoundPlayer Sounds = dxBarSoundPlayer();
  TFormPtr<TForm> Form{new TForm(nullptr, TCreateNew{})};
  TdxBarManager* Manager = nullptr;
  TdxBarSubItem* File = nullptr;
  TdxBar* Bar = nullptr;

  TJoinedForm(TdxBarManagerStyle style, TdxBarDockingStyle side, bool mainMenu) {
    dxBarSoundPlayer() = nullptr;
    dxBarFollowActivation() = false;
    // The corner lies outside the form, whose left and top are at 60, so the cursor cannot light
    // an item that is about to be compared pixel by pixel.
    SetCursorPos(0, 0);
    Form->SetBounds(60, 60, 420, 300);
    Form->Show();
    PumpMessages();
    Manager = new TdxBarManager(Form.get());
    Manager->SetStyle(style);
    File = new TdxBarSubItem(Form.get());
    File->SetCaption("&File");
    for (const char* caption : {"&New", "&Open"}) {
      auto* b = new TdxBarButton(Form.get());
      b->SetCaption(caption);
      File->ItemLinks()->Add(b);
    }
    Bar = Manager->Bars()->Add();
    Bar->SetCaption("Main");
    Bar->ItemLinks()->Add(File);
    Bar->SetDockingStyle(side);
    Bar->SetIsMainMenu(mainMenu);
    Bar->SetVisible(true);
    PumpMessages();
  }
  ~TJoinedForm() {
    // The body of a destructor runs before the members go, so the menus close while the form, the
    // manager and the items still exist.
    if (TCustomdxBarControl* active = dxBarActiveBarControl()) active->CloseAll();
    dxBarSoundPlayer() = Sounds;
    dxBarFollowActivation() = true;
  }
  TdxBarControl* Control() const { return Bar->Control(); }
  TdxBarItemControl* Item() const { return Control()->ItemControls(0); }
  TdxBarSubMenuControl* OpenFile() {
    // The item's bounds are in the bar's client coordinates, which is what the click takes. If no
    // menu opens, the caller has to notice it from the returned pointer.
    const TRect& r = Item()->Bounds();
    MouseClick(Control(), {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
    PumpMessages();
    return File->ItemLinks()->SubMenuControl();
  }
};

// The menu's window rectangle in the bar's client coordinates.
TRect MenuOnBar(TdxBarControl* bar, TdxBarSubMenuControl* menu) {
  RECT rc;
  GetWindowRect(menu->Handle(), &rc);
  // A RECT is laid out as two POINTs, so a count of 2 converts both corners in one call; the null
  // source window means screen coordinates.
  MapWindowPoints(nullptr, bar->Handle(), reinterpret_cast<POINT*>(&rc), 2);
  return TRect{rc.left, rc.top, rc.right, rc.bottom};
}
} // namespace

// Each case opens the real menu, checks that it touches the item, then renders the bar to a bitmap
// and samples single pixels on the item's edges and corners.
TEST(JoinedMenu, TheOpenItemLeavesItsEdgeTowardTheMenuOpen) {
  struct TCase {
    const char* name;
    TdxBarManagerStyle style;
    TdxBarDockingStyle side;
    bool mainMenu;
    // Colours of the outline and of the gap, read after the form exists.
    TColor (*outline)();
    // A lambda without captures converts to a plain function pointer, so the table stores how to
    // get a colour and not its value at the time the table is built.
    TColor (*gap)();
  } cases[] = {
      {"flat main menu", bmsFlat, dsTop, true, [] { return TdxBarItemControlFlatPainterMeta::DarkShadowColor(); },
       [] { return TdxBarItemControlFlatPainterMeta::LightFaceColor(); }},
      {"office11 main menu", bmsOffice11, dsTop, true, [] { return dxOffice11MenuBorderColor; },
       [] { return dxOffice11BarControlColor2; }},
      {"flat bar at the left", bmsFlat, dsLeft, false,
       [] { return TdxBarItemControlFlatPainterMeta::DarkShadowColor(); },
       [] { return TdxBarItemControlFlatPainterMeta::LightFaceColor(); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Built anew for each case; its destructor restores the global settings before the next style
    // is tried.
    TJoinedForm f(c.style, c.side, c.mainMenu);
    TdxBarSubMenuControl* menu = f.OpenFile();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->HandleAllocated());
    TdxBarControl* bar = f.Control();
    TRect item = f.Item()->Bounds();
    TRect placed = MenuOnBar(bar, menu);
    // Only dsTop and dsLeft occur in the table, so everything else is checked as a menu to the
    // right. A bar at another side needs its own branch.
    bool below = c.side == dsTop;
    // The menu opens against the item's edge.
    if (below) ASSERT_EQ(placed.Top, item.Bottom);
    else ASSERT_EQ(placed.Left, item.Right);
    auto picture = RenderControl(bar);
    SaveForLooking(*picture, std::string("joined_") + c.name);
    // Pixels are read from the picture, so the item's client rectangle is first moved to the
    // picture's coordinates.
    TRect r = ClientOnPicture(bar, item);
    TColor outline = ColorToRGB(c.outline()), gap = ColorToRGB(c.gap());
    auto at = [&](int x, int y) { return picture->Canvas()->Pixels(x, y); };
    // Middles keep the edge probes clear of the corners, which have expectations of their own.
    int midX = (r.Left + r.Right) / 2, midY = (r.Top + r.Bottom) / 2;
    if (below) {
      EXPECT_EQ(at(midX, r.Top), outline) << "the far edge is outlined";
      EXPECT_EQ(at(r.Left, midY), outline);
      // Right and bottom are exclusive: for an item from 0 to 20 the last painted row is 19.
      EXPECT_EQ(at(midX, r.Bottom - 1), gap) << "open toward the menu";
      // The gap starts one pixel in from the side, because the side's outline runs down to the
      // last row.
      EXPECT_EQ(at(r.Left + 1, r.Bottom - 1), gap);
      EXPECT_EQ(at(r.Left, r.Bottom - 1), outline) << "the corner stays";
    } else {
      EXPECT_EQ(at(r.Left, midY), outline);
      EXPECT_EQ(at(midX, r.Bottom - 1), outline);
      // The same picture turned: the right edge is now the open one, and the top line runs on into
      // its last column.
      EXPECT_EQ(at(r.Right - 1, midY), gap) << "open toward the menu";
      EXPECT_EQ(at(r.Right - 1, r.Top), outline) << "the corner stays";
    }
    menu->CloseAll();
    PumpMessages();
  }
}

// The client area is taken when it reaches the item's bottom at 32, otherwise the window
// rectangle. With a one-pixel border, a window at 32 has its client area at 33, short of the item,
// so the whole window from 32 to 92 is expected. At 28 the client area starts at 29, over the
// item's edge, and gives 21, 29, 119, 87.
TEST(JoinedMenu, TheMenuIsFoundByItsClientAreaOrElseItsWindow) {
  // A child window stands in for a menu whose frame is its own client
  // area (it touches the item) and, with a border, for one whose frame
  // lies between its client area and the item.
  TFormPtr<TForm> form{new TForm(nullptr, TCreateNew{})};
  form->SetBounds(50, 50, 300, 200);
  form->Show();
  HWND host = form->Handle();
  TRect item{20, 10, 60, 32};
  struct TCase {
    const char* name;
    DWORD style;
    int top;
    TRect expected;
  } cases[] = {{"no frame", WS_CHILD | WS_VISIBLE, 32, TRect{20, 32, 120, 92}},
               {"framed below the item", WS_CHILD | WS_VISIBLE | WS_BORDER, 32, TRect{20, 32, 120, 92}},
               {"framed over the item's edge", WS_CHILD | WS_VISIBLE | WS_BORDER, 28, TRect{21, 29, 119, 87}}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A child's position is relative to the host's client area, so the table's numbers, the item
    // and the result share one coordinate system.
    HWND menu = CreateWindowExW(0, L"STATIC", L"", c.style, 20, c.top, 100, 60, host, nullptr, nullptr, nullptr);
    ASSERT_NE(menu, nullptr);
    TRect r;
    ASSERT_TRUE(TdxBarItemControlFlatPainterMeta::GetJoinedMenuRect(host, menu, item, r));
    EXPECT_EQ(r, c.expected);
    DestroyWindow(menu);
  }
  TRect r;
  EXPECT_FALSE(TdxBarItemControlFlatPainterMeta::GetJoinedMenuRect(host, nullptr, item, r)) << "no menu";
}
