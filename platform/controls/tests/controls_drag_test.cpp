// Dragging controls: the target hears the drag enter and move over it and
// decides whether it accepts, a drop reaches the accepting target with the
// source control and the point in its coordinates, the source hears how
// the drag ended; Escape cancels, a target that refuses gets nothing, and a
// pending drag starts only past the threshold.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rtl/typinfo.h"
#include "platform/controls/dragdrop.h"
#include "platform/controls/forms.h"
#include "platform/controls/screen.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

namespace {

// Accepts child controls, so that a box can serve as the parent of the spot as well as the source
// of a drag.
class TDragBox : public TCustomControl {
  DECLARE_CLASS(TDragBox, TCustomControl)
public:
  explicit TDragBox(TComponent* owner) : TCustomControl(owner) {
    SetControlStyle(ControlStyle() + csAcceptsControls);
  }
};

// Has no window of its own, so the tests send mouse input to Holder and the drag code must find
// the spot under the point.
class TDragSpot : public TGraphicControl {
  DECLARE_CLASS(TDragSpot, TGraphicControl)
public:
  using TGraphicControl::TGraphicControl;
};

// Source is dragged onto Spot, which lies inside Holder, and the handlers write both sides' events
// to one Log, so tests can check their order across the two controls.
class DragTest : public ::testing::Test {
protected:
  void SetUp() override {
    Form = MakeForm<TForm>();
    Form->SetBounds(40, 40, 400, 300);
    Source = Add<TDragBox>("Source", Form.get(), Bounds(10, 10, 100, 100));
    Holder = Add<TDragBox>("Holder", Form.get(), Bounds(150, 10, 200, 200));
    // Spot sits at 20,20 in Holder, so the point 25,30 of Holder used below arrives as 5,10 in
    // Spot.
    Spot = Add<TDragSpot>("Spot", Holder, Bounds(20, 20, 60, 60));
    Spot->OnDragOver = [this](TObject* sender, TObject* source, int x, int y, TDragState state, bool& accept) {
      // Indexed by the value of TDragState, so the names must stay in the order of that
      // enumeration: enter, leave, move.
      static const char* states[] = {"enter", "leave", "move"};
      Log.push_back(std::string(states[state]) + " " + static_cast<TComponent*>(source)->Name() + " " +
                    std::to_string(x) + "," + std::to_string(y));
      accept = Accept;
    };
    Spot->OnDragDrop = [this](TObject*, TObject* source, int x, int y) {
      Log.push_back("drop " + static_cast<TComponent*>(source)->Name() + " " + std::to_string(x) + "," +
                    std::to_string(y));
    };
    // The coordinates belong to the target if it took the drop. Without a target they are screen
    // coordinates, and "none" is logged.
    Source->OnEndDrag = [this](TObject*, TObject* target, int x, int y) {
      Log.push_back("end " + (target ? static_cast<TComponent*>(target)->Name() : std::string("none")) + " " +
                    std::to_string(x) + "," + std::to_string(y));
    };
    Form->Show();
    PumpMessages();
  }
  template <class T> T* Add(const char* name, TWinControl* parent, const TRect& r) {
    auto* c = new T(Form.get());
    c->SetName(name);
    c->SetBoundsRect(r);
    c->SetParent(parent);
    return c;
  }
  std::vector<std::string> Log;
  TFormPtr<TForm> Form;
  TDragBox *Source, *Holder;
  TDragSpot* Spot;
  // Read by the OnDragOver handler at each call, so a test can change the answer between drags.
  bool Accept = true;
};

} // namespace

IMPLEMENT_CLASS(TDragBox)
IMPLEMENT_CLASS(TDragSpot)

TEST_F(DragTest, ADropReachesTheAcceptingTargetAndTheSourceHearsOfIt) {
  Source->BeginDrag(true);
  ASSERT_TRUE(Source->Dragging());
  MouseMove(Holder, {25, 30});
  MouseMove(Holder, {30, 35});
  MouseUp(Holder, mbLeft, {30, 35});
  EXPECT_FALSE(Source->Dragging());
  // The first move logs both an enter and a move at the same point. The release at 30,35 adds no
  // further move, only the drop at 10,15 and then the end.
  EXPECT_EQ(Log, (std::vector<std::string>{"enter Source 5,10", "move Source 5,10", "move Source 10,15",
                                           "drop Source 10,15", "end Spot 10,15"}));
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(DragTest, EscapeOrARefusingTargetEndsTheDragWithoutADrop) {
  struct TCase {
    const char* name;
    bool Accept;
    bool Escape;
    // Leaves out the closing "end" entry, which depends on where the form is on the screen and is
    // appended in the loop.
    std::vector<std::string> Expected;
  };
  const TCase cases[] = {
      {"Escape cancels", true, true, {"enter Source 5,10", "move Source 5,10", "leave Source 5,10"}},
      {"the target refuses", false, false, {"enter Source 5,10", "move Source 5,10", "leave Source 5,10"}},
  };
  TPoint screen = Holder->ClientToScreen({25, 30});
  std::string end = "end none " + std::to_string(screen.X) + "," + std::to_string(screen.Y);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Log.clear();
    Accept = c.Accept;
    Source->BeginDrag(true);
    MouseMove(Holder, {25, 30});
    // In the Escape case the target accepts, so the key alone prevents the drop. In the other case
    // the button is released normally and the refusal alone prevents it.
    if (c.Escape)
      PressKey(VK_ESCAPE);
    else
      MouseUp(Holder, mbLeft, {25, 30});
    EXPECT_FALSE(Source->Dragging());
    std::vector<std::string> expected = c.Expected;
    expected.push_back(end);  // the screen point: no target took the drop
    EXPECT_EQ(Log, expected);
  }
}

TEST_F(DragTest, APendingDragStartsOnlyPastTheThreshold) {
  TPoint start = Source->ClientToScreen({50, 50});
  Mouse->SetCursorPos(start);
  // False leaves the drag pending until the mouse has moved more than 8 pixels from the start.
  Source->BeginDrag(false, 8);
  EXPECT_EQ(CurrentDragObject(), nullptr);  // pending
  // From 50,50 to 54,53 is 4 pixels across and 3 down, still within the threshold of 8.
  MouseMove(Source, {54, 53});
  EXPECT_EQ(CurrentDragObject(), nullptr);
  // Holder's 25,30 is 175,40 on the form, against a start at 60,60, so this is 115 pixels across.
  // The same move that starts the drag already finds Spot as its target.
  MouseMove(Holder, {25, 30});
  ASSERT_NE(CurrentDragObject(), nullptr);
  EXPECT_EQ(CurrentDragObject()->DragTarget(), Spot);
  MouseUp(Holder, mbLeft, {25, 30});
  EXPECT_EQ(Log.back(), "end Spot 5,10");
}

TEST_F(DragTest, AControlFreedDuringItsDragEndsIt) {
  Source->BeginDrag(true);
  MouseMove(Holder, {25, 30});
  // Freeing the source in mid-drag has to clear the current drag and release the mouse capture, or
  // later mouse input would work with a deleted control.
  delete Source;
  EXPECT_EQ(CurrentDragControl(), nullptr);
  EXPECT_EQ(GetCapture(), nullptr);
  MouseUp(Holder, mbLeft, {25, 30});
  // The last entry is still the earlier move, so neither the deletion nor the release afterwards
  // logged a leave, a drop or an end.
  EXPECT_EQ(Log.back(), "move Source 5,10");
}
