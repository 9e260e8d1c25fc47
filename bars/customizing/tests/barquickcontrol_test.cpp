// The quick-customization window of a bar's mark: a window class of its
// own on a hidden bar, its painted frame, its border-only hit tests, its
// placement at the mark, opening and closing by the mark and the mouse
// hook, and its 200 ms close timer fired by hand.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "bars/toolbars/bar.h"
#include "bars/toolbars/barcontrol.h"
#include "bars/customizing/barcustomizingpopups.h"
#include "bars/manager/barhooks.h"
#include "bars/items/baritem.h"
#include "bars/itemlinks/baritemlinks.h"
#include "bars/manager/barmanager.h"
#include "bars/customizing/barquickcontrol.h"
#include "bars/windows/barshadow.h"
#include "bars/popups/barsubmenu.h"
#include "bars/items/bartemporaryitems.h"
#include "bars/windows/barwindows.h"
#include "bars/painters/itemcontrolpainter.h"
#include "bars/statusbar/statusbaroffice11.h"
#include "platform/classes/filer.h"
#include "platform/controls/forms.h"
#include "platform/controls/timer.h"
#include "platform/controls/timerservice.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/rtl/scopeexit.h"
#include "platform/testing/tempfolder.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

using namespace tarnel::bars;

namespace {
TPoint CentreOf(const TRect& r) { return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}; }

// A shown form too narrow for its "Standard" bar of eight buttons.
struct TQuickFixture {
  TdxBarSoundPlayer Sounds = dxBarSoundPlayer();
  TManualTimers Timers;
  TFormPtr<TForm> Form{new TForm(nullptr, TCreateNew{})};
  TdxBarManager* Manager = nullptr;
  TdxBar* Standard = nullptr;

  explicit TQuickFixture(TdxBarManagerStyle style = bmsFlat, TdxBarDockingStyle side = dsTop) {
    dxBarSoundPlayer() = nullptr;
    dxBarFollowActivation() = false;
    Form->SetBounds(30, 30, side == dsTop ? 220 : 400, side == dsTop ? 200 : 150);
    Manager = new TdxBarManager(Form.get());
    Manager->SetStyle(style);
    Standard = Manager->Bars()->Add();
    Standard->SetCaption("Standard");
    Standard->SetDockingStyle(side);
    Standard->SetVisible(true);
    for (const char* caption : {"&Open", "&Save", "&Print", "&Find", "&Replace", "&Go To", "&Mark", "&Bookmarks"}) {
      auto* button = new TdxBarButton(Form.get());
      button->SetBarManager(Manager);
      button->SetCaption(caption);
      Standard->ItemLinks()->Add(button);
    }
    Form->Show();
    PumpMessages();
  }
  ~TQuickFixture() {
    if (TCustomdxBarControl* active = dxBarActiveBarControl()) active->CloseAll();
    if (TdxBarQuickControl* quick = TdxBarQuickControl::Current()) quick->CloseAll();
    dxBarFreeTemporaryItems();
    dxBarSoundPlayer() = Sounds;
    dxBarFollowActivation() = true;
  }
  TdxBarControl* Bar() const { return Standard->Control(); }
  TPoint MarkPoint() const { return CentreOf(Bar()->MarkRect()); }
  // A press of the mark as the mouse gives it.
  TdxBarQuickControl* PressMark() {
    TPoint p = MarkPoint();
    SendMessageW(Bar()->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.X, p.Y));
    SendMessageW(Bar()->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(p.X, p.Y));
    return TdxBarQuickControl::Current();
  }
  TRect ScreenMark() const {
    TRect r = Bar()->MarkRect();
    TPoint o = Bar()->ClientToScreen(TPoint{0, 0});
    return TRect{r.Left + o.X, r.Top + o.Y, r.Right + o.X, r.Bottom + o.Y};
  }
};

TRect WindowRect(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return TRect{r.left, r.top, r.right, r.bottom};
}

LRESULT Hook(unsigned message, HWND window, TPoint screen) {
  MOUSEHOOKSTRUCT info{};
  info.hwnd = window;
  info.pt = POINT{screen.X, screen.Y};
  return dxBarMouseHook(HC_ACTION, message, reinterpret_cast<LPARAM>(&info));
}

// Opens the window's "Add or Remove Buttons" list (its last control) by a
// click, as the user would.
void OpenButtonList(TdxBarQuickControl* quick) {
  TPoint p = CentreOf(quick->ItemControls(quick->ItemControlCount() - 1)->Bounds());
  SendMessageW(quick->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(p.X, p.Y));
  SendMessageW(quick->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.X, p.Y));
  SendMessageW(quick->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(p.X, p.Y));
}

} // namespace

TEST(BarQuickControl, TheMarkOpensAWindowOfItsOwnOnAHiddenBar) {
  TQuickFixture f;
  ASSERT_TRUE(f.Bar()->Truncated());
  int bars = f.Manager->Bars()->Count();
  HWND active = GetActiveWindow();
  TdxBarQuickControl* quick = f.PressMark();
  ASSERT_NE(quick, nullptr);
  EXPECT_EQ(f.Bar()->MarkState(), 2);
  EXPECT_EQ(dxBarQuickCustomizingMenu(f.Bar()), quick);
  EXPECT_TRUE(dxBarIsQuickCustomizingWindow(quick));
  EXPECT_TRUE(quick->IsQuickCustomizeMenu());
  EXPECT_FALSE(f.Bar()->IsQuickCustomizeMenu());
  EXPECT_EQ(quick->Toolbar(), f.Bar());
  EXPECT_EQ(quick->OwnerControl(), f.Bar()) << "its owner is the bar it hangs from";
  EXPECT_FALSE(quick->Active()) << "a mouse opening leaves menu mode alone";
  EXPECT_EQ(GetActiveWindow(), active) << "shown without activation";
  EXPECT_TRUE(IsWindowVisible(quick->Handle()));
  LONG style = GetWindowLongW(quick->Handle(), GWL_STYLE);
  EXPECT_TRUE(style & WS_POPUP);
  EXPECT_FALSE(style & (WS_CAPTION | WS_THICKFRAME)) << "neither caption nor sizing frame";
  EXPECT_EQ(GetWindow(quick->Handle(), GW_OWNER), f.Form->Handle());
  // Its links live on a hidden bar of the manager that offers no quick
  // customizing itself and is listed nowhere.
  TdxBar* hidden = quick->InternalBar();
  ASSERT_NE(hidden, nullptr);
  EXPECT_EQ(f.Manager->Bars()->Count(), bars + 1);
  EXPECT_TRUE(hidden->Hidden());
  EXPECT_FALSE(hidden->AllowQuickCustomizing());
  EXPECT_EQ(hidden->ItemLinks(), quick->ItemLinks());
  EXPECT_FALSE(quick->HasMarkButton());
  EXPECT_FALSE(quick->HasCaption());
  TdxBarItemLinks* links = quick->ItemLinks();
  ASSERT_GE(links->Count(), 2);
  for (int i = 0; i < links->Count() - 1; ++i) {
    TdxBarItemLink* master = links->Items(i)->GetMasterLink();
    EXPECT_EQ(master->ItemLinks(), f.Standard->ItemLinks()) << "each copy counts for the bar's link";
    EXPECT_FALSE(TdxBarControl::IsPlaced(master->Control()));
  }
  EXPECT_EQ(links->Items(links->Count() - 1)->Item(), quick->SubItem());
  // Its items lie in its client area, on lines no longer than it is wide.
  for (int i = 0; i < quick->ItemControlCount(); ++i) {
    TRect r = quick->ItemControls(i)->Bounds();
    EXPECT_GT(r.Width(), 0);
    EXPECT_LE(r.Right, quick->ClientWidth());
    EXPECT_LE(r.Bottom, quick->ClientHeight());
  }
  // A second press on the mark closes it, and the hidden bar goes too.
  int alive = TCustomdxBarControl::AliveCount();
  f.PressMark();
  EXPECT_EQ(TdxBarQuickControl::Current(), nullptr);
  EXPECT_EQ(f.Bar()->MarkState(), 1) << "hot under the mouse";
  EXPECT_EQ(f.Manager->Bars()->Count(), bars);
  EXPECT_EQ(TCustomdxBarControl::AliveCount(), alive - 1);
  // A window that cannot be made leaves the mark normal.
  f.Bar()->SetMarkState(0);
  TdxBarControl::SetMarkShower([](TdxBarControl*, TRect) { throw std::runtime_error("no window"); });
  TScopeExit restore([] { TdxBarControl::SetMarkShower(dxBarShowQuickCustomizing); });
  EXPECT_THROW(f.Bar()->SetMarkState(2), std::runtime_error);
  EXPECT_EQ(f.Bar()->MarkState(), 0);
}

TEST(BarQuickControl, ItsFrameIsThePaintersAroundTheQuickColour) {
  struct TCase {
    const char* name;
    TdxBarManagerStyle style;
    TColor outer;  // the window's corner pixel
  } cases[] = {
      {"flat: the floating frame's dark outline", bmsFlat, clNone},
      {"office11: a menu border", bmsOffice11, clNone},
  };
  for (TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TQuickFixture f(c.style);
    // The Office11 colours exist while a manager uses them.
    c.outer = c.style == bmsFlat ? TdxBarItemControlFlatPainterMeta::DarkShadowColor() : dxOffice11MenuBorderColor;
    TdxBarQuickControl* quick = f.PressMark();
    ASSERT_NE(quick, nullptr);
    TdxBarItemControlPainterClass painter = f.Manager->GetPainterClass();
    TRect margins = quick->NonClientMargins();
    EXPECT_EQ(margins.Left, painter->GetFloatingFrameWidth()) << "the frame only, no caption";
    EXPECT_EQ(margins.Top, painter->GetFloatingFrameHeight());
    EXPECT_EQ(margins.Bottom, margins.Top);
    TBitmap frame;
    frame.SetPixelFormat(pf24bit);
    frame.SetSize(quick->Width(), quick->Height());
    frame.Canvas()->Brush()->SetColor(clFuchsia);
    frame.Canvas()->FillRect(TRect{0, 0, quick->Width(), quick->Height()});
    quick->PaintFrame(frame.Canvas());
    auto at = [&](int x, int y) { return frame.Canvas()->Pixels(x, y); };
    TColor quickColour = ColorToRGB(painter->GetQuickCustomizingColor());
    EXPECT_EQ(at(0, 0), ColorToRGB(c.outer));
    EXPECT_EQ(at(quick->Width() - 1, quick->Height() / 2), ColorToRGB(c.outer));
    // The innermost ring, next to the client area, takes the window's colour.
    EXPECT_EQ(at(margins.Left - 1, quick->Height() / 2), quickColour);
    EXPECT_EQ(at(quick->Width() / 2, quick->Height() - margins.Bottom), quickColour);
    // The client area is not the frame's to paint.
    EXPECT_EQ(at(margins.Left + 1, margins.Top + 1), ColorToRGB(clFuchsia));
    // Its client area and its idle items stand on the quick colour too
    // (not on the bar colour).
    TBitmap inside;
    inside.SetPixelFormat(pf24bit);
    inside.SetSize(quick->ClientWidth(), quick->ClientHeight());
    SendMessageW(quick->Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(inside.Canvas()->Handle()), PRF_CLIENT);
    EXPECT_EQ(inside.Canvas()->Pixels(quick->ClientWidth() - 1, quick->ClientHeight() - 1), quickColour);
    TRect item = quick->ItemControls(0)->Bounds();
    EXPECT_EQ(inside.Canvas()->Pixels(item.Left + 1, item.Top + 1), quickColour) << "an idle item";
    EXPECT_NE(ColorToRGB(painter->GetBarColor()), quickColour) << "the bar colour is another";
  }
}

TEST(BarQuickControl, OnlyItsFrameAnswersAndThatAsBorder) {
  TQuickFixture f;
  TdxBarQuickControl* quick = f.PressMark();
  ASSERT_NE(quick, nullptr);
  TRect w = WindowRect(quick->Handle());
  TRect m = quick->NonClientMargins();
  struct TCase {
    const char* name;
    TPoint screen;
    LRESULT hit;
  } cases[] = {
      {"top left corner", {w.Left, w.Top}, HTBORDER},
      {"right edge", {w.Right - 1, (w.Top + w.Bottom) / 2}, HTBORDER},
      {"bottom edge", {(w.Left + w.Right) / 2, w.Bottom - 1}, HTBORDER},
      {"client area", {w.Left + m.Left + 1, w.Top + m.Top + 1}, HTCLIENT},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    LRESULT hit = SendMessageW(quick->Handle(), WM_NCHITTEST, 0, MAKELPARAM(c.screen.X, c.screen.Y));
    EXPECT_EQ(hit, c.hit);
    EXPECT_EQ(quick->QuickHitTest(), c.hit) << "recorded";
  }
  // A press on its empty room neither drags it nor closes it.
  TRect last = quick->ItemControls(quick->ItemControlCount() - 1)->Bounds();
  TPoint empty{quick->ClientWidth() - 1, quick->ClientHeight() - 1};
  if (!PtInRect(last, empty)) {
    SendMessageW(quick->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(empty.X, empty.Y));
    SendMessageW(quick->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(empty.X, empty.Y));
    EXPECT_FALSE(f.Manager->Dragging());
    EXPECT_EQ(TdxBarQuickControl::Current(), quick);
    EXPECT_EQ(WindowRect(quick->Handle()), w) << "where its mark put it";
  }
  // A right press opens no tool bar list.
  int menus = TCustomdxBarControl::AliveCount();
  SendMessageW(quick->Handle(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(2, 2));
  SendMessageW(quick->Handle(), WM_RBUTTONUP, 0, MAKELPARAM(2, 2));
  EXPECT_EQ(TCustomdxBarControl::AliveCount(), menus);
  EXPECT_EQ(TdxBarQuickControl::Current(), quick);
}

TEST(BarQuickControl, ItHangsFromTheMarkBelowOrBeside) {
  struct TCase {
    const char* name;
    TdxBarDockingStyle side;
  } cases[] = {{"docked at the top: below, ending with the mark", dsTop},
               {"docked at the left: beside the mark, from its top", dsLeft}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TQuickFixture f(bmsFlat, c.side);
    ASSERT_TRUE(f.Bar()->HasMarkButton());
    TdxBarQuickControl* quick = f.PressMark();
    ASSERT_NE(quick, nullptr);
    TRect mark = f.ScreenMark();
    TRect w = WindowRect(quick->Handle());
    EXPECT_EQ(quick->MarkScreenRect(), mark);
    if (c.side == dsTop) {
      EXPECT_EQ(w.Right, mark.Right);
      EXPECT_EQ(w.Top, mark.Bottom);
    } else {
      EXPECT_EQ(w.Left, mark.Right);
      EXPECT_EQ(w.Top, mark.Top);
    }
  }
}

TEST(BarQuickControl, TheMouseOutsideClosesItButNotOnItsMark) {
  enum TWhere { OnForm, OnMark, OnBar };
  struct TCase {
    const char* name;
    unsigned message;
    TWhere where;
    bool closes;
  } cases[] = {
      {"a move over the form", WM_MOUSEMOVE, OnForm, true},
      {"a press on the form", WM_LBUTTONDOWN, OnForm, true},
      {"a non-client move", WM_NCMOUSEMOVE, OnForm, true},
      {"a move over the mark", WM_MOUSEMOVE, OnMark, false},
      {"a left press on the mark (its own press toggles)", WM_LBUTTONDOWN, OnMark, false},
      {"a right press on the mark", WM_RBUTTONDOWN, OnMark, true},
      {"a move over its bar beside the mark (the timer decides)", WM_MOUSEMOVE, OnBar, false},
      {"a press on its bar beside the mark", WM_LBUTTONDOWN, OnBar, true},
      {"a key message is no mouse message", WM_KEYDOWN, OnForm, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TQuickFixture f;
    TdxBarQuickControl* quick = f.PressMark();
    ASSERT_NE(quick, nullptr);
    // A move the system repeats where the mouse rests (windows changed
    // under it) is no move of the user's.
    POINT cursor{};
    GetCursorPos(&cursor);
    Hook(WM_MOUSEMOVE, f.Form->Handle(), TPoint{cursor.x, cursor.y});
    ASSERT_EQ(TdxBarQuickControl::Current(), quick);
    // Inside it nothing closes.
    Hook(WM_MOUSEMOVE, quick->Handle(), CentreOf(WindowRect(quick->Handle())));
    ASSERT_EQ(TdxBarQuickControl::Current(), quick);
    HWND window = c.where == OnForm ? f.Form->Handle() : f.Bar()->Handle();
    TPoint at = c.where == OnMark ? CentreOf(f.ScreenMark())
                : c.where == OnBar ? f.Bar()->ClientToScreen(CentreOf(f.Bar()->ItemControls(0)->Bounds()))
                                   : f.Form->ClientToScreen(TPoint{5, 150});
    Hook(c.message, window, at);
    EXPECT_EQ(TdxBarQuickControl::Current() == nullptr, c.closes);
    EXPECT_EQ(f.Bar()->MarkState(), c.closes ? 0 : 2);
  }
}

TEST(BarQuickControl, TheListOpenedFromItKeepsItOpenAndClosesWithIt) {
  TQuickFixture f;
  TdxBarQuickControl* quick = f.PressMark();
  ASSERT_NE(quick, nullptr);
  OpenButtonList(quick);
  auto* list = dynamic_cast<TdxBarSubMenuControl*>(quick->ChildBar());
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->IsQuickCustomizeMenu()) << "the sub-item's menu belongs to quick customizing";
  // The mouse over the list is inside the quick window's menus.
  Hook(WM_MOUSEMOVE, list->Handle(), CentreOf(WindowRect(list->Handle())));
  EXPECT_EQ(TdxBarQuickControl::Current(), quick);
  // "&Customize..." closes the list and the window before customizing.
  int row = list->ItemControlCount() - 1;
  ASSERT_EQ(list->ItemControls(row)->GetCaption(), "&Customize...");
  TPoint q = CentreOf(list->ItemControls(row)->Bounds());
  SendMessageW(list->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(q.X, q.Y));
  SendMessageW(list->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(q.X, q.Y));
  SendMessageW(list->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(q.X, q.Y));
  PumpMessages();
  EXPECT_EQ(TdxBarQuickControl::Current(), nullptr);
  EXPECT_EQ(f.Bar()->MarkState(), 0);
  EXPECT_TRUE(f.Manager->IsCustomizing());
  f.Manager->SetCustomizingMode(false);
}

TEST(BarQuickControl, TheCloseTimerClosesItOnlyForASelectionElsewhere) {
  TQuickFixture f;
  TdxBarQuickControl* quick = f.PressMark();
  ASSERT_NE(quick, nullptr);
  // Its own selection starts nothing.
  quick->SetHotControl(quick->ItemControls(0));
  EXPECT_TRUE(!TdxBarQuickControl::CloseTimer() || !f.Timers.Running(TdxBarQuickControl::CloseTimer()));
  // A selection on the bar starts the 200 ms timer.
  f.Bar()->SetHotControl(f.Bar()->ItemControls(0));
  TTimer* timer = TdxBarQuickControl::CloseTimer();
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(f.Timers.Interval(timer), 200u);
  // Back inside before it fires: it stays open.
  quick->SetHotControl(quick->ItemControls(quick->ItemControlCount() - 1));
  ASSERT_TRUE(f.Timers.Fire(timer));
  EXPECT_FALSE(f.Timers.Running(timer)) << "a single shot";
  EXPECT_EQ(TdxBarQuickControl::Current(), quick);
  // Left for the bar: it closes when the timer fires, not before.
  f.Bar()->SetHotControl(f.Bar()->ItemControls(1));
  ASSERT_TRUE(f.Timers.Running(timer));
  EXPECT_EQ(TdxBarQuickControl::Current(), quick);
  ASSERT_TRUE(f.Timers.Fire(timer));
  EXPECT_EQ(TdxBarQuickControl::Current(), nullptr);
  EXPECT_EQ(f.Bar()->MarkState(), 0);
  EXPECT_FALSE(f.Timers.Running(timer));
}

TEST(BarQuickControl, HiddenFromOutsideItsMarkReturnsToNormal) {
  TQuickFixture f;
  TdxBarQuickControl* quick = f.PressMark();
  ASSERT_NE(quick, nullptr);
  int bars = f.Manager->Bars()->Count();
  ShowWindow(quick->Handle(), SW_HIDE);
  PumpMessages();
  EXPECT_EQ(TdxBarQuickControl::Current(), nullptr);
  EXPECT_EQ(f.Bar()->MarkState(), 0);
  EXPECT_EQ(f.Manager->Bars()->Count(), bars - 1);
  // The bar going with its window open takes the window along.
  ASSERT_NE(f.PressMark(), nullptr);
  f.Standard->SetVisible(false);
  EXPECT_EQ(TdxBarQuickControl::Current(), nullptr);
  EXPECT_EQ(f.Manager->Bars()->Count(), bars - 1);
}

namespace {
// A key pressed and released as the keyboard hook sees it.
void Key(uint16_t key) {
  dxBarKeyboardHook(HC_ACTION, key, 1);
  dxBarKeyboardHook(HC_ACTION, key, static_cast<LPARAM>(0xC0000001));
}
} // namespace

TEST(BarQuickControl, KeysWorkItAsAMenuOnceItTakesThem) {
  TQuickFixture f;
  TdxBarQuickControl* quick = f.PressMark();
  ASSERT_NE(quick, nullptr);
  ASSERT_FALSE(quick->Active());
  // The first key puts it in menu mode: Down selects its first entry.
  Key(VK_DOWN);
  EXPECT_TRUE(quick->Active());
  EXPECT_EQ(dxBarActiveBarControl(), quick);
  EXPECT_EQ(quick->SelectedControl(), quick->ItemControls(0));
  // Up walks round to the sub-item; Right opens its list, first row selected.
  Key(VK_UP);
  ASSERT_EQ(quick->SelectedControl(), quick->ItemControls(quick->ItemControlCount() - 1));
  Key(VK_RIGHT);
  auto* list = dynamic_cast<TdxBarSubMenuControl*>(quick->ChildBar());
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(dxBarActiveBarControl(), list);
  EXPECT_EQ(list->SelectedControl(), list->ItemControls(0));
  // A bar growing a row under the open chain leaves it open.
  int dockHeight = f.Bar()->Parent()->Height();
  TdxBar* second = f.Manager->Bars()->Add();
  second->SetRow(1);
  second->SetDockingStyle(dsTop);
  second->SetVisible(true);
  auto* button = new TdxBarButton(f.Form.get());
  button->SetBarManager(f.Manager);
  button->SetCaption("&Other");
  second->ItemLinks()->Add(button);
  PumpMessages();
  ASSERT_GT(f.Bar()->Parent()->Height(), dockHeight);
  ASSERT_TRUE(TCustomdxBarControl::IsAlive(list));
  EXPECT_EQ(dxBarActiveBarControl(), list);
  // Escape closes the list, then the window.
  Key(VK_ESCAPE);
  PumpMessages();
  EXPECT_EQ(dxBarActiveBarControl(), quick);
  EXPECT_EQ(TdxBarQuickControl::Current(), quick);
  Key(VK_ESCAPE);
  PumpMessages();
  EXPECT_EQ(TdxBarQuickControl::Current(), nullptr);
  EXPECT_EQ(dxBarActiveBarControl(), nullptr);
  EXPECT_EQ(f.Bar()->MarkState(), 0);
  // Left in the list goes back to the window with the sub-item selected,
  // as Escape does; Right there opens the list again.
  quick = f.PressMark();
  ASSERT_NE(quick, nullptr);
  Key(VK_UP);
  Key(VK_RIGHT);
  list = dynamic_cast<TdxBarSubMenuControl*>(quick->ChildBar());
  ASSERT_NE(list, nullptr);
  Key(VK_DOWN);
  TdxBarItemControl* row = list->SelectedControl();
  ASSERT_NE(row, list->ItemControls(0));
  Key(VK_LEFT);
  PumpMessages();
  EXPECT_EQ(quick->ChildBar(), nullptr) << "the list closes";
  EXPECT_EQ(dxBarActiveBarControl(), quick);
  EXPECT_EQ(quick->SelectedControl(), quick->ItemControls(quick->ItemControlCount() - 1));
  Key(VK_RIGHT);
  EXPECT_NE(quick->ChildBar(), nullptr);
  Key(VK_ESCAPE);
  Key(VK_ESCAPE);
  PumpMessages();
  EXPECT_EQ(TdxBarQuickControl::Current(), nullptr);
  // Return on a copied link runs its item and closes the window.
  int clicks = 0;
  quick = f.PressMark();
  ASSERT_NE(quick, nullptr);
  TdxBarItemLink* master = quick->ItemLinks()->Items(0)->GetMasterLink();
  master->Item()->OnClick = [&](TObject*) { ++clicks; };
  Key(VK_DOWN);
  Key(VK_RETURN);
  PumpMessages();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(TdxBarQuickControl::Current(), nullptr);
  EXPECT_EQ(dxBarActiveBarControl(), nullptr);
}

TEST(BarQuickControl, ItGoesWithItsManagerOrItsForm) {
  for (bool wholeForm : {false, true}) {
    SCOPED_TRACE(wholeForm ? "the form freed" : "the manager freed");
    auto* f = new TQuickFixture;
    ASSERT_NE(f->PressMark(), nullptr);
    int alive = TCustomdxBarControl::AliveCount();
    if (wholeForm) f->Form.reset();
    else delete f->Manager;
    EXPECT_EQ(TdxBarQuickControl::Current(), nullptr);
    EXPECT_LT(TCustomdxBarControl::AliveCount(), alive);
    if (!wholeForm) f->Form.reset();
    delete f;
  }
}

TEST(BarQuickControl, ItsShadowWaitsForItsListWhenTheMarkMoves) {
  TQuickFixture f;
  f.Form->SetBounds(30, 30, 700, 200);
  PumpMessages();
  ASSERT_FALSE(f.Bar()->Truncated());
  TdxBarQuickControl* quick = f.PressMark();
  ASSERT_NE(quick, nullptr);
  ASSERT_TRUE(quick->Shadow() && quick->Shadow()->Visible());
  TPoint p = CentreOf(quick->ItemControls(0)->Bounds());
  SendMessageW(quick->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.X, p.Y));
  SendMessageW(quick->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(p.X, p.Y));
  auto* list = dynamic_cast<TdxBarSubMenuControl*>(quick->ChildBar());
  ASSERT_NE(list, nullptr);
  // A link hidden from the list: the bar and its mark move in. New shadow
  // parts would come over the list, the old ones lie where the mark was.
  TRect before = f.ScreenMark();
  f.Standard->ItemLinks()->Items(1)->SetVisible(false);
  PumpMessages();
  ASSERT_LT(f.ScreenMark().Right, before.Right);
  EXPECT_EQ(quick->MarkScreenRect(), f.ScreenMark());
  EXPECT_FALSE(quick->Shadow()->Visible()) << "no shadow while the list is open";
  // The list closes: the shadow comes back, joined to the mark where it is.
  list->CloseWindow();
  PumpMessages();
  ASSERT_EQ(TdxBarQuickControl::Current(), quick);
  EXPECT_TRUE(quick->Shadow()->Visible());
  bool joined = false;
  TRect w = WindowRect(quick->Handle());
  for (int i = 0; i < quick->Shadow()->PartCount(); ++i) {
    const TdxBarShadowPartInfo& part = quick->Shadow()->Parts(i)->Info();
    joined = joined || (part.Kind == 1 && part.Bounds.Left == f.ScreenMark().Right && part.Bounds.Top < w.Top);
  }
  EXPECT_TRUE(joined) << "the mark's part of the shadow runs beside it";
}

namespace {
// Every value under a registry key and its sub-keys, as text.
std::string RegistryText(HKEY root, const std::wstring& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return "(none)";
  std::string text;
  wchar_t name[256];
  BYTE data[4096];
  for (DWORD i = 0;; ++i) {
    DWORD nameSize = 256, dataSize = sizeof data, type = 0;
    if (RegEnumValueW(key, i, name, &nameSize, nullptr, &type, data, &dataSize) != ERROR_SUCCESS) break;
    text += std::string(name, name + nameSize) + " " + std::to_string(type) + " " +
            std::string(reinterpret_cast<char*>(data), dataSize) + "\n";
  }
  std::vector<std::wstring> subKeys;
  for (DWORD i = 0;; ++i) {
    DWORD nameSize = 256;
    if (RegEnumKeyExW(key, i, name, &nameSize, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    subKeys.emplace_back(name, nameSize);
  }
  RegCloseKey(key);
  for (const std::wstring& sub : subKeys)
    text += "[" + std::string(sub.begin(), sub.end()) + "]\n" + RegistryText(root, path + L"\\" + sub);
  return text;
}

std::string FileText(const std::string& name) {
  std::ifstream file(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The manager's bars as the user sees them.
std::string BarsText(TdxBarManager* manager) {
  std::string text;
  for (int i = 0; i < manager->Bars()->Count(); ++i) {
    TdxBar* bar = manager->Bars()->Items(i);
    text += "'" + bar->Caption() + "' ds" + std::to_string(bar->DockingStyle()) + " vis" +
            std::to_string(bar->Visible()) + " hidden" + std::to_string(bar->Hidden()) + " links";
    for (int k = 0; k < bar->ItemLinks()->Count(); ++k)
      text += " " + (bar->ItemLinks()->Items(k)->Item() ? bar->ItemLinks()->Items(k)->Item()->Name() : "-");
    text += "\n";
  }
  return text;
}
} // namespace

TEST(BarQuickControl, ItsHiddenBarIsNeitherStoredInALayoutNorWrittenWithTheForm) {
  const std::wstring root = L"Software\\TarnelTests\\quick-" + std::to_wstring(GetCurrentProcessId());
  TScopeExit dropKeys([&] {
    RegDeleteTreeW(HKEY_CURRENT_USER, root.c_str());
    RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\TarnelTests");
  });
  TTempFolder folder;
  struct TCase {
    const char* Name;
    // Saves into place `n` (0: closed, 1: open) and gives what was saved.
    std::function<std::string(TQuickFixture&, int)> Save;
    // Restores the place into a form without the window; gives its bars.
    std::function<std::string(TQuickFixture&, int)> Restore;
  };
  auto path = [&](int n) { return root + L"\\" + std::to_wstring(n); };
  auto narrow = [](const std::wstring& s) { return std::string(s.begin(), s.end()); };
  auto ini = [&](int n) { return folder / ("layout" + std::to_string(n) + ".ini"); };
  std::string written[2];
  const TCase cases[] = {
      {"registry",
       [&](TQuickFixture& f, int n) {
         f.Manager->StoreLayoutInRegistry(narrow(path(n)));
         return RegistryText(HKEY_CURRENT_USER, path(n));
       },
       [&](TQuickFixture& f, int n) {
         f.Manager->RestoreLayoutFromRegistry(narrow(path(n)));
         return BarsText(f.Manager);
       }},
      {"ini file",
       [&](TQuickFixture& f, int n) {
         f.Manager->StoreLayoutInIni(ini(n));
         return FileText(ini(n));
       },
       [&](TQuickFixture& f, int n) {
         f.Manager->RestoreLayoutFromIni(ini(n));
         return BarsText(f.Manager);
       }},
      {"form",
       [&](TQuickFixture& f, int n) { return written[n] = WriteComponentText(f.Form.get()); },
       [&](TQuickFixture&, int n) {
         TFormPtr<TForm> again{new TForm(nullptr, TCreateNew{})};
         ReadComponentText(written[n], again.get());
         auto* manager = dynamic_cast<TdxBarManager*>(again->FindComponent("Manager1"));
         return manager ? BarsText(manager) : std::string("(no manager)");
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TQuickFixture f;
    f.Form->SetName("QuickForm");
    f.Manager->SetName("Manager1");
    for (int i = 0; i < f.Standard->ItemLinks()->Count(); ++i)
      f.Standard->ItemLinks()->Items(i)->Item()->SetName("Button" + std::to_string(i + 1));
    // A second bar after the standard one: the hidden bar comes after both.
    TdxBar* more = f.Manager->Bars()->Add();
    more->SetCaption("More");
    more->SetDockingStyle(dsBottom);
    more->SetVisible(true);
    more->ItemLinks()->Add(f.Standard->ItemLinks()->Items(0)->Item());
    PumpMessages();
    const std::string bars = BarsText(f.Manager);
    const std::string closed = c.Save(f, 0);
    // Open, with its "Add or Remove Buttons" list (temporary items) shown.
    TdxBarQuickControl* quick = f.PressMark();
    ASSERT_NE(quick, nullptr);
    OpenButtonList(quick);
    ASSERT_NE(quick->ChildBar(), nullptr);
    ASSERT_EQ(f.Manager->Bars()->Count(), 3);
    const std::string open = c.Save(f, 1);
    EXPECT_EQ(open, closed);
    quick->CloseAll();
    PumpMessages();
    ASSERT_EQ(TdxBarQuickControl::Current(), nullptr);
    ASSERT_EQ(BarsText(f.Manager), bars);
    EXPECT_EQ(c.Restore(f, 1), bars) << "no stray bar comes back";
  }
}

TEST(BarQuickControl, ItsButtonListCarriesTheGlyphBandOnUnderTheGlyphs) {
  TQuickFixture f(bmsOffice11);
  TdxBarQuickControl* quick = f.PressMark();
  ASSERT_NE(quick, nullptr);
  OpenButtonList(quick);
  auto* list = dynamic_cast<TdxBarSubMenuControl*>(quick->ChildBar());
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(list->IsQuickCustomizeMenu());
  TBitmap picture;
  picture.SetSize(list->Width(), list->Height());
  SendMessageW(list->Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(picture.Canvas()->Handle()), PRF_CLIENT);
  // A check row (its buttons have no glyphs): after the check column, one
  // more glyph column in the band's second colour, then the menu colour.
  TRect row = list->ItemControls(0)->Bounds();
  int column = list->GlyphColumn(), y = (row.Top + row.Bottom) / 2;
  ASSERT_EQ(column, list->Painter()->AdjustMenuGlyphColumn(list->TextSize()));
  struct TPixel {
    const char* Name;
    int X;
    TColor Expected;
  } pixels[] = {
      {"the glyph column's start", row.Left + column, dxOffice11MenuIndentColor2},
      {"the glyph column's end", row.Left + 2 * column - 1, dxOffice11MenuIndentColor2},
      {"after it", row.Left + 2 * column, dxOffice11MenuColor},
  };
  for (const TPixel& px : pixels) {
    SCOPED_TRACE(px.Name);
    EXPECT_EQ(picture.Canvas()->Pixels(px.X, y), ColorToRGB(px.Expected));
  }
  quick->CloseAll();
}

// A layout restored while the window and its button list are open rebuilds
// the bar whose links the window's copies stand for: nothing may still use
// the old links afterwards, whether the window closes or is driven on.
TEST(BarQuickControl, ALayoutRestoredWhileItIsOpenLeavesNothingOnTheOldLinks) {
  TTempFolder folder;
  const auto ini = folder / "layout.ini";
  for (bool driveOn : {false, true}) {
    SCOPED_TRACE(driveOn ? "driven on" : "closed");
    TQuickFixture f;
    for (int i = 0; i < f.Standard->ItemLinks()->Count(); ++i)
      f.Standard->ItemLinks()->Items(i)->Item()->SetName("Button" + std::to_string(i + 1));
    f.Manager->StoreLayoutInIni(ini);
    TFaultCount faults;
    TdxBarQuickControl* quick = f.PressMark();
    ASSERT_NE(quick, nullptr);
    OpenButtonList(quick);
    ASSERT_NE(quick->ChildBar(), nullptr);
    f.Manager->RestoreLayoutFromIni(ini);
    PumpMessages();
    if (TdxBarQuickControl* still = TdxBarQuickControl::Current()) {
      if (driveOn) {
        for (int i = 0; i < still->ItemControlCount(); ++i) {
          TPoint q = CentreOf(still->ItemControls(i)->Bounds());
          SendMessageW(still->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(q.X, q.Y));
        }
        SendMessageW(still->Handle(), WM_KEYDOWN, VK_DOWN, 0);
        SendMessageW(still->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
      }
      if (TdxBarQuickControl* left = TdxBarQuickControl::Current()) left->CloseAll();
    }
    PumpMessages();
    EXPECT_EQ(faults.Faults(), 0);
    EXPECT_EQ(TdxBarQuickControl::Current(), nullptr);
    EXPECT_EQ(f.Standard->ItemLinks()->Count(), 8);
  }
}
