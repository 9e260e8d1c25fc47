// The navigator over a memory dataset: every button's enabled state after
// each move and edit made by clicking it, the delete confirmation, the
// layout in narrow and wide hosts, images, hints, and pressing with the
// repeat of Prior and Next.
#include "editors_ext/navigator/navigatorviewinfo.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>

#include "editors_ext/navigator/tests/navigatorhost.h"
#include "lookandfeel/tests/faketheme.h"
#include "platform/controls/forms.h"
#include "platform/controls/hintwindow.h"
#include "platform/controls/timer.h"
#include "platform/controls/timerservice.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/imagelist.h"
#include "platform/rtl/scopeexit.h"
#include "platform/testing/graphicstesting.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

using namespace tarnel::editors_ext;

namespace {

// Builds a form holding a navigator host over a four-row memory dataset and drives it with
// simulated mouse input. A click goes from the host to its view info and on to the dataset target,
// whose notifier makes the host read the enabled states again; the tests compare those states, the
// dataset and the recorded actions. The form owns the host, while the dataset, the target and the
// manual timers belong to the fixture. Teardown must detach the target before the form goes, and
// the timers, declared first, are destroyed last.
class NavigatorTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The press and hint timers tick only when a test fires them; they
    // outlive the controls that own them.
    Timers = std::make_unique<TManualTimers>();
    // TCreateNew builds the form in code, without looking for a stored form description.
    Form = TFormPtr<TForm>(new TForm(nullptr, TCreateNew{}));
    Form->SetBounds(20, 20, 420, 200);
    DataSet = std::make_unique<TTestDataSet>(nullptr);
    DataSet->AddDef("ID", ftInteger);
    DataSet->AddDef("NAME", ftString, 10);
    for (int i = 1; i <= 4; ++i) DataSet->AddRow({Variant(i), Variant("Row " + std::to_string(i))});
    DataSet->Open();
    // The form owns the host, so the fixture's plain pointer is valid only until Form is reset.
    Host = new TNavigatorHost(Form.get());
    Host->SetParent(Form.get());
    Host->SetBounds(10, 10, 380, 40);
    // The layout test counts on the flat look's border widths, so the look is fixed here instead
    // of being left to the default.
    Host->LookAndFeel()->SetKind(lfFlat);
    // The target keeps plain pointers to the dataset and to the host's buttons, so both have to
    // exist first.
    Target = std::make_unique<TDataSetNavigatorTarget>(DataSet.get(), Host->NavigatorButtons());
    // Fifteen flat buttons of 15 pixels need 225; the 75 left over give each 5 more, so in most
    // tests a button is 20 wide.
    Host->SetNavigatorBounds(Rect(0, 0, 300, 20));
    // Attaching registers the host with the target's notifier and lays it out again, which reads
    // the first enabled states from the open dataset.
    Host->SetTarget(Target.get());
    Form->Show();
    PumpMessages();
  }
  void TearDown() override {
      // Takes the host off the notifier while the target is still alive; the host's destructor
      // then finds no target to leave.
      Host->SetTarget(nullptr);
      Form.reset();
    }
  // Makes the moves of a real click: hover, press, release, then the queued messages. The button
  // must be visible, since ButtonCentre answers (-1, -1) for one that is not laid out.
  void Click(int buttonIndex) {
    TPoint p = Host->ButtonCentre(buttonIndex);
    MouseMove(Host, p);
    MouseDown(Host, mbLeft, p);
    MouseUp(Host, mbLeft, p);
    PumpMessages();
  }
  int CurrentId() { return DataSet->FieldByName("ID")->AsInteger(); }
  std::unique_ptr<TManualTimers> Timers;
  TFormPtr<TForm> Form;
  std::unique_ptr<TTestDataSet> DataSet;
  TNavigatorHost* Host = nullptr;
  std::unique_ptr<TDataSetNavigatorTarget> Target;
};

// The states as "First PriorPage Prior Next NextPage Last Insert Delete
// Edit Post Cancel Refresh SaveBookmark GotoBookmark Filter".
TEST_F(NavigatorTest, EveryButtonFollowsTheDataSet) {
  // Stands in for the message box and answers Yes, so the delete step runs without waiting for a
  // user.
  TMessageBoxRecorder boxes(IDYES);
  struct Step {
    const char* name;
    int button;  // -1: none, the state after opening
    // The character at position i belongs to button index i, so the fourth one is Next.
    const char* states;
    int id;      // the current record afterwards, 0 in insert state
    int rows;
  };
  // The steps share one dataset, so each starts where the one before ended, and inserting or
  // moving a row changes those after it. Next page moves by two, from record 2 to 4, without yet
  // reaching the end; Last then turns off the three forward buttons. Deleting record 3 leaves 1, 2
  // and 4 with 4 current, so prior page lands on 1.
  const Step steps[] = {
      {"opened at the first record", -1, "000111111001101", 1, 4},
      {"next", nbNext, "111111111001101", 2, 4},
      {"next page", nbNextPage, "111111111001101", 4, 4},
      {"last reaches the end", nbLast, "111000111001101", 4, 4},
      {"prior leaves the end", nbPrior, "111111111001101", 3, 4},
      {"save bookmark", nbSaveBookmark, "111111111001111", 3, 4},
      {"first reaches the start", nbFirst, "000111111001111", 1, 4},
      {"go to bookmark", nbGotoBookmark, "111111111001111", 3, 4},
      {"edit", nbEdit, "111111110111111", 3, 4},
      {"post", nbPost, "111111111001111", 3, 4},
      {"edit again", nbEdit, "111111110111111", 3, 4},
      {"cancel", nbCancel, "111111111001111", 3, 4},
      {"insert", nbInsert, "111111110111111", 0, 4},
      {"cancel the insert", nbCancel, "111111111001111", 3, 4},
      {"delete, confirmed", nbDelete, "111111111001111", 4, 3},
      // Landing on the first record is not yet the start: only a move
      // beyond it is.
      {"prior page lands on the first", nbPriorPage, "111111111001111", 1, 3},
      {"prior from the first reaches the start", nbPrior, "000111111001111", 1, 3},
      // A refresh re-reads the records around the current one: the start
      // is no longer known to be reached.
      {"refresh", nbRefresh, "111111111001111", 1, 3},
      {"filter changes nothing here", nbFilter, "111111111001111", 1, 3},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    // The opening row has button -1 and checks the state left by SetUp.
    if (s.button >= 0) Click(s.button);
    EXPECT_EQ(Host->EnabledStates(), s.states);
    // An id of 0 skips the check, because in insert state the field belongs to the new record and
    // not to a stored row.
    if (s.id) { EXPECT_EQ(CurrentId(), s.id); }
    EXPECT_EQ(DataSet->RecordCount(), s.rows);
  }
  // One box for the whole table also shows that no step but the delete asked. The assertion stops
  // the test before an empty list is indexed.
  ASSERT_EQ(boxes.Boxes.size(), 1u);
  EXPECT_EQ(boxes.Boxes[0].Text, "Delete record?");
}

TEST_F(NavigatorTest, DeleteAnsweredNoKeepsTheRecord) {
  struct Case {
    const char* name;
    bool confirm;
    int answer;
    int boxes;
    int rows;
  };
  // The cases run on the same rows, so the counts go 4, 3, 2. In the last one the recorder would
  // answer No, but nothing asks it and the record is deleted.
  const Case cases[] = {
      {"refused", true, IDNO, 1, 4},
      {"confirmed", true, IDYES, 1, 3},
      {"no confirmation wanted", false, IDNO, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new recorder for each case starts its box count at zero.
    TMessageBoxRecorder recorder(c.answer);
    Host->NavigatorButtons()->SetConfirmDelete(c.confirm);
    Click(nbDelete);
    EXPECT_EQ(static_cast<int>(recorder.Boxes.size()), c.boxes);
    EXPECT_EQ(DataSet->RecordCount(), c.rows);
  }
}

TEST_F(NavigatorTest, NoTargetOrADisabledHostDisablesEveryButton) {
  Host->SetTarget(nullptr);
  // No refresh is needed before this check, since SetTarget lays the navigator out again and that
  // reads the states.
  EXPECT_EQ(Host->EnabledStates(), std::string(15, '0'));
  Host->SetTarget(Target.get());
  Host->SetEnabled(false);
  // The refresh is explicit, so the test does not depend on SetEnabled passing the change on.
  Host->RefreshButtonsState();
  EXPECT_EQ(Host->EnabledStates(), std::string(15, '0'));
  Host->SetEnabled(true);
  Host->RefreshButtonsState();
  // A button's own Enabled takes part as well.
  Host->NavigatorButtons()->Buttons(nbNext)->SetEnabled(false);
  // Compared with the state after opening, only the fourth character, Next, has gone from 1 to 0.
  EXPECT_EQ(Host->EnabledStates(), "000011111001101");
}

// A click is offered to the button's own handler, then to the handler of the set, and last to the
// target. The three clicks below take away one stage at a time, and the empty action list shows
// where the first two stopped.
TEST_F(NavigatorTest, ClickHandlersComeFirst) {
  TcxNavigatorButton* next = Host->NavigatorButtons()->Buttons(nbNext);
  int own = 0, set = 0;
  // The set's handler captures this by reference, so changing it later changes the answer without
  // assigning the handler again.
  bool done = true;
  next->OnClick = [&](TObject* sender) {
    EXPECT_EQ(sender, next);
    ++own;
  };
  Host->NavigatorButtons()->OnButtonClick = [&](TObject*, int index, bool& handled) {
    EXPECT_EQ(index, nbNext);
    ++set;
    handled = done;
  };
  Click(nbNext);
  EXPECT_EQ(own, 1);
  EXPECT_EQ(set, 0);
  EXPECT_TRUE(Target->Actions.empty());
  // Without its own handler the button passes the click to the set's, which reports it as handled
  // and so keeps it from the target.
  next->OnClick = nullptr;
  Click(nbNext);
  EXPECT_EQ(set, 1);
  EXPECT_TRUE(Target->Actions.empty());
  // An unhandled click goes on to the target: the set's count still rises, and now Next is
  // recorded as an action.
  done = false;
  Click(nbNext);
  EXPECT_EQ(set, 2);
  EXPECT_EQ(Target->Actions, std::vector<int>{nbNext});
}

TEST_F(NavigatorTest, LayoutGivesEveryButtonTheSameExtraWidth) {
  TcxNavigatorViewInfo* vi = Host->ViewInfo();
  // The flat painter: a border of one pixel a side around 12 x 11 images.
  const int buttonWidth = 12 + 2 + 1;
  const int buttonHeight = 11 + 2 + 1;
  struct Case {
    const char* name;
    int width;
    int height;
    int visible;
    int resultWidth;
    int resultHeight;
    int extra;
  };
  // With 15 buttons of 15 pixels and 37 to spare, each gets 37 / 15 = 2 more and the last 7 pixels
  // stay unused, so the result is 225 + 30 = 255. Five buttons take 75 of 100 and share the other
  // 25 as 5 each. Bounds that are too small do not squeeze the buttons: the result grows to 225 by
  // 14. With nothing visible the bounds come back unchanged.
  const Case cases[] = {
      {"narrower than the buttons", 100, 10, 15, 15 * buttonWidth, buttonHeight, 0},
      {"wider: the remainder goes to no button", 15 * buttonWidth + 37, 30, 15, 15 * buttonWidth + 30, 30, 2},
      {"five buttons", 100, 20, 5, 100, 20, 5},
      {"no visible button", 120, 20, 0, 120, 20, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Shows the first c.visible buttons and hides the others, so the index in the layout equals
    // the button index.
    for (int i = 0; i < cxNavigatorButtonCount; ++i)
      Host->NavigatorButtons()->Buttons(i)->SetVisible(i < c.visible);
    Host->SetNavigatorBounds(Rect(0, 0, c.width, c.height));
    int width = 0, height = 0;
    vi->CalculateSize(width, height);
    EXPECT_EQ(width, c.resultWidth);
    EXPECT_EQ(height, c.resultHeight);
    ASSERT_EQ(vi->ButtonCount(), c.visible);
    for (int i = 0; i < vi->ButtonCount(); ++i) {
      EXPECT_EQ(vi->ButtonViewInfo(i).Bounds.Width(), buttonWidth + c.extra);
      // The buttons touch without gap or overlap: with 2 extra pixels they repeat every 17, so
      // button 3 starts at 51.
      EXPECT_EQ(vi->ButtonViewInfo(i).Bounds.Left, i * (buttonWidth + c.extra));
    }
  }
}

TEST_F(NavigatorTest, UltraFlatExtentsWidenTheEnds) {
  Host->LookAndFeel()->SetKind(lfUltraFlat);
  TcxNavigatorViewInfo* vi = Host->ViewInfo();
  // Read after the look has changed, since the painter follows the look and feel.
  TcxCustomLookAndFeelPainterClass painter = vi->GetPainter();
  struct Case {
    const char* name;
    bool first;
    bool last;
    int left;
    int right;
  };
  // An end button is one pixel wider on its outer side. For a single button the first rule wins,
  // so it gets 2 on the left but just 1 on the right.
  const Case cases[] = {
      {"middle", false, false, 1, 1},
      {"first", true, false, 2, 1},
      {"last", false, true, 1, 2},
      {"only", true, true, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TcxNavigatorBorderExtent e = vi->GetButtonBorderExtent(painter, c.first, c.last);
    EXPECT_EQ(e.Left, c.left);
    EXPECT_EQ(e.Right, c.right);
    EXPECT_EQ(e.Top, 2);
    EXPECT_EQ(e.Bottom, 2);
  }
}

TEST_F(NavigatorTest, ThemedFacesStayInsideTheirButtons) {
  TFakeThemeLibrary theme;
  theme.PartiallyTransparent = true;
  Host->LookAndFeel()->SetNativeStyle(true);
  // Back to the plain look before the fake library goes.
  TScopeExit plain([this] { Host->LookAndFeel()->SetNativeStyle(false); });
  // Setting the same rectangle still forces a layout, so the bounds compared below are those of
  // the themed painter.
  Host->SetNavigatorBounds(Rect(0, 0, 300, 20));
  TcxNavigatorViewInfo* vi = Host->ViewInfo();
  ASSERT_TRUE(vi->GetPainter()->IsNativePainter());
  // Drops the calls recorded so far, leaving those of the one rendering below.
  theme.Calls.clear();
  RenderControl(Host);
  std::set<std::pair<int, int>> faces;  // the left and right edges of each face drawn
  // Part and height together pick the button faces out of the other backgrounds drawn in the same
  // pass.
  for (const TThemeCall& call : theme.CallsOf("DrawThemeBackground"))
    if (call.Part == 1 && call.Rect.Height() == vi->ButtonViewInfo(0).Bounds.Height())
      faces.insert({call.Rect.Left, call.Rect.Right});
  // Without buttons the loop below would check nothing and the test would pass.
  ASSERT_GT(vi->ButtonCount(), 0);
  for (int i = 0; i < vi->ButtonCount(); ++i) {
    SCOPED_TRACE(i);
    const TRect& bounds = vi->ButtonViewInfo(i).Bounds;
    // Both edges must match exactly, so a face that spills a single pixel over a neighbour is not
    // found in the set.
    EXPECT_EQ(faces.count({bounds.Left, bounds.Right}), 1u) << "the face fills the button's own bounds";
  }
}

TEST_F(NavigatorTest, ImagesComeFromTheSetOrTheDefaults) {
  TcxNavigatorButton* button = Host->NavigatorButtons()->Buttons(nbLast);
  button->SetImageIndex(0);
  // Without images of the set, the default image of its index.
  EXPECT_EQ(button->GetImages(), cxNavigatorDefaultImages());
  // The index set above is ignored while the default images are in use: the button's own index
  // picks the picture.
  EXPECT_EQ(button->GetImageIndex(), nbLast);
  EXPECT_EQ(cxNavigatorDefaultImages()->Count(), 15);
  // A size unlike the 12 x 11 of the defaults lets the size check below tell which list is in use.
  TImageList images(nullptr, 16, 16);
  auto picture = MakeBitmap(16, 16, clRed);
  images.Add(picture.get(), nullptr);
  int refreshes = Host->LayoutRefreshes;
  Host->NavigatorButtons()->SetImages(&images);
  // Asks for more refreshes rather than an exact number, so the setter may refresh more than once.
  EXPECT_GT(Host->LayoutRefreshes, refreshes);
  EXPECT_EQ(button->GetImages(), &images);
  EXPECT_EQ(button->GetImageIndex(), 0);
  EXPECT_EQ(button->GetImageSize(), (TSize{16, 16}));
  // A button without an index keeps its default image.
  EXPECT_EQ(Host->NavigatorButtons()->Buttons(nbFirst)->GetImages(), cxNavigatorDefaultImages());
  // The list is a local that goes before the host does, so the buttons must let go of it here.
  Host->NavigatorButtons()->SetImages(nullptr);
}

TEST_F(NavigatorTest, PaintingDrawsTheDefaultImages) {
  Host->SetNavigatorBounds(Rect(0, 0, 300, 24));
  auto picture = RenderControl(Host);
  // Each default image has black drawing on the olive that stays out.
  TRect next = Host->ViewInfo()->ButtonViewInfo(Host->ViewInfo()->ViewInfoIndexOf(nbNext)).Bounds;
  // Counting inside one button's bounds keeps the rest of the host out of it. Black shows that the
  // picture was drawn, and the absence of olive that its background was masked.
  EXPECT_GT(CountColor(*picture, next, clBlack), 5);
  EXPECT_EQ(CountColor(*picture, next, clOlive), 0);
}

TEST_F(NavigatorTest, HintsShowTheShortText) {
  TManualTimers& timers = *Timers;
  struct Case {
    const char* name;
    int button;
    const char* hint;
    const char* shown;
  };
  const Case cases[] = {
      {"the default text", nbNext, "", "Next record"},
      {"an own hint", nbPrior, "Back", "Back"},
      {"the part before the bar", nbLast, "To the end|Moves to the last record", "To the end"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Host->NavigatorButtons()->Buttons(c.button)->SetHint(c.hint);
    // Hints are read with the layout.
    Host->RefreshLayout();
    // Leaving first makes the next move an entry into the button, even where the case before left
    // the mouse on one.
    MouseMove(Host, {-1, -1});
    Host->ViewInfo()->ShowButtonHint(false);
    MouseMove(Host, Host->ButtonCentre(c.button));
    EXPECT_TRUE(timers.Running(Host->ViewInfo()->HintTimer()));
    EXPECT_EQ(timers.Interval(Host->ViewInfo()->HintTimer()), 500u);
    // Firing by hand replaces the half second of waiting.
    timers.Fire(Host->ViewInfo()->HintTimer());
    EXPECT_TRUE(Host->ViewInfo()->IsHintShowing());
    // The hint window gets the text before the bar, so the longer description of the last case
    // must be missing.
    EXPECT_EQ(Host->ViewInfo()->HintText(), c.shown);
  }
  // Off the buttons the hint goes.
  MouseMove(Host, {Host->Width() - 2, 30});
  EXPECT_FALSE(Host->ViewInfo()->IsHintShowing());
  // A host without hints shows none.
  Host->ShowsHints = false;
  MouseMove(Host, Host->ButtonCentre(nbNext));
  // The timer is fired even so, which shows that the host's ShowsHints is respected at that point.
  timers.Fire(Host->ViewInfo()->HintTimer());
  EXPECT_FALSE(Host->ViewInfo()->IsHintShowing());
}

// Each case starts at the first record. Next then runs on two ticks and again on the release,
// three actions that end on record 4. That is not yet the end of the dataset, so Next stays
// enabled throughout; a third tick would change that.
TEST_F(NavigatorTest, HoldingPriorOrNextRepeats) {
  TManualTimers& timers = *Timers;
  TcxNavigatorViewInfo* vi = Host->ViewInfo();
  struct Case {
    const char* name;
    int button;
    int ticks;
    int moves;  // actions from the ticks and the release
  };
  const Case cases[] = {
      {"next repeats", nbNext, 2, 3},
      {"last does not repeat", nbLast, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
      Click(nbFirst);
      // Removes the First that the click above recorded, so that the count holds just the held
      // button.
      Target->Actions.clear();
    TPoint p = Host->ButtonCentre(c.button);
    MouseMove(Host, p);
      MouseDown(Host, mbLeft, p);
      // The first wait is longer than the later ones, so a short click does not repeat.
      EXPECT_EQ(timers.Interval(vi->PressTimer()), 400u);
    EXPECT_EQ(vi->GetButtonState(vi->PressedButton()), cxbsPressed);
    for (int i = 0; i < c.ticks; ++i) timers.Fire(vi->PressTimer());
      // The interval is expected to drop for Last too, although its ticks run no action.
      EXPECT_EQ(timers.Interval(vi->PressTimer()), 100u);
    MouseUp(Host, mbLeft, p);
    EXPECT_FALSE(timers.Running(vi->PressTimer()));
    // Last counts one action, from the release alone.
    EXPECT_EQ(static_cast<int>(Target->Actions.size()), c.moves);
  }
  // At the last record Next is disabled: a press neither repeats nor clicks.
  Click(nbLast);
  Target->Actions.clear();
  TPoint p = Host->ButtonCentre(nbNext);
  MouseDown(Host, mbLeft, p);
  // A press on a disabled button starts no timer, so holding it cannot begin to repeat once it
  // becomes enabled.
  EXPECT_FALSE(timers.Running(vi->PressTimer()));
  MouseUp(Host, mbLeft, p);
  EXPECT_TRUE(Target->Actions.empty());
}

TEST_F(NavigatorTest, ReleasingAwayStillClicks) {
  TPoint p = Host->ButtonCentre(nbNext);
  MouseMove(Host, p);
  MouseDown(Host, mbLeft, p);
  // This point is right of and below the 300 by 20 navigator but still inside the host, so the
  // host receives the release.
  MouseMove(Host, {Host->Width() - 2, 30});
  MouseUp(Host, mbLeft, {Host->Width() - 2, 30});
  // The button that was pressed decides the action, not the place of the release.
  EXPECT_EQ(Target->Actions, std::vector<int>{nbNext});
  EXPECT_EQ(CurrentId(), 2);
}

TEST(NavigatorNotifier, TellsEachListedNavigatorOnce) {
  // Implements the whole interface with empty answers, since the test watches nothing but the
  // calls to RefreshButtonsState.
  struct TCountingOwner : IcxNavigatorOwner {
    TRect GetBounds() override { return {}; }
    TcxCustomNavigatorButtons* GetButtons() override { return nullptr; }
    TCanvas* GetCanvas() override { return nullptr; }
    TWinControl* GetControl() override { return nullptr; }
    bool GetFocused() override { return false; }
    TcxLookAndFeel* GetLookAndFeel() override { return nullptr; }
    TComponent* GetOwnerComponent() override { return nullptr; }
    bool GetShowHint() override { return false; }
    bool GetTabStop() override { return false; }
    void RefreshButtonsState() override { ++Refreshes; }
    void RefreshLayout() override {}
    int Refreshes = 0;
  };
  TCountingOwner a, b;
  TcxNavigatorControlNotifier notifier;
  notifier.AddNavigator(&a);
  notifier.AddNavigator(&b);
  // Adding a second time must not list it twice, or it would be told twice in each round.
  notifier.AddNavigator(&a);
  EXPECT_EQ(notifier.Count(), 2);
  notifier.NotifyAll();
  notifier.RemoveNavigator(&b);
  notifier.NotifyAll();
  // Two rounds reach a once each, while b was removed after the first.
  EXPECT_EQ(a.Refreshes, 2);
  EXPECT_EQ(b.Refreshes, 1);
}

} // namespace
