// Middle-button panning: the move an offset asks for, and the modal loop
// driven by posted mouse, key and timer messages.
#include "treelist/focus/panning.h"

#include <gtest/gtest.h>

#include "platform/controls/screen.h"
#include "platform/controls/timerservice.h"
#include "treelist/tests/modeltreelist.h"

using namespace tarnel::treelist;

namespace {

TEST(TreeListPanning, TheOffsetGivesDirectionAndSpeed) {
  using D = TdxPanningDirection;
  struct TCase {
    const char* name;
    int dx, dy;
    bool horizontal, vertical;
    D direction;
    int speed;
  };
  const TCase cases[] = {
      {"inside the centre square", 10, -14, true, true, D::None, 0},
      {"just outside below", 0, 15, true, true, D::Down, 1},
      {"further up", 3, -40, true, true, D::Up, 6},
      {"the larger offset wins", -40, 20, true, true, D::Left, 6},
      {"a tie goes vertical", 30, 30, true, true, D::Down, 4},
      {"capped at 12", 500, 0, true, true, D::Right, 12},
      {"without horizontal panning the width is neutral", 300, 10, false, true, D::None, 0},
      {"and the vertical offset still counts", 300, 20, false, true, D::Down, 2},
      {"without vertical panning the height is neutral", 0, -300, true, false, D::None, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TdxPanningMove move = dxPanningMove(c.dx, c.dy, c.horizontal, c.vertical, 28);
    EXPECT_EQ(move.Direction, c.direction);
    EXPECT_EQ(move.Speed, c.speed);
  }
}

TEST(TreeListPanning, TheCursorsAreRegistered) {
  for (int id = crDxTlLeftScroll; id <= crDxTlFullScroll; ++id) {
    SCOPED_TRACE(id);
    EXPECT_NE(Screen->Cursors(id), Screen->Cursors(crDefault));
  }
}

// A tree list wider than its window, panned from its centre by messages
// posted before the loop starts.
struct TPanningFixture : TTreeListFixture {
  TPanningFixture() : TTreeListFixture(200, 150) {
    Tree->SetLayout({{{300, 300}}}, 600);
    for (int i = 0; i < 30; ++i) Tree->AddNode(nullptr, {"n" + std::to_string(i)});
    Tree->LayoutChanged();
    POINT c{100, 75};
    ClientToScreen(Tree->Handle(), &c);
    Origin = TPoint(c.x, c.y);
  }
  void Post(UINT message, WPARAM w = 0, LPARAM l = 0) { PostMessageW(Tree->Handle(), message, w, l); }
  void PostMove(int dx, int dy) { Post(WM_MOUSEMOVE, 0, MAKELPARAM(100 + dx, 75 + dy)); }
  void PostTicks(int n) {
    for (int i = 0; i < n; ++i) Post(WM_TIMER, TCustomdxTreeList::kPanningTimerId);
  }
  TManualTimers Timers;
  TPoint Origin;
};

TEST(TreeListPanning, ScrollsAStepEveryFewTicksAtItsSpeed) {
  TPanningFixture f;
  // Line steps as the scroll bar's arrow gives them.
  SendMessageW(f.Tree->Handle(), WM_HSCROLL, SB_LINERIGHT, 0);
  const int step = f.Tree->LeftCoord();
  ASSERT_GT(step, 0);
  SendMessageW(f.Tree->Handle(), WM_HSCROLL, SB_LEFT, 0);
  f.Tree->SetLeftCoord(0);
  f.PostMove(200, 0);  // speed 12: a step every tick
  f.PostTicks(3);
  f.PostMove(14 + 5 * 9, 0);  // speed 10: a step every third tick
  f.PostTicks(6);
  f.Post(WM_MBUTTONUP);
  f.Tree->OpenPanningWindow(f.Origin);
  EXPECT_EQ(f.Tree->LeftCoord(), 5 * step);
  EXPECT_NE(GetCapture(), f.Tree->Handle()) << "the mouse is free again";
  EXPECT_FALSE(f.Timers.WindowTimerRunning(f.Tree->Handle(), TCustomdxTreeList::kPanningTimerId));
}

TEST(TreeListPanning, WhatEndsTheLoop) {
  struct TCase {
    const char* name;
    void (*post)(TPanningFixture&);
  };
  const TCase cases[] = {
      {"a middle button released at once, then a click",
       [](TPanningFixture& f) {
         f.Post(WM_MBUTTONUP);
         f.PostTicks(2);
         f.Post(WM_LBUTTONDOWN);
       }},
      {"Esc", [](TPanningFixture& f) {
         f.Post(WM_KEYUP, 'A');
         f.Post(WM_KEYDOWN, VK_ESCAPE);
       }},
      {"the middle button once the mouse left the centre", [](TPanningFixture& f) {
         f.PostMove(0, 60);
         f.PostMove(0, 0);
         f.Post(WM_MBUTTONUP);
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TPanningFixture f;
    c.post(f);
    // Whatever the case leaves, a later click is still queued: the loop
    // must end before it.
    f.Post(WM_USER + 7);
    // A loop that missed its end meets this one rather than waiting on.
    f.Post(WM_KEYDOWN, VK_ESCAPE);
    f.Tree->OpenPanningWindow(f.Origin);
    // The loop took everything up to its end and nothing after it.
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, f.Tree->Handle(), WM_KEYFIRST, WM_USER + 7, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 7)) << "the loop ended before its end: " << msg.message;
    EXPECT_EQ(f.Tree->LeftCoord(), 0);
    while (PeekMessageW(&msg, f.Tree->Handle(), WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
    }
  }
}

} // namespace
