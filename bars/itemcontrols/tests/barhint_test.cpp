// Item hints: the show delay, the hint's life, the quick re-show window
// and the placement inside the work area, with timers fired by hand.
#include <gtest/gtest.h>

#include "bars/toolbars/bar.h"
#include "bars/toolbars/barcontrol.h"
#include "bars/itemcontrols/barhint.h"
#include "bars/items/baritem.h"
#include "bars/items/barsubitem.h"
#include "bars/popups/barsubmenu.h"
#include "bars/itemlinks/baritemlinks.h"
#include "bars/painters/bardrawing.h"
#include "bars/manager/barmanager.h"
#include "platform/classes/shortcuts.h"
#include "platform/controls/application.h"
#include "platform/controls/timer.h"
#include "platform/controls/timerservice.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

using namespace tarnel::bars;

namespace {
// Tests item hints on a form with a docked bar of three buttons, moving the cursor and firing
// timers by hand so that nothing waits for real time. The usual path is to build a THintForm,
// hover an item by index, fire the delay timer and look at the hint window. That window and its
// timers are reached through free functions, not through the fixture. The placement test makes a
// hint window of its own and needs no timer.
struct THintForm {
  // Declared first, so it is in place before the form and manager are built and outlives the form
  // at destruction.
  TManualTimers timers;
  TFormPtr<TForm> Form{new TForm(nullptr, TCreateNew{})};
  TdxBarManager* Manager = nullptr;
  TdxBar* Bar = nullptr;
  THintForm() {
    Form->SetBounds(0, 0, 500, 200);
    Manager = new TdxBarManager(Form.get());
    Bar = Manager->Bars()->Add();
    Bar->SetDockingStyle(dsTop);
    Bar->SetVisible(true);
    // The tests address these buttons by index, 0 to 2. The first hint has a second part after the
    // bar character, which the hint window must leave out.
    for (const char* hint : {"Open a file|Opens a file from the disk", "", "Save"}) {
      auto* b = new TdxBarButton(Form.get());
      b->SetBarManager(Manager);
      b->SetCaption("B");
      b->SetHint(hint);
      Bar->ItemLinks()->Add(b);
    }
    Form->Show();
  }
  TdxBarControl* Control() const { return Bar->Control(); }
  // Client coordinates, three pixels in from the item's top left corner.
  TPoint Inside(int i) const {
    TRect r = Control()->ItemControls(i)->Bounds();
    return {r.Left + 3, r.Top + 3};
  }
  // The mouse really goes there: the hint looks under the cursor.
  void Hover(int i) {
    TPoint screen = Control()->ClientToScreen(Inside(i));
    SetCursorPos(screen.X, screen.Y);
    // The message takes the client point, while SetCursorPos above needs the same point in screen
    // coordinates.
    MouseMove(Control(), Inside(i));
  }
};
} // namespace

TEST(BarHint, ShownAfterTheDelayHiddenAfterItsLife) {
  THintForm f;
  f.Hover(0);
  TTimer* timer = dxBarHintTimer();
  ASSERT_TRUE(timer);
  EXPECT_EQ(f.timers.Interval(timer), 1000u);
  // The window may not exist before the first hint, so null counts as not showing.
  EXPECT_TRUE(!dxBarHintWindow() || !dxBarHintWindow()->Showing());
  ASSERT_TRUE(f.timers.Fire(timer));
  ASSERT_TRUE(dxBarHintWindow());
  EXPECT_TRUE(dxBarHintWindow()->Showing());
  EXPECT_EQ(dxBarHintWindow()->Text(), "Open a file") << "the short part";
  // One timer serves both stages: firing it at the end of the delay shows the hint and sets it
  // again for the hint's life, and the next firing hides it.
  EXPECT_EQ(f.timers.Interval(timer), 10000u) << "the hint's life";
  f.timers.Fire(timer);
  EXPECT_FALSE(dxBarHintWindow()->Showing());
}

TEST(BarHint, TheNextItemsHintComesAtOnceWithinTheQuickWindow) {
  THintForm f;
  f.Hover(0);
  f.timers.Fire(dxBarHintTimer());
  ASSERT_TRUE(dxBarHintWindow()->Showing());
  // Onto an item without a hint: hidden, and the quick window opens.
  f.Hover(1);
  EXPECT_FALSE(dxBarHintWindow()->Showing());
  EXPECT_TRUE(dxBarHintQuickReshow());
  EXPECT_EQ(f.timers.Interval(dxBarHintQuickTimer()), 400u);
  f.Hover(2);
  // No timer was fired since the move, so the hint can only have come from the move itself.
  EXPECT_TRUE(dxBarHintWindow()->Showing()) << "no delay";
  EXPECT_EQ(dxBarHintWindow()->Text(), "Save");
  // A hint asked for while another is showing is shown at once too.
  f.Hover(0);
  EXPECT_EQ(dxBarHintWindow()->Text(), "Open a file");
  // When the quick window closes, the delay is back.
  f.Hover(1);
  f.timers.Fire(dxBarHintQuickTimer());
  EXPECT_FALSE(dxBarHintQuickReshow());
  f.Hover(2);
  // The move has only started the delay again.
  EXPECT_FALSE(dxBarHintWindow()->Showing());
  // Without ShowHint nothing is asked for.
  f.Manager->SetShowHint(false);
  f.Hover(0);
  // Fired by hand so that a hint merely waiting for its delay would show up here.
  f.timers.Fire(dxBarHintTimer());
  EXPECT_FALSE(dxBarHintWindow()->Showing());
}

TEST(BarHint, StaysInsideTheWorkArea) {
  THintForm f;
  TdxBarHintWindow window(nullptr);
  TRect work = dxBarGetWorkArea(TPoint{10, 10});
  // The two axes behave differently near the corner: the right edge is pushed back to the work
  // area's edge, but the top jumps above the point. With a work area bottom of 1000 the point is
  // at 995 and the top at 945.
  window.ActivateHint(TPoint{work.Right - 5, work.Bottom - 5}, "A hint near the corner", f.Manager);
  TRect r = window.HintRect();
  EXPECT_EQ(r.Right, work.Right) << "pushed left";
  EXPECT_EQ(r.Top, work.Bottom - 5 - 50) << "moved above the point";
  window.ActivateHint(TPoint{work.Left - 40, work.Top + 10}, "Left", f.Manager);
  EXPECT_EQ(window.HintRect().Left, work.Left);
  window.HideHint();
}

TEST(BarHint, AManagerThatGoesStopsItsTimer) {
  auto f = std::make_unique<THintForm>();
  f->Hover(0);
  TTimer* timer = dxBarHintTimer();
  EXPECT_TRUE(f->timers.Running(timer));
  // Destroys the form with its manager but keeps the fixture, so its timers can still be asked.
  f->Form.reset();
  EXPECT_FALSE(f->timers.Running(timer));
}

TEST(BarHint, TheShortcutFollowsTheTextWhenTheManagerOrTheApplicationAsks) {
  struct TCase {
    const char* name;
    bool manager, application;
    int item;
    const char* text;
  } cases[] = {
      {"neither asks", false, false, 2, "Save"},
      {"the manager asks", true, false, 2, "Save (Ctrl+S)"},
      {"the application asks", false, true, 2, "Save (Ctrl+S)"},
      {"both ask", true, true, 2, "Save (Ctrl+S)"},
      {"an item without a shortcut", true, true, 0, "Open a file"},
  };
  ASSERT_FALSE(Application->HintShortCuts()) << "off unless the program asks";
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    THintForm f;
    // Only item 2 gets a shortcut, which leaves item 0 for the case without one.
    f.Bar->ItemLinks()->Items(2)->Item()->SetShortCut(TextToShortCut("Ctrl+S"));
    f.Manager->SetShowShortCutInHint(c.manager);
    Application->SetHintShortCuts(c.application);
    f.Hover(c.item);
    f.timers.Fire(dxBarHintTimer());
    // The setting belongs to the whole application, so it is put back before the assertion below,
    // which could leave the test early. The text was made when the timer fired and keeps the
    // shortcut.
    Application->SetHintShortCuts(false);
    ASSERT_TRUE(dxBarHintWindow() && dxBarHintWindow()->Showing());
    EXPECT_EQ(dxBarHintWindow()->Text(), c.text);
    // A hint left showing would make the next one appear without its delay.
    dxBarHintWindow()->HideHint();
  }
}

TEST(BarHint, NoHintOverTheMenuAnItemOfTheBarOpened) {
  THintForm f;
  auto* sub = new TdxBarSubItem(f.Form.get());
  sub->SetBarManager(f.Manager);
  sub->SetCaption("File");
  sub->SetHint("The file commands");
  auto* item = new TdxBarButton(f.Form.get());
  item->SetBarManager(f.Manager);
  item->SetCaption("New");
  sub->ItemLinks()->Add(item);
  // Added after the three buttons, so the sub-item has index 3.
  f.Bar->ItemLinks()->Add(sub);
  PumpMessages();
  struct TCase {
    const char* name;
    bool hintFirst;  // the hint shows before the menu opens
  } cases[] = {{"the hint's delay runs out with the menu open", false}, {"a hint showing goes with the press", true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Passing over the item without a hint first makes the move to item 3 a change of item in both
    // cases, as the first case ends on item 3.
    f.Hover(1);
    f.Hover(3);
    if (c.hintFirst) {
      f.timers.Fire(dxBarHintTimer());
      ASSERT_TRUE(dxBarHintWindow()->Showing());
    }
    MouseDown(f.Control(), mbLeft, f.Inside(3));
    MouseUp(f.Control(), mbLeft, f.Inside(3));
    // Without an open menu the missing hint below would prove nothing.
    ASSERT_TRUE(sub->ItemLinks()->SubMenuControl()) << "the menu is open";
    f.Hover(3);
    // The timer may be stopped or still running with the menu open; if it runs, its firing must
    // not show a hint either.
    if (f.timers.Running(dxBarHintTimer())) f.timers.Fire(dxBarHintTimer());
    EXPECT_TRUE(!dxBarHintWindow() || !dxBarHintWindow()->Showing());
    // Closes the menu and handles the messages left, so the next case starts without it.
    sub->ItemLinks()->SubMenuControl()->CloseAll();
    PumpMessages();
  }
}
