// The table view's own navigator: its site left of the horizontal scroll
// bar, the buttons laid out and painted in it, presses reaching the
// buttons, and the actions the buttons run on the view's records.
#include "grid/tablelayout/tests/tablelayoutfixture.h"

#include <cstdlib>

#include "editors_ext/navigator/navigatorviewinfo.h"
#include "grid/controller/tablecontroller.h"
#include "grid/tableview/tablenavigator.h"
#include "platform/graphics/bitmap.h"
#include "platform/rtl/exceptions.h"

using namespace tarnel::editors_ext;
using namespace tarnel::grid;

namespace {

// Drives a table view's own navigator through layout, painting, mouse presses and direct button
// actions. SetUp fills the view with 40 records, asks for both scroll bars and switches the
// navigator on before Relayout, so each test starts from a finished layout. The tests read that
// layout through the view info, and judge the effect of a button by the focused record index.
// Options changed inside a test need another Relayout before the bounds are read again.
class NavigatorSite : public TableLayoutTest {
public:
  void SetUp() override {
    TableLayoutTest::SetUp();
    View->OptionsView()->SetGroupByBox(false);
    View->OptionsView()->SetScrollBars(ssBoth);
    Fill(40);
    View->OptionsView()->SetNavigator(true);
    Relayout();
  }
  TcxNavigatorSiteViewInfo* Site() { return Info()->NavigatorSiteViewInfo(); }
  TcxNavigatorViewInfo* Navigator() { return Info()->NavigatorViewInfo(); }
  // The laid-out button of a button index.
  TRect ButtonBounds(int buttonIndex) {
    // A negative index means the button has no laid-out view info; the empty rectangle returned
    // then lets a caller tell this apart from a real position.
    int i = Navigator()->ViewInfoIndexOf(buttonIndex);
    return i < 0 ? TRect{} : Navigator()->ButtonViewInfo(i).Bounds;
  }
  int Focused() { return View->Controller()->FocusedRecordIndex(); }
};

TEST_F(NavigatorSite, TakesTheStripLeftOfTheHorizontalScrollBar) {
  ASSERT_NE(Navigator(), nullptr);
  ASSERT_TRUE(Site()->GetVisible());
  const TRect client = View->GetSite()->GetClientBounds();
  const int offset = View->OptionsView()->NavigatorOffset();
  EXPECT_GT(Info()->NavigatorSize.cx, 0);
  TcxControlScrollBar* bar = View->GetSite()->HScrollBar();
  // The site hangs below the client area at the bar's height. With a client left of 0 and bottom
  // of 200, an offset of 10, a navigator width of 90 and a bar height of 17, it is (0, 200, 100,
  // 217).
  EXPECT_EQ(Site()->Bounds, Rect(client.Left, client.Bottom, client.Left + offset + Info()->NavigatorSize.cx,
                                 client.Bottom + bar->Height()));
  TRect barBounds = View->GetSite()->GetHScrollBarBounds();
  EXPECT_EQ(barBounds.Left, Site()->Bounds.Right) << "the bar moves right by the site's width";
  TRect buttons;
  Info()->GetNavigatorSiteBounds(buttons);
  // The buttons get the site without the offset, which stays free on the right: (0, 200, 90, 217)
  // with the same numbers.
  EXPECT_EQ(buttons, Rect(Site()->Bounds.Left, Site()->Bounds.Top, Site()->Bounds.Right - offset, Site()->Bounds.Bottom));
  ASSERT_GT(Navigator()->ButtonCount(), 0);
  for (int i = 0; i < Navigator()->ButtonCount(); ++i) {
    SCOPED_TRACE(i);
    TRect b = Navigator()->ButtonViewInfo(i).Bounds;
    EXPECT_TRUE(b.Left >= buttons.Left && b.Right <= buttons.Right && b.Top >= buttons.Top && b.Bottom <= buttons.Bottom);
  }
  View->OptionsView()->SetNavigator(false);
  Relayout();
  EXPECT_FALSE(Site()->GetVisible());
  EXPECT_EQ(View->GetSite()->GetHScrollBarBounds().Left, client.Left) << "without it the bar takes the whole row";
}

TEST_F(NavigatorSite, PaintsItsButtonsAndTheGapBeforeTheBar) {
  // The site lies in the scroll bar's row, which shows once the view's
  // controller keeps the bar for the navigator.
  if (!View->GetSite()->GetHScrollBarVisible()) GTEST_SKIP() << "no horizontal scroll bar row";
  const int offset = View->OptionsView()->NavigatorOffset();
  TRect buttons;
  Info()->GetNavigatorSiteBounds(buttons);
  EXPECT_EQ(buttons.Right, Site()->Bounds.Right - offset);
  auto picture = RenderControl(View->GetSite());
  if (const char* out = getenv("TARNEL_GRAPHICS_OUT")) SavePicture(*picture, std::string(out) + "/table-navigator.bmp");
  EXPECT_TRUE(AreaHasColor(*picture, Rect(buttons.Right, buttons.Top, Site()->Bounds.Right, buttons.Bottom),
                           ColorToRGB(clBtnFace)))
      << "the gap before the bar";
  TRect next = ButtonBounds(nbNext);
  // Fewer face-coloured pixels than the button's area means that something was drawn over the
  // plain face.
  EXPECT_LT(CountColor(*picture, next, ColorToRGB(clBtnFace)), next.Width() * next.Height()) << "a drawn button";

}

TEST_F(NavigatorSite, PressingAButtonMovesTheFocus) {
  View->Controller()->SetFocusedRecordIndex(0);
  struct Case {
    const char* name;
    int button;
    int focused;
  };
  // The cases form one chain, each starting from the focus the previous one left: 0 to 1, 39, 38
  // and back to 0. Reordering them changes the expected values.
  const Case cases[] = {
      {"next", nbNext, 1},
      {"last", nbLast, 39},
      {"prior", nbPrior, 38},
      {"first", nbFirst, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TRect b = ButtonBounds(c.button);
    ASSERT_FALSE(IsRectEmpty(b));
    TPoint p{(b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2};
    TcxCustomGridHitTest* hitTest = Info()->GetHitTest(p);
    ASSERT_NE(hitTest, nullptr);
    EXPECT_EQ(hitTest->HitTestCode(), 104);
    // The hit test names the site, not a single button, so the site has to find the pressed button
    // itself.
    ASSERT_EQ(hitTest->ViewInfo, Site());
    // Press and release share one hit test, so both land on the centre of the same button; the
    // focus is checked only after the release.
    Site()->MouseDown(hitTest, mbLeft, {});
    Site()->MouseUp(hitTest, mbLeft, {});
    EXPECT_EQ(Focused(), c.focused);
  }
}

TEST_F(NavigatorSite, ButtonActionsRunOnTheViewsRecords) {
  // Calls the target directly, with no layout or mouse involved.
  TcxGridTableViewNavigatorTarget target(View);
  View->Controller()->SetFocusedRecordIndex(5);
  EXPECT_FALSE(target.IsBof());
  target.ExecuteButtonAction(nbFirst);
  EXPECT_TRUE(target.IsBof());
  EXPECT_EQ(Focused(), 0);
  target.ExecuteButtonAction(nbNextPage);
  // A single step from record 0 would give 1, so only a larger move passes.
  EXPECT_GT(Focused(), 1) << "a page down";
  target.ExecuteButtonAction(nbLast);
  EXPECT_TRUE(target.IsEof());
  EXPECT_EQ(target.GetNotifier(), View->NavigatorNotifier());
  // The count is one past the last valid button index and -1 is one below the first, so both ends
  // of the range are checked.
  EXPECT_THROW(target.ExecuteButtonAction(cxNavigatorButtonCount), EListError);
  EXPECT_THROW(target.ExecuteButtonAction(-1), EListError);
  EXPECT_EQ(View->NavigatorButtons()->Target() != nullptr, true);
  EXPECT_FALSE(View->NavigatorButtons()->ConfirmDelete());
}

}  // namespace

