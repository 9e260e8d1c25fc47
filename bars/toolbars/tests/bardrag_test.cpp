// Tool bars dragged by mouse messages: a docked bar pulled off its site
// floats, a floating bar rested over a site docks, moves along a row keep
// the row, Ctrl and NotDocking keep bars floating or docked, Esc and
// WM_QUIT end the drag, double clicks toggle docked and floating; floating
// bars sized by an edge break their lines anew and keep the new size.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "bars/toolbars/bar.h"
#include "bars/toolbars/barcontrol.h"
#include "bars/toolbars/bardrag.h"
#include "bars/itemcontrols/bareditcontrol.h"
#include "bars/items/bareditems.h"
#include "bars/items/baritem.h"
#include "bars/itemlinks/baritemlinks.h"
#include "bars/manager/barmanager.h"
#include "bars/toolbars/dockcontrol.h"
#include "platform/controls/forms.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

using namespace tarnel::bars;

namespace {

struct TDragForm {
  TFormPtr<TForm> Form{new TForm(nullptr, TCreateNew{})};
  TdxBarManager* Manager;
  TdxBar* Bar;
  TDragForm() {
    Form->SetBounds(40, 40, 520, 360);
    Manager = new TdxBarManager(Form.get());
    Manager->SetStyle(bmsFlat);
    Bar = Manager->Bars()->Add();
    Bar->SetCaption("Tools");
    for (const char* caption : {"One", "Two", "Three"}) {
      auto* button = new TdxBarButton(Form.get());
      button->SetBarManager(Manager);
      button->SetCaption(caption);
      button->SetPaintStyle(psCaption);
      Bar->ItemLinks()->Add(button);
    }
    Bar->SetFloatLeft(300);
    Bar->SetFloatTop(250);
    Bar->SetDockingStyle(dsTop);
    Bar->SetVisible(true);
    Form->Show();
    PumpMessages();
  }
  // The form frees its manager, with bars docked, floating or both by turns.
  TdxBarControl* Control() const { return Bar->Control(); }
  TdxDockControl* Edge(TdxBarDockingStyle side) const { return Manager->Bars()->DockControls(side); }
  HWND FormHandle() const { return Form->Handle(); }
  TPoint FormToScreen(TPoint p) const { return Form->ClientToScreen(p); }
  TPoint ScreenToForm(TPoint p) const { return Form->ScreenToClient(p); }

  // The press on the docked bar's grip, or on the floating bar's caption.
  void PressGrip(bool twice = false) {
    TdxBarControl* c = Control();
    ASSERT_TRUE(c);
    if (c->IsFloating()) {
      TRect caption = c->GetCaptionRect();
      RECT w{};
      GetWindowRect(c->Handle(), &w);
      TPoint at{w.left + caption.Left + 4, w.top + caption.Top + 3};
      SendMessageW(c->Handle(), twice ? WM_NCLBUTTONDBLCLK : WM_NCLBUTTONDOWN, HTCAPTION,
                   MAKELPARAM(at.X, at.Y));
    } else {
      TPoint at = GripPoint(c);
      SendMessageW(c->Handle(), twice ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.X, at.Y));
      SendMessageW(c->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(at.X, at.Y));
    }
  }
  // Where the grab point is now, on the screen.
  TPoint GrabPoint() const {
    TdxBarControl* c = Control();
    if (c->IsFloating()) {
      TRect caption = c->GetCaptionRect();
      RECT w{};
      GetWindowRect(c->Handle(), &w);
      return TPoint{w.left + caption.Left + 4, w.top + caption.Top + 3};
    }
    return c->ClientToScreen(GripPoint(c));
  }
  // 4 pixels into the window at mid-height: on the grip, left of the
  // client area (client coordinates).
  static TPoint GripPoint(TdxBarControl* c) {
    TRect margins = c->NonClientMargins();
    return TPoint{4 - margins.Left, c->Height() / 2 - margins.Top};
  }
  // A mouse move the drag's loop reads, at a point of the form's client area.
  void Move(TPoint client, bool ctrl = false) const {
    PostMessageW(FormHandle(), WM_MOUSEMOVE, MK_LBUTTON | (ctrl ? MK_CONTROL : 0), MAKELPARAM(client.X, client.Y));
  }
  void Release() const { PostMessageW(FormHandle(), WM_LBUTTONUP, 0, 0); }
  // Runs the scheduled drag until its loop has read everything posted.
  void Run() const {
    PumpMessages();
    PumpUntil([] { return !dxBarDragging(); }, 3000);
    PumpMessages();
  }
  // Releases the button from another thread once the mouse has rested over
  // its last point: long enough for the docking wait even when a loaded
  // machine holds the drag's loop back.
  void ReleaseAfterRest() const {
    HWND form = FormHandle();
    std::thread([form] {
      std::this_thread::sleep_for(std::chrono::milliseconds(1000));
      PostMessageW(form, WM_LBUTTONUP, 0, 0);
    }).detach();
  }
};

} // namespace

TEST(BarDrag, ABarIsDraggedFloatedAndDockedAgain) {
  TDragForm f;
  ASSERT_TRUE(f.Control());
  ASSERT_FALSE(f.Control()->IsFloating());
  EXPECT_EQ(f.Control()->Parent(), f.Edge(dsTop));
  TSize dockedSize{f.Control()->Width(), f.Control()->Height()};

  // Off the site into the middle of the form: the bar floats there, still
  // held where it was grabbed.
  f.PressGrip();
  f.Move({200, 150});
  f.Move({210, 160});
  f.Release();
  f.Run();
  ASSERT_TRUE(f.Control());
  EXPECT_TRUE(f.Control()->IsFloating());
  EXPECT_EQ(f.Bar->DockingStyle(), dsNone);
  EXPECT_EQ(f.Bar->DockedDockingStyle(), dsTop) << "where it goes back to";
  // Grabbed 4 pixels into the grip at mid-height: the floating window is
  // held at the same ratio of its size.
  TPoint target = f.FormToScreen({210, 160});
  RECT w{};
  GetWindowRect(f.Control()->Handle(), &w);
  EXPECT_EQ(target.X - w.left, MulDiv(w.right - w.left, 4, dockedSize.cx));
  EXPECT_EQ(target.Y - w.top, MulDiv(w.bottom - w.top, dockedSize.cy / 2, dockedSize.cy));
  EXPECT_EQ(f.Bar->FloatLeft(), w.left);
  EXPECT_EQ(f.Bar->FloatTop(), w.top);
  EXPECT_EQ(f.Edge(dsTop)->Height(), 0) << "the site is empty again";

  // Moving on over the top site without resting keeps it floating.
  f.PressGrip();
  f.Move({150, 120});
  f.Move({150, 2});
  f.Move({152, 2});
  f.Release();
  f.Run();
  ASSERT_TRUE(f.Control());
  EXPECT_TRUE(f.Control()->IsFloating()) << "it docks only once the mouse rests";

  // Resting over the top site docks it there.
  f.PressGrip();
  f.Move({150, 100});
  f.Move({150, 2});
  f.ReleaseAfterRest();
  f.Run();
  ASSERT_TRUE(f.Control());
  EXPECT_FALSE(f.Control()->IsFloating());
  EXPECT_EQ(f.Control()->Parent(), f.Edge(dsTop));
  EXPECT_EQ(f.Bar->DockingStyle(), dsTop);
  EXPECT_GT(f.Edge(dsTop)->Height(), 0);
  EXPECT_FALSE(dxBarDragging());
}

TEST(BarDrag, ADockedBarMovesAlongItsRowAndIntoOtherSites) {
  TDragForm f;
  int row = f.Bar->Row(), left = f.Bar->DockedLeft();
  TPoint start = f.ScreenToForm(f.GrabPoint());
  f.PressGrip();
  f.Move({start.X + 30, start.Y});
  f.Move({start.X + 40, start.Y + 1});
  f.Release();
  f.Run();
  ASSERT_FALSE(f.Control()->IsFloating());
  EXPECT_EQ(f.Control()->Parent(), f.Edge(dsTop));
  EXPECT_EQ(f.Bar->Row(), row);
  EXPECT_EQ(f.Bar->DockedLeft(), left + 40);
  EXPECT_EQ(f.Control()->Left(), left + 40);

  // Straight to the left edge: docked there, running downwards.
  f.PressGrip();
  f.Move({2, 150});
  f.Release();
  f.Run();
  ASSERT_TRUE(f.Control());
  EXPECT_EQ(f.Control()->Parent(), f.Edge(dsLeft));
  EXPECT_EQ(f.Bar->DockingStyle(), dsLeft);
  EXPECT_TRUE(f.Control()->IsVertical());
  EXPECT_EQ(f.Edge(dsTop)->Height(), 0);
}

TEST(BarDrag, CtrlKeepsABarFloating) {
  {
    // Ctrl held over a site: floating.
    TDragForm f;
    f.PressGrip();
    f.Move({150, 150});
    f.Move({150, 2}, true);
    f.ReleaseAfterRest();
    f.Run();
    ASSERT_TRUE(f.Control());
    EXPECT_TRUE(f.Control()->IsFloating());
  }
}

TEST(BarDrag, NotDockingKeepsBarsWhereTheyMayBe) {
  {
    // Never at the top, while the bottom still takes it.
    TDragForm f;
    f.Bar->SetNotDocking(TdxBarDockingStyles{dsTop});
    f.PressGrip();
    f.Move({150, 150});
    f.Move({150, 2});
    f.ReleaseAfterRest();
    f.Run();
    ASSERT_TRUE(f.Control());
    EXPECT_TRUE(f.Control()->IsFloating());
    TPoint bottom = f.ScreenToForm(f.Edge(dsBottom)->ClientToScreen({0, 0}));
    f.PressGrip();
    f.Move({150, 150});
    f.Move({150, bottom.Y - 2});
    f.ReleaseAfterRest();
    f.Run();
    ASSERT_TRUE(f.Control());
    EXPECT_EQ(f.Control()->Parent(), f.Edge(dsBottom));
  }
  {
    // dsNone refused: it cannot float, so it stays in its site.
    TDragForm f;
    f.Bar->SetNotDocking(TdxBarDockingStyles{dsNone});
    f.PressGrip();
    f.Move({150, 150});
    f.Release();
    f.Run();
    ASSERT_TRUE(f.Control());
    EXPECT_FALSE(f.Control()->IsFloating());
  }
  {
    // Every style refused: no drag at all.
    TDragForm f;
    f.Bar->SetNotDocking(TdxBarDockingStyles{dsNone, dsLeft, dsTop, dsRight, dsBottom});
    f.PressGrip();
    f.Move({150, 150});
    f.Release();
    PumpMessages();
    EXPECT_FALSE(dxBarDragging());
    ASSERT_TRUE(f.Control());
    EXPECT_FALSE(f.Control()->IsFloating());
    // The messages meant for a drag stay unread by one; drop them.
    PumpMessages();
  }
}

TEST(BarDrag, EscapeAndQuitEndTheDragWhereItIs) {
  TDragForm f;
  f.PressGrip();
  f.Move({200, 150});
  PostMessageW(f.FormHandle(), WM_KEYDOWN, VK_ESCAPE, 0);
  f.Move({300, 200});  // after Esc: not read by the drag
  f.Run();
  ASSERT_TRUE(f.Control());
  EXPECT_TRUE(f.Control()->IsFloating()) << "Esc leaves the bar where the last move put it";
  EXPECT_NE(GetCapture(), f.FormHandle());
  EXPECT_FALSE(dxBarDragging());
}

TEST(BarDrag, QuitEndsTheDragAndIsPostedAgain) {
  TDragForm f;
  f.Move({200, 150});
  PostQuitMessage(7);
  // Run here rather than from the application's loop, which would take the
  // reposted WM_QUIT for itself.
  dxBarRunDrag(f.Bar, f.GrabPoint());
  EXPECT_FALSE(dxBarDragging());
  ASSERT_TRUE(f.Control());
  EXPECT_TRUE(f.Control()->IsFloating()) << "the move before WM_QUIT was made";
  MSG msg{};
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the application still sees WM_QUIT";
  EXPECT_EQ(msg.wParam, 7u);
}

TEST(BarDrag, DoubleClicksToggleDockedAndFloating) {
  TDragForm f;
  f.Bar->SetRow(0);
  f.PressGrip(true);
  PumpMessages();
  ASSERT_TRUE(f.Control());
  EXPECT_TRUE(f.Control()->IsFloating());
  RECT w{};
  GetWindowRect(f.Control()->Handle(), &w);
  EXPECT_EQ(w.left, 300) << "at its last floating position";
  EXPECT_EQ(w.top, 250);
  f.PressGrip(true);
  PumpMessages();
  ASSERT_TRUE(f.Control());
  EXPECT_FALSE(f.Control()->IsFloating());
  EXPECT_EQ(f.Control()->Parent(), f.Edge(dsTop));
  EXPECT_EQ(f.Bar->Row(), 0);
  // Refused by the manager's event: nothing happens.
  f.Manager->OnDocking = [](TdxBar*, TdxBarDockingStyle, TdxDockControl*, bool& can) { can = false; };
  f.PressGrip(true);
  PumpMessages();
  EXPECT_FALSE(f.Control()->IsFloating());
}


TEST(BarDrag, AFloatingBarPutOutsideTheWorkAreaComesBackToItsEdge) {
  TDragForm f;
  f.Bar->SetDockingStyle(dsNone);
  PumpMessages();
  ASSERT_TRUE(f.Control() && f.Control()->IsFloating());
  HWND h = f.Control()->Handle();
  RECT area{};
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  POINT cursor{};
  GetCursorPos(&cursor);
  GetMonitorInfoW(MonitorFromPoint(cursor, MONITOR_DEFAULTTONEAREST), &info);
  area = info.rcWork;
  RECT w{};
  GetWindowRect(h, &w);
  int width = w.right - w.left, height = w.bottom - w.top;
  struct TCase {
    const char* name;
    int x, y;
    int wantX, wantY;
  } cases[] = {
      {"left of it", area.left - 5000, 100, static_cast<int>(area.left), 100},
      {"above it", 120, area.top - 5000, 120, static_cast<int>(area.top)},
      {"right of it", area.right + 10, 100, static_cast<int>(area.right) - width, 100},
      {"below it", 120, area.bottom + 10, 120, static_cast<int>(area.bottom) - height},
      {"partly inside stays", area.left - width / 2, 100, static_cast<int>(area.left) - width / 2, 100},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetWindowPos(h, nullptr, c.x, c.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    GetWindowRect(h, &w);
    EXPECT_EQ(w.left, c.wantX);
    EXPECT_EQ(w.top, c.wantY);
  }
}

namespace {

TEST(BarFloating, AFormFreedWithABarThatFloatsAfterBeingDockedGoesCleanly) {
  for (bool byDoubleClick : {false, true}) {
    SCOPED_TRACE(byDoubleClick);
    TDragForm f;
    if (byDoubleClick) {
      f.PressGrip(true);
    } else {
      f.Bar->SetDockingStyle(dsNone);
    }
    PumpMessages();
    ASSERT_TRUE(f.Control() && f.Control()->IsFloating());
    f.Form.reset();
    PumpMessages();
  }
}

} // namespace

namespace {
// The rectangle WM_SIZING hands back for `rect` dragged by `edge`.
RECT Sizing(TdxBarControl* control, int edge, RECT rect) {
  LRESULT handled = SendMessageW(control->Handle(), WM_SIZING, static_cast<WPARAM>(edge), reinterpret_cast<LPARAM>(&rect));
  EXPECT_EQ(handled, 1);
  return rect;
}

RECT WindowRect(HWND h) {
  RECT r{};
  GetWindowRect(h, &r);
  return r;
}

// Floats the form's bar (in lines when `multiLine`); its window, or
// nullptr when it did not float.
TdxBarControl* FloatBar(TDragForm& f, bool multiLine) {
  f.Bar->SetMultiLine(multiLine);
  f.Bar->SetDockingStyle(dsNone);
  PumpMessages();
  TdxBarControl* bar = f.Control();
  return bar && bar->IsFloating() ? bar : nullptr;
}

// Every item is placed inside the client area, none over another.
void ExpectAllPlaced(TdxBarControl* control) {
  for (int i = 0; i < control->ItemControlCount(); ++i) {
    const TRect& r = control->ItemControls(i)->Bounds();
    SCOPED_TRACE(i);
    EXPECT_TRUE(TdxBarControl::IsPlaced(control->ItemControls(i)));
    EXPECT_GE(r.Left, 0);
    EXPECT_LE(r.Right, control->ClientWidth());
    EXPECT_LE(r.Bottom, control->ClientHeight());
    for (int j = 0; j < i; ++j) {
      const TRect& o = control->ItemControls(j)->Bounds();
      EXPECT_FALSE(r.Left < o.Right && o.Left < r.Right && r.Top < o.Bottom && o.Top < r.Bottom) << "overlaps " << j;
    }
  }
}
} // namespace

TEST(BarFloating, SizingByAnEdgeBreaksTheLinesAnewAndSnapsToThem) {
  struct TCase {
    const char* name;
    int edge;
    int dLeft, dTop, dRight, dBottom;  // how the frame's drag moves the edges
    bool moreLines;
  };
  const TCase cases[] = {
      {"right edge in", WMSZ_RIGHT, 0, 0, -1, 0, true},
      {"left edge in", WMSZ_LEFT, 1, 0, 0, 0, true},
      {"bottom edge down", WMSZ_BOTTOM, 0, 0, 0, 60, true},
      {"top edge up", WMSZ_TOP, 0, -60, 0, 0, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TDragForm f;
    for (const char* caption : {"Four", "Five", "Six"}) {
      auto* button = new TdxBarButton(f.Form.get());
      button->SetBarManager(f.Manager);
      button->SetCaption(caption);
      button->SetPaintStyle(psCaption);
      f.Bar->ItemLinks()->Add(button)->SetBeginGroup(std::string(caption) == "Five");
    }
    TdxBarControl* bar = FloatBar(f, true);
    ASSERT_TRUE(bar);
    ASSERT_EQ(bar->RowCount(), 1);
    RECT before = WindowRect(bar->Handle());
    int half = (before.right - before.left) / 2;
    RECT asked{before.left + c.dLeft * half, before.top + c.dTop, before.right + c.dRight * half,
               before.bottom + c.dBottom};
    RECT got = Sizing(bar, c.edge, asked);
    // The edge across the moving one stays; the far edges follow the size.
    TRect margins = bar->FloatingMargins();
    if (c.edge == WMSZ_LEFT) EXPECT_EQ(got.right, before.right);
    else EXPECT_EQ(got.left, before.left);
    if (c.edge == WMSZ_TOP) EXPECT_EQ(got.bottom, before.bottom);
    else EXPECT_EQ(got.top, before.top);
    if (c.edge == WMSZ_LEFT || c.edge == WMSZ_RIGHT) {
      EXPECT_LE(got.right - got.left, asked.right - asked.left) << "no wider than asked";
    } else {
      EXPECT_GE(got.bottom - got.top, asked.bottom - asked.top) << "at least as high as asked";
    }
    // The system then puts the window there: its lines follow.
    SetWindowPos(bar->Handle(), nullptr, got.left, got.top, got.right - got.left, got.bottom - got.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(bar->RowCount() > 1, c.moreLines);
    EXPECT_EQ(bar->ClientWidth(), got.right - got.left - margins.Left - margins.Right);
    ExpectAllPlaced(bar);
    // The bar keeps its new place and size, and a rebuild keeps the lines.
    EXPECT_EQ(f.Bar->FloatLeft(), got.left);
    EXPECT_EQ(f.Bar->FloatTop(), got.top);
    EXPECT_EQ(f.Bar->FloatClientWidth(), bar->ClientWidth());
    EXPECT_EQ(f.Bar->FloatClientHeight(), bar->ClientHeight());
    int rows = bar->RowCount();
    f.Bar->RebuildControl();
    EXPECT_EQ(WindowRect(bar->Handle()).right, got.right);
    EXPECT_EQ(WindowRect(bar->Handle()).bottom, got.bottom);
    EXPECT_EQ(bar->RowCount(), rows);
    // Sized back out by the right edge, the lines join again.
    RECT wide = WindowRect(bar->Handle());
    wide.right = wide.left + 2000;
    wide = Sizing(bar, WMSZ_RIGHT, wide);
    SetWindowPos(bar->Handle(), nullptr, wide.left, wide.top, wide.right - wide.left, wide.bottom - wide.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(bar->RowCount(), 1);
    EXPECT_EQ(wide.right - wide.left, before.right - before.left);
  }
}

TEST(BarFloating, TheSystemsFrameIsSizedByItsEdgesOnly) {
  TDragForm f;
  f.Manager->SetStyle(bmsStandard);
  TdxBarControl* bar = FloatBar(f, false);
  ASSERT_TRUE(bar);
  ASSERT_TRUE(bar->Painter()->UsesSystemFrame());
  RECT w = WindowRect(bar->Handle());
  struct TCase {
    const char* name;
    LONG x, y;
    LRESULT hit;
  } cases[] = {{"top left", w.left, w.top, HTTOP},
               {"top right", w.right - 1, w.top, HTTOP},
               {"bottom left", w.left, w.bottom - 1, HTBOTTOM},
               {"bottom right", w.right - 1, w.bottom - 1, HTBOTTOM},
               {"right edge", w.right - 1, (w.top + w.bottom) / 2, HTRIGHT}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SendMessageW(bar->Handle(), WM_NCHITTEST, 0, MAKELPARAM(c.x, c.y)), c.hit);
  }
}

TEST(BarFloating, CornersKeepTheWindowAndTheTopStaysReachable) {
  TDragForm f;
  TdxBarControl* bar = FloatBar(f, true);
  ASSERT_TRUE(bar);
  RECT before = WindowRect(bar->Handle());
  for (int corner : {WMSZ_TOPLEFT, WMSZ_TOPRIGHT, WMSZ_BOTTOMLEFT, WMSZ_BOTTOMRIGHT}) {
    SCOPED_TRACE(corner);
    RECT got = Sizing(bar, corner, RECT{before.left - 30, before.top - 30, before.right + 30, before.bottom + 30});
    EXPECT_EQ(got.left, before.left);
    EXPECT_EQ(got.top, before.top);
    EXPECT_EQ(got.right, before.right);
    EXPECT_EQ(got.bottom, before.bottom);
  }
  // Near the top of the screen and pulled up by the top edge: the lines get
  // shorter and the window taller, but its top stops at -15.
  SetWindowPos(bar->Handle(), nullptr, before.left, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  RECT top = WindowRect(bar->Handle());
  RECT got = Sizing(bar, WMSZ_TOP, RECT{top.left, -500, top.right, top.bottom});
  EXPECT_EQ(got.top, -15);
  EXPECT_GT(got.bottom - got.top, top.bottom - top.top);
  EXPECT_LT(got.right - got.left, top.right - top.left);
}

TEST(BarFloating, ABarNeverSizedByHandGrowsAlongOneLineAsItemsCome) {
  TDragForm f;
  TdxBar* bar = f.Manager->Bars()->Add();
  bar->SetCaption("Empty");
  bar->SetMultiLine(true);
  bar->SetFloatLeft(60);
  bar->SetFloatTop(300);
  bar->SetDockingStyle(dsNone);
  bar->SetVisible(true);
  PumpMessages();
  ASSERT_TRUE(bar->Control() && bar->Control()->IsFloating());
  for (const char* caption : {"Alpha", "Beta", "Gamma", "Delta"}) {
    auto* button = new TdxBarButton(f.Form.get());
    button->SetBarManager(f.Manager);
    button->SetCaption(caption);
    button->SetPaintStyle(psCaption);
    bar->ItemLinks()->Add(button);
    PumpMessages();
  }
  EXPECT_EQ(bar->Control()->RowCount(), 1);
  EXPECT_EQ(bar->FloatLeft(), 60);
  EXPECT_EQ(bar->FloatClientWidth(), 0) << "no size of its own was given";
}

TEST(BarDrag, EmptyPlacesOfABarDragItButItsItemsDoNot) {
  TDragForm f;
  f.Bar->SetWholeRow(true);
  f.Bar->RebuildControl();
  PumpMessages();
  TdxBarControl* c = f.Control();
  ASSERT_TRUE(c);
  // Past the last item, before the mark: nothing there but the bar.
  TdxBarItemControl* last = c->ItemControls(c->ItemControlCount() - 1);
  TPoint empty{(last->Bounds().Right + c->MarkRect().Left) / 2, c->ClientHeight() / 2};
  ASSERT_EQ(c->ItemAtPos(empty), nullptr);
  SendMessageW(c->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(empty.X, empty.Y));
  SendMessageW(c->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(empty.X, empty.Y));
  f.Move({200, 150});
  f.Move({210, 160});
  f.Release();
  f.Run();
  ASSERT_TRUE(f.Control());
  EXPECT_TRUE(f.Control()->IsFloating()) << "dragged off its site";

  // A press on an item runs it and leaves the bar where it is.
  f.Bar->SetDockingStyle(dsTop);
  PumpMessages();
  c = f.Control();
  ASSERT_FALSE(c->IsFloating());
  TPoint onItem = TPoint{c->ItemControls(0)->Bounds().Left + 3, c->ItemControls(0)->Bounds().Top + 3};
  SendMessageW(c->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(onItem.X, onItem.Y));
  SendMessageW(c->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(onItem.X, onItem.Y));
  PumpMessages();
  EXPECT_FALSE(dxBarDragging());
  ASSERT_TRUE(f.Control());
  EXPECT_FALSE(f.Control()->IsFloating());
}

TEST(BarDrag, InASqueezedRowTheBarAfterTheDraggedOneFollowsIt) {
  TDragForm f;
  auto addBar = [&](const char* caption, int left) {
    TdxBar* bar = f.Manager->Bars()->Add();
    bar->SetCaption(caption);
    for (const char* text : {"Four", "Five", "Six"}) {
      auto* button = new TdxBarButton(f.Form.get());
      button->SetBarManager(f.Manager);
      button->SetCaption(text);
      button->SetPaintStyle(psCaption);
      bar->ItemLinks()->Add(button);
    }
    bar->SetRow(0);
    bar->SetDockedLeft(left);
    bar->SetDockingStyle(dsTop);
    bar->SetVisible(true);
    return bar;
  };
  TdxBar* middle = addBar("Middle", 150);
  TdxBar* last = addBar("Last", 300);
  // Narrow enough that the three bars squeeze.
  int maxLen = f.Control()->GetMaxLength() + middle->Control()->GetMaxLength() + last->Control()->GetMaxLength();
  f.Form->SetBounds(40, 40, f.Form->Width() - f.Edge(dsTop)->ClientWidth() + maxLen - 40, f.Form->Height());
  PumpMessages();
  ASSERT_EQ(f.Edge(dsTop)->RowCount(), 1);
  ASSERT_EQ(last->DockedLeft(), 300);
  // The middle bar dragged to the left: the last one keeps up with it.
  f.Bar = middle;
  TPoint start = f.ScreenToForm(f.GrabPoint());
  f.PressGrip();
  f.Move({start.X - 100, start.Y});
  f.Release();
  f.Run();
  ASSERT_EQ(f.Edge(dsTop)->RowCount(), 1) << "grabbed anywhere across, a bar moved along stays in its row";
  EXPECT_LT(last->DockedLeft(), 300) << "it followed";
  EXPECT_GE(last->Control()->Left(), middle->Control()->Left() + middle->Control()->Width());
}

TEST(BarDrag, ColumnsInARowAreFoundByWhereTheDraggedBarsNearEndLands) {
  TDragForm f;
  TdxBar* other = f.Manager->Bars()->Add();
  other->SetCaption("Other");
  auto* button = new TdxBarButton(f.Form.get());
  button->SetBarManager(f.Manager);
  button->SetCaption("Four");
  other->ItemLinks()->Add(button);
  other->SetRow(0);
  other->SetDockedLeft(300);
  other->SetDockingStyle(dsTop);
  other->SetVisible(true);
  PumpMessages();
  TdxDockControl* dock = f.Edge(dsTop);
  ASSERT_EQ(dock->RowCount(), 1);
  ASSERT_EQ(other->Control()->Left(), 300);
  auto at = [&](int x) { return dock->ClientToScreen(TPoint{x, 3}); };
  EXPECT_EQ(dock->ColumnAtPos(0, at(301)), 2) << "no drag: the point itself, past Other's start";
  // While the bar is dragged by its grip (4 pixels into its window) the
  // point is taken back by those 4 pixels.
  int justPast = -1, wellPast = -1;
  f.Manager->OnDocking = [&](TdxBar*, TdxBarDockingStyle, TdxDockControl*, bool&) {
    if (!dxBarDragging() || justPast >= 0) return;
    justPast = dock->ColumnAtPos(0, at(301));
    wellPast = dock->ColumnAtPos(0, at(310));
  };
  TPoint start = f.ScreenToForm(f.GrabPoint());
  f.PressGrip();
  f.Move({start.X + 5, start.Y});
  f.Release();
  f.Run();
  ASSERT_GE(justPast, 0) << "the drag asked about docking";
  EXPECT_EQ(justPast, 1) << "its near end lands before Other";
  EXPECT_EQ(wellPast, 2);
}

TEST(BarDrag, ABarDraggedOntoAPlacedSiteDocksInThatSiteNotAnEdge) {
  TDragForm f;
  auto* placed = new TdxBarDockControl(f.Form.get());
  placed->SetParent(f.Form.get());
  placed->SetBarManager(f.Manager);
  placed->SetAlign(dalNone);
  static_cast<TControl*>(placed)->SetBounds(60, 170, 400, 0);
  PumpMessages();
  ASSERT_TRUE(placed->HandleAllocated());
  TPoint inPlaced = f.FormToScreen({200, 172});
  struct TCase {
    const char* name;
    TPoint screen;
    bool ctrl;
    TdxDockControl* dock;
  } cases[] = {
      {"inside the placed site", inPlaced, false, placed},
      {"inside the top edge", f.FormToScreen({200, 2}), false, f.Edge(dsTop)},
      {"between the sites", f.FormToScreen({200, 100}), false, nullptr},
      {"Ctrl held over the placed site", inPlaced, true, nullptr},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TdxDockControl* dock = nullptr;
    TdxBarDockingStyle style = dxBarFindDockTarget(f.Bar, c.screen, c.ctrl, dock);
    EXPECT_EQ(dock, c.dock);
    EXPECT_EQ(style == dsNone, c.dock == nullptr);
  }
  // Dragged from the top edge straight onto the placed site.
  TPoint start = f.ScreenToForm(f.GrabPoint());
  f.PressGrip();
  f.Move({start.X + 5, 100});
  f.Move({200, 172});
  f.ReleaseAfterRest();
  f.Run();
  ASSERT_TRUE(f.Control());
  EXPECT_EQ(f.Control()->Parent(), placed);
  EXPECT_EQ(f.Bar->DockControl(), placed);
  EXPECT_EQ(f.Edge(dsTop)->Height(), 0);
}

TEST(BarDrag, AnOpenEditClosesWhenItsBarIsDraggedAndHiddenItemsShowOffTheSite) {
  TDragForm f;
  auto* edit = new TdxBarEdit(f.Form.get());
  edit->SetBarManager(f.Manager);
  f.Bar->ItemLinks()->Add(edit);
  PumpMessages();
  TdxBarControl* window = f.Control();
  auto* control = dynamic_cast<TdxBarEditControl*>(window->ItemControls(window->ItemControlCount() - 1));
  ASSERT_NE(control, nullptr);
  window->Repaint();
  RenderControl(window);  // painting places the edit box
  const TRect& r = control->EditRect();
  TPoint centre{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  MouseDown(window, mbLeft, centre);
  MouseUp(window, mbLeft, centre);
  ASSERT_TRUE(control->Focused());
  HWND editWindow = control->EditWindow();
  // Along the row: the same window, the edit closed.
  TPoint grip = f.ScreenToForm(f.GrabPoint());
  f.PressGrip();
  f.Move({grip.X + 6, grip.Y});
  f.Release();
  f.Run();
  ASSERT_EQ(f.Control(), window);
  ASSERT_FALSE(window->IsFloating());
  EXPECT_FALSE(control->Focused());
  EXPECT_FALSE(IsWindowVisible(editWindow));
  // The least recently used items left out on the site show again off it.
  f.Bar->ItemLinks()->SetRecentItemCount(1);
  f.PressGrip();
  f.Move({200, 200});
  f.Release();
  f.Run();
  ASSERT_TRUE(f.Control());
  EXPECT_TRUE(f.Control()->IsFloating());
  EXPECT_EQ(f.Bar->ItemLinks()->RecentItemCount(), -1);
}
