// The own-drawn scroll bar: parameters, layout, repeat clicks and thumb
// dragging, driven by messages.
#include "lookandfeel/control/cxscrollbar.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "lookandfeel/tests/faketheme.h"
#include "platform/controls/forms.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/services.h"
#include "platform/testing/raises.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

using namespace tarnel::lookandfeel;

namespace {

// Drives a live scroll bar on a shown form to check which values its setters accept, where its
// parts lie, how it answers presses, holds and drags, and when it paints. The fixture counts the
// bar's change events and records its scroll events. Tests send mouse messages at points taken
// from the bar's own part rectangles, then compare positions and events. The painting tests
// compare rendered pictures, calls logged by a fake theme library, or the window's invalid area.
// Change counts are compared with a value taken just before, because set-up calls can raise events
// too.
class ScrollBarTest : public ::testing::Test {
protected:
  void SetUp() override {
    Form = MakeForm<TForm>();
    Form->SetBounds(40, 40, 400, 300);
    Bar = new TcxScrollBar(Form.get());
    Bar->SetParent(Form.get());
    Bar->SetBounds(10, 10, 240, 17);
    Bar->OnChange = [this](TObject*) { ++Changes; };
    Bar->OnScroll = [this](TObject*, TScrollCode code, int& pos) { Scrolls.emplace_back(code, pos); };
    Form->Show();
    PumpMessages();
  }
  // The arrow length to expect: the system's, unless two of them would not fit. With a system size
  // of 17, a bar 240 wide has arrows of 17 and one 20 wide has arrows of 10.
  int Arrow() const { return std::min(GetSystemMetrics(SM_CYHSCROLL), Bar->Width() / 2); }
  TPoint Centre(TcxScrollBarPart part) const {
    TRect r = Bar->PartRect(part);
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  }
  // Members are destroyed in reverse order, so the form goes before this vector and a scroll event
  // raised while it is torn down would still find the vector alive.
  std::vector<std::pair<TScrollCode, int>> Scrolls;
  TFormPtr<TForm> Form;
  TcxScrollBar* Bar = nullptr;
  int Changes = 0;
};

} // namespace

TEST_F(ScrollBarTest, ParametersOutOfRangeRaiseAndChangeNothing) {
  Bar->SetScrollParams(0, 50, 10, 5);
  // The message is the resource text alone: callers compare it.
  const std::function<void()> bad[] = {[&] { Bar->SetMax(-1); }, [&] { Bar->SetPageSize(60); },
                                       [&] { Bar->SetScrollParams(10, 5, 0, 0); }};
  // Each call breaks the range 0 to 50 in its own way: a maximum below the minimum, a page of 60
  // larger than the range, and a minimum of 10 above a maximum of 5. ADD_FAILURE lets the loop go
  // on to the other calls.
  for (const auto& call : bad) {
    try {
      call();
      ADD_FAILURE() << "no error";
    } catch (const EInvalidOperation& e) {
      EXPECT_EQ(e.Message(), "Scrollbar property out of range");
    }
  }
  EXPECT_EQ(Bar->Max(), 50);
  EXPECT_EQ(Bar->PageSize(), 5);
  Bar->SetPosition(80);
  EXPECT_EQ(Bar->Position(), 50);  // clamped
  // The clamped position is 50, so the next call repeats the current state and must raise no
  // event. Position -4 then clamps to 0, which differs from 50 and counts once.
  int changes = Changes;
  Bar->SetScrollParams(0, 50, 50, 5);  // the same values
  EXPECT_EQ(Changes, changes);
  Bar->SetPosition(-4);
  EXPECT_EQ(Bar->Position(), 0);
  EXPECT_EQ(Changes, changes + 1);
}

TEST_F(ScrollBarTest, ThumbSizeFollowsThePage) {
  // Adding two system arrows to the width leaves a track of exactly 200. The range 0 to 99 has 100
  // positions, so a page of 10 takes a tenth of the track, 20 pixels, unless the minimum thumb
  // size is larger.
  int track = 200;
  Bar->SetBounds(10, 10, track + 2 * GetSystemMetrics(SM_CYHSCROLL), 17);
  Bar->SetScrollParams(0, 99, 0, 10);
  TRect thumb = Bar->PartRect(sbpThumbnail);
  EXPECT_EQ(thumb.Width(), std::max(20, Bar->MinThumbSize()));
  EXPECT_EQ(thumb.Left, Arrow());
  EXPECT_EQ(Bar->PartRect(sbpPageUp).Width(), 0);
  EXPECT_EQ(Bar->PartRect(sbpPageDown), Rect(thumb.Right, 0, Arrow() + track, 17));
}

TEST_F(ScrollBarTest, ThumbSpansTheTrackFromFirstToLastPosition) {
  Bar->SetScrollParams(1000, 1100, 1000, 10);
  int trackStart = Arrow();
  int trackEnd = Bar->Width() - Arrow();
  EXPECT_EQ(Bar->PartRect(sbpThumbnail).Left, trackStart);
  Bar->SetPosition(1100);
  EXPECT_EQ(Bar->PartRect(sbpThumbnail).Right, trackEnd);
  // A page covering the whole range guards its zero divisor.
  Bar->SetScrollParams(5, 9, 7, 5);
  // The range 5 to 9 has five positions and the page is five, so the thumb has nowhere to travel.
  // Position 7 must still leave it at the start of the track.
  EXPECT_EQ(Bar->PartRect(sbpThumbnail).Left, trackStart);
}

TEST_F(ScrollBarTest, ANarrowBarHasTwoHalfArrowsAndNoThumb) {
  // Half of 20 is 10, which is less than the usual system arrow, so the two arrows meet at 10 and
  // leave no track between them.
  Bar->SetBounds(10, 10, 20, 17);
  EXPECT_EQ(Bar->PartRect(sbpLineUp), Rect(0, 0, 10, 17));
  EXPECT_EQ(Bar->PartRect(sbpLineDown), Rect(10, 0, 20, 17));
  EXPECT_TRUE(IsRectEmpty(Bar->PartRect(sbpThumbnail)));
  Bar->SetBounds(10, 10, 0, 0);  // no size: nothing to lay out, nothing fails
  Bar->Repaint();
}

TEST_F(ScrollBarTest, HoldingAnArrowRepeatsAfterTheFirstDelay) {
  Bar->SetScrollParams(0, 100, 50, 0);
  TPoint arrow = Centre(sbpLineUp);
  TPoint screen = Bar->ClientToScreen(arrow);
  // The real cursor goes to the pressed point too, so that mouse messages the system posts while
  // the test pumps carry a position over the arrow.
  SetCursorPos(screen.X, screen.Y);
  MouseDown(Bar, mbLeft, arrow);
  EXPECT_EQ(Bar->Position(), 49);  // once at the press
  EXPECT_EQ(Bar->PressedPart(), sbpLineUp);
  EXPECT_EQ(Bar->RepeatInterval(), 400u);
  // Going from 49 to 47 takes two ticks, the first after 400 ms and the second after 60, so by
  // then the shorter interval is in force. The 3000 ms are only an upper limit.
  ASSERT_TRUE(PumpUntil([&] { return Bar->Position() <= 47; }, 3000));
  EXPECT_EQ(Bar->RepeatInterval(), 60u);
  MouseUp(Bar, mbLeft, arrow);
  EXPECT_EQ(Bar->PressedPart(), sbpNone);
  EXPECT_FALSE(Bar->RepeatTimerEnabled());
  ASSERT_FALSE(Scrolls.empty());
  EXPECT_EQ(Scrolls.back().first, scEndScroll);
}

TEST_F(ScrollBarTest, LeavingThePressedArrowPausesTheRepeat) {
  Bar->SetScrollParams(0, 100, 50, 0);
  MouseDown(Bar, mbLeft, Centre(sbpLineDown));
  EXPECT_EQ(Bar->Position(), 51);
  // The button stays down over the other arrow, so the scroll is suspended and not ended: coming
  // back to the pressed arrow starts the timer again.
  MouseMove(Bar, Centre(sbpLineUp), {ssLeft});
  EXPECT_FALSE(Bar->RepeatTimerEnabled());
  MouseMove(Bar, Centre(sbpLineDown), {ssLeft});
  EXPECT_TRUE(Bar->RepeatTimerEnabled());
  MouseUp(Bar, mbLeft, Centre(sbpLineDown));
}

TEST_F(ScrollBarTest, PageClicksMoveByTheLargeChange) {
  Bar->SetScrollParams(0, 100, 0, 10);
  Bar->SetLargeChange(10);
  TRect after = Bar->PartRect(sbpPageDown);
  // A point two pixels before the end of the page-down area is far from the thumb, yet the bar
  // moves by the large change only and does not jump to the click.
  MouseDown(Bar, mbLeft, {after.Right - 2, 8});
  MouseUp(Bar, mbLeft, {after.Right - 2, 8});
  EXPECT_EQ(Bar->Position(), 10);
  EXPECT_THROW(Bar->SetLargeChange(0), EInvalidOperation);
}

TEST_F(ScrollBarTest, DraggingTheThumbTracksAndSnapsBackFarAway) {
  Bar->SetScrollParams(0, 100, 0, 10);
  TPoint start = Centre(sbpThumbnail);
  MouseDown(Bar, mbLeft, start);
  MouseMove(Bar, {start.X + 60, start.Y}, {ssLeft});
  int tracked = Bar->Position();
  EXPECT_GT(tracked, 0);
  EXPECT_EQ(Scrolls.back(), std::make_pair(scTrack, tracked));
  // With the pointer 200 pixels below the bar, the position from before the press comes back, and
  // a release there keeps it.
  MouseMove(Bar, {start.X + 60, start.Y + 200}, {ssLeft});  // far outside across the bar
  EXPECT_EQ(Bar->Position(), 0);
  MouseUp(Bar, mbLeft, {start.X + 60, start.Y + 200});
  EXPECT_EQ(Bar->Position(), 0);

  // With unlimited tracking the distance across the bar no longer matters, and the 60 pixels along
  // it still move the thumb.
  Bar->SetUnlimitedTracking(true);
  start = Centre(sbpThumbnail);
  MouseDown(Bar, mbLeft, start);
  MouseMove(Bar, {start.X + 60, start.Y + 200}, {ssLeft});
  EXPECT_GT(Bar->Position(), 0);
  MouseUp(Bar, mbLeft, {start.X + 60, start.Y + 200});
  EXPECT_GT(Bar->Position(), 0);
}

TEST_F(ScrollBarTest, DisablingEndsTheScrollAndHidesTheThumb) {
  Bar->SetScrollParams(0, 100, 50, 0);
  MouseDown(Bar, mbLeft, Centre(sbpLineUp));
  Bar->SetEnabled(false);
  EXPECT_EQ(Bar->PressedPart(), sbpNone);
  EXPECT_TRUE(IsRectEmpty(Bar->PartRect(sbpThumbnail)));
  MouseUp(Bar, mbLeft, Centre(sbpLineUp));
}

TEST_F(ScrollBarTest, PaintsItsPartsThroughThePainter) {
  Bar->LookAndFeel()->SetKind(lfUltraFlat);
  Bar->SetScrollParams(0, 100, 50, 20);
  auto picture = RenderControl(Form.get());
  TPoint origin = {Bar->Left(), Bar->Top()};
  // Ultra-flat arrows have a one-pixel clBtnText frame.
  EXPECT_EQ(picture->Canvas()->Pixels(origin.X, origin.Y + 8) & 0xFFFFFF, ColorToRGB(clBtnText) & 0xFFFFFF);
  Bar->LookAndFeel()->SetKind(lfStandard);
  picture = RenderControl(Form.get());
  EXPECT_EQ(picture->Canvas()->Pixels(origin.X, origin.Y + 8) & 0xFFFFFF, ColorToRGB(clBtnFace) & 0xFFFFFF);
}

TEST_F(ScrollBarTest, ThemedBarsTakeTheirMinimumThumbFromTheTheme) {
  TFakeThemeLibrary library;
  library.PartSize = {20, 20};
  Bar->LookAndFeel()->SetNativeStyle(true);
  EXPECT_EQ(Bar->MinThumbSize(), 24);
  library.PartSize = {3, 3};
  Bar->LookAndFeel()->SetKind(lfFlat);  // any change recomputes it
  EXPECT_EQ(Bar->MinThumbSize(), 8);
}

TEST_F(ScrollBarTest, HugeRangesKeepTheThumbOnTheTrack) {
  const int big = 2147483647;
  // The range 0 to 2147483647 has 2147483648 positions, one more than an int can hold, so the
  // layout needs wider arithmetic. On a track shorter than 240 pixels a page of 1000000 is about a
  // tenth of a pixel, so the minimum thumb size applies.
  Bar->SetScrollParams(0, big, big / 2, 1000000);
  TRect thumb = Bar->PartRect(sbpThumbnail);
  EXPECT_GE(thumb.Left, Arrow());
  EXPECT_LE(thumb.Right, Bar->Width() - Arrow());
  EXPECT_NEAR(thumb.Left + thumb.Width() / 2, Bar->Width() / 2, 2);
  Bar->SetPosition(big);
  EXPECT_EQ(Bar->PartRect(sbpThumbnail).Right, Bar->Width() - Arrow());
  Bar->SetScrollParams(-big, big, 0, 0);
  EXPECT_FALSE(IsRectEmpty(Bar->PartRect(sbpThumbnail)));
}

TEST_F(ScrollBarTest, RepaintsOnlyWhenItsPartsMove) {
  // A long range: most steps leave the thumb on the same pixels.
  Bar->SetScrollParams(0, 1000000, 0, 10);
  // GetUpdateRect tells whether the window has an invalid area. ValidateRect then clears what the
  // set-up left, so that only the later calls are seen.
  auto pending = [this] { return GetUpdateRect(Bar->Handle(), nullptr, FALSE) != FALSE; };
  ValidateRect(Bar->Handle(), nullptr);
  const TRect thumb = Bar->PartRect(sbpThumbnail);
  int changes = Changes;
  // Fewer than 240 pixels stand for 1000000 positions, so one pixel covers more than 4000 of them
  // and position 1 falls on the same pixel as 0.
  Bar->SetPosition(1);
  EXPECT_EQ(Bar->PartRect(sbpThumbnail), thumb);
  EXPECT_FALSE(pending()) << "the thumb did not move";
  EXPECT_EQ(Changes, changes + 1) << "the position still changed";
  Bar->SetPosition(600000);
  EXPECT_NE(Bar->PartRect(sbpThumbnail), thumb);
  EXPECT_TRUE(pending()) << "the thumb moved";
  ValidateRect(Bar->Handle(), nullptr);
  // A new page size changes the thumb's length without a new position.
  Bar->SetScrollParams(0, 1000000, 600000, 300000);
  EXPECT_TRUE(pending());
}

TEST_F(ScrollBarTest, KeepsItsImageWhenPlacedAgainWithItsSize) {
  // The theme library records each part the bar draws.
  TFakeThemeLibrary library;
  Bar->LookAndFeel()->SetNativeStyle(true);
  Bar->SetScrollParams(0, 100, 10, 20);
  RenderControl(Form.get());
  auto drawn = [&] { return library.CallsOf("DrawThemeBackground").size(); };
  const size_t first = drawn();
  ASSERT_GT(first, 0u);
  const TRect thumb = Bar->PartRect(sbpThumbnail);
  struct TCase {
    const char* name;
    int left, top, width, height;
    bool drawnAgain;
  };
  // The cases run in order on one bar, each starting from the bounds the one before left: the last
  // goes from 260 wide back to 240.
  const TCase cases[] = {
      {"the same bounds", 10, 10, 240, 17, false},
      {"moved", 30, 20, 240, 17, false},
      {"wider", 30, 20, 260, 17, true},
      {"narrower again", 30, 20, 240, 17, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    RenderControl(Form.get());
    const size_t before = drawn();
    Bar->SetBounds(c.left, c.top, c.width, c.height);
    RenderControl(Form.get());
    EXPECT_EQ(drawn() > before, c.drawnAgain);
    if (c.width == 240) {
      EXPECT_EQ(Bar->PartRect(sbpThumbnail), thumb);
    }
  }
}

TEST_F(ScrollBarTest, ShowsEachChangeAsAFreshlyDrawnBarWould) {
  // Each step changes the bar after it was painted; the bar must then look
  // like a new bar set up with every change so far and painted once.
  using TChange = std::function<void(TcxScrollBar*)>;
  const std::vector<std::pair<const char*, TChange>> steps = {
      {"position", [](TcxScrollBar* bar) { bar->SetScrollParams(0, 100, 10, 20); }},
      {"thumb moved", [](TcxScrollBar* bar) { bar->SetPosition(70); }},
      {"thumb at the end", [](TcxScrollBar* bar) { bar->SetPosition(100); }},
      {"thumb at the start", [](TcxScrollBar* bar) { bar->SetPosition(0); }},
      {"page size", [](TcxScrollBar* bar) { bar->SetPageSize(50); }},
      {"look and feel", [](TcxScrollBar* bar) { bar->LookAndFeel()->SetKind(lfUltraFlat); }},
      {"disabled", [](TcxScrollBar* bar) { bar->SetEnabled(false); }},
      {"enabled", [](TcxScrollBar* bar) { bar->SetEnabled(true); }},
      {"resized and back",
       [](TcxScrollBar* bar) {
         bar->SetBounds(bar->Left(), bar->Top(), 120, 17);
         bar->SetBounds(bar->Left(), bar->Top(), 240, 17);
       }},
      {"vertical", [](TcxScrollBar* bar) { bar->SetKind(sbVertical); }},
      {"vertical thumb moved", [](TcxScrollBar* bar) { bar->SetPosition(30); }},
  };
  std::vector<TChange> done;
  for (const auto& [name, change] : steps) {
    SCOPED_TRACE(name);
    // Gives the bar a painted image of its state before the change, so that anything a partial
    // repaint fails to renew shows up as a difference.
    RenderControl(Form.get());
    change(Bar);
    done.push_back(change);
    // The new bar takes all changes so far before its first paint, so its picture cannot hold
    // remains of an earlier state.
    auto* fresh = new TcxScrollBar(Form.get());
    fresh->SetParent(Form.get());
    fresh->SetBounds(10, 40, 240, 17);
    for (const TChange& c : done) c(fresh);
    auto picture = RenderControl(Form.get());
    int differing = 0;
    for (int y = 0; y < Bar->Height(); ++y)
      for (int x = 0; x < Bar->Width(); ++x)
        differing += picture->Canvas()->Pixels(Bar->Left() + x, Bar->Top() + y) !=
                     picture->Canvas()->Pixels(fresh->Left() + x, fresh->Top() + y);
    EXPECT_EQ(differing, 0);
    // The next step puts another new bar in the same place, so this one must go now and not wait
    // for the form to free it.
    delete fresh;
  }
}

TEST_F(ScrollBarTest, AScrollDrawsOnlyThePartsThatMoved) {
  // The theme library records each part the bar draws.
  TFakeThemeLibrary library;
  Bar->LookAndFeel()->SetNativeStyle(true);
  Bar->SetScrollParams(0, 100, 10, 20);
  RenderControl(Form.get());
  // Notes the length of the call log, makes the change, renders, and gathers the part numbers
  // logged from that length on. The set merges repeated draws of one part.
  auto partsDrawnBy = [&](const std::function<void()>& change) {
    const size_t before = library.CallsOf("DrawThemeBackground").size();
    change();
    RenderControl(Form.get());
    std::set<int> parts;
    const auto calls = library.CallsOf("DrawThemeBackground");
    for (size_t i = before; i < calls.size(); ++i) parts.insert(calls[i].Part);
    return parts;
  };
  constexpr int arrowButton = 1, thumb = 2;  // SBP_ARROWBTN, SBP_THUMBBTNHORZ
  const std::set<int> moved = partsDrawnBy([&] { Bar->SetPosition(60); });
  EXPECT_TRUE(moved.count(thumb));
  EXPECT_FALSE(moved.count(arrowButton)) << "the arrows did not change";
  // A change of the arrows' state draws them again.
  EXPECT_TRUE(partsDrawnBy([&] { Bar->SetEnabled(false); }).count(arrowButton));
}

TEST_F(ScrollBarTest, APressedArrowShowsAsDrawnWholeWhileTheThumbMoves) {
  // A pressed arrow draws a pixel past its place, over its neighbour; a
  // bar repainted while it is held must look as one drawn whole.
  Bar->SetScrollParams(0, 100, 50, 10);
  for (auto [kind, arrow] : {std::pair{lfStandard, sbpLineUp}, std::pair{lfStandard, sbpLineDown},
                             std::pair{lfFlat, sbpLineUp}, std::pair{lfUltraFlat, sbpLineUp}}) {
    SCOPED_TRACE(std::to_string(kind) + (arrow == sbpLineUp ? " line up" : " line down"));
    Bar->LookAndFeel()->SetKind(kind);
    const TPoint at = Centre(arrow);
    MouseDown(Bar, mbLeft, at);
    ASSERT_EQ(Bar->PressedPart(), arrow);
    RenderControl(Form.get());
    // In the range 0 to 100 this puts the thumb on the pressed arrow's side of the track, 20 for
    // line up and 80 for line down, so the area bordering on that arrow changes while it is held.
    Bar->SetPosition(arrow == sbpLineUp ? 20 : 80);
    auto partly = RenderControl(Form.get());
    // Bounds set to another size and back make the image anew.
    Bar->SetBounds(Bar->Left(), Bar->Top(), Bar->Width() + 1, Bar->Height());
    Bar->SetBounds(Bar->Left(), Bar->Top(), Bar->Width() - 1, Bar->Height());
    auto whole = RenderControl(Form.get());
    int differing = 0;
    for (int y = 0; y < Bar->Height(); ++y)
      for (int x = 0; x < Bar->Width(); ++x)
        differing += partly->Canvas()->Pixels(Bar->Left() + x, Bar->Top() + y) !=
                     whole->Canvas()->Pixels(Bar->Left() + x, Bar->Top() + y);
    EXPECT_EQ(differing, 0);
    MouseUp(Bar, mbLeft, at);
  }
}
