// The table view's drags run the way the site runs them: started from the
// hit test under the press, moved to a point, released or cancelled; and
// the hit-test kinds that start them.
#include <algorithm>
#include <functional>
#include <string>

#include "grid/controller/gridtablecontroller.h"
#include "grid/dragobjects/tabledragobjects.h"
#include "grid/tablelayout/tests/tablelayoutfixture.h"
#include "grid/tableparts/columnheaders.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/colors.h"

using namespace tarnel::grid;

namespace {

// Tests take press and target points from the current layout, send them through controller and
// site, and compare the column layout and the events raised. The order is fixed: StartDragAndDrop
// at the press, BeginDragAndDrop, DragAndDrop to the target, FinishDragAndDrop. The Drag helper
// runs that whole sequence and reports what the drag object said just before the end, while tests
// that must look or interfere in the middle spell the steps out. Since the points come from
// laid-out bounds, a change to the view has to be followed by a new layout before the next point
// is taken.
class TableDragObjects : public TableLayoutTest {
public:
  void SetUp() override {
    TableLayoutTest::SetUp();
    View->OptionsView()->SetGroupByBox(true);
    // The handlers append rather than assign, so a drag that reported its column twice would show
    // up as "Name;Name;" instead of passing unnoticed.
    View->OnColumnPosChanged = [this](TcxGridTableView*, TcxGridColumn* column) { PosChanged += column->Caption() + ";"; };
    View->OnColumnSizeChanged = [this](TcxGridTableView*, TcxGridColumn* column) { SizeChanged += column->Caption() + ";"; };
    // The group-by box gets its bounds only with this layout, and the tests read them straight
    // away.
    Relayout();
  }

  // A snapshot of the drag taken before it is finished. The default destKind of -1 differs from
  // dkNone, so a sizing drag, which has no destination, cannot be mistaken for a move that found
  // none.
  struct TDragResult {
    bool started = false;
    bool accepted = false;
    int destKind = -1;
    bool canDrop = false;
    TCursor cursor = crDefault;
    TcxGridColumn* movingColumn = nullptr;
  };

  // Presses at `from`, moves to `to` and releases there (or cancels).
  TDragResult Drag(const TPoint& from, const TPoint& to, bool cancel = false) {
    TDragResult result;
    TcxCustomGridController* controller = View->Controller();
    result.started = controller->StartDragAndDrop(from);
    // A refused start returns before the site is involved, leaving the other fields at their
    // defaults.
    if (!result.started) return result;
    TcxGridSite* site = View->GetSite();
    site->BeginDragAndDrop();
    bool accepted = false;
    site->DragAndDrop(to, accepted);
    result.accepted = accepted;
    // The drag object is questioned between the move and the finish, while the drag is still
    // running; the caller gets only copied values and the column pointer.
    TcxCustomGridDragAndDropObject* object = controller->GetDragAndDropObject();
    result.cursor = object->GetDragCursor(accepted);
    if (auto* moving = dynamic_cast<TcxGridColumnHeaderMovingObject*>(object)) {
      result.destKind = moving->DestKind();
      result.canDrop = moving->CanDrop();
    }
    if (auto* table = dynamic_cast<TcxGridTableController*>(controller)) result.movingColumn = table->MovingColumn();
    // Releasing the button finishes a drag as accepted; Esc cancels it.
    site->FinishDragAndDrop(!cancel);
    // Headers may have moved or gone, so the layout is renewed here and callers can take their
    // next points at once.
    Relayout();
    return result;
  }

  // The index counts the headers shown, not the view's columns: with City grouped away, index 1 is
  // Note.
  TRect HeaderOf(int visibleIndex) { return Info()->HeaderViewInfo()->Items(visibleIndex)->Bounds; }
  TRect Grouped(int groupIndex) { return Info()->GroupByBoxViewInfo()->Items(groupIndex)->Bounds; }
  static TPoint Center(const TRect& r) { return TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}; }
  // A point in the right quarter of a header, past its zone split.
  static TPoint RightPart(const TRect& r) { return TPoint{r.Right - r.Width() / 4, (r.Top + r.Bottom) / 2}; }
  // For a header from 100 to 160 this gives x = 115, in the half that means a drop before it;
  // RightPart gives 145, in the half that means a drop after it.
  static TPoint LeftPart(const TRect& r) { return TPoint{r.Left + r.Width() / 4, (r.Top + r.Bottom) / 2}; }
  // Five pixels above the bottom lies in neither the header nor the group-by box, so a column
  // dragged here ends with dkNone.
  TPoint BelowEverything() { return TPoint{Client().Left + 10, Client().Bottom - 5}; }


  // Captions in the order of the events, each closed by a semicolon. They gather over a whole test
  // unless it clears them.
  std::string PosChanged, SizeChanged;
};

TEST_F(TableDragObjects, HitTestKindsAnswerCursorsAndDrags) {
  View->OptionsView()->SetIndicator(true);
  View->OptionsCustomize()->DataRowSizing = true;
  Relayout();
  // The item's rectangle can be asked for only after the layout above, which gives the indicator
  // its place.
  TRect item = Info()->IndicatorViewInfo()->GetRowItemBounds(Row(1)->GridRecord());
  struct Case {
    const char* name;
    TPoint p;
    int code;
    TCursor cursor;
    TClass dragClass;
    bool canSelect;
  };
  // Sizing edges are hit from the inside: 2 pixels left of the header's right edge and 1 pixel
  // above the indicator item's bottom. Five pixels below that item's top is already plain
  // indicator.
  const Case cases[] = {
      {"column header", Center(HeaderOf(1)), 202, crDefault, &TcxGridColumnHeaderMovingObject::StaticClass(), false},
      {"header sizing edge", TPoint{HeaderOf(1).Right - 2, Center(HeaderOf(1)).Y}, 203, crcxHorzSize,
       &TcxGridColumnHorzSizingObject::StaticClass(), false},
      {"row indicator", TPoint{item.Left + 2, item.Top + 5}, 213, crDefault, nullptr, true},
      {"row sizing edge", TPoint{item.Left + 2, item.Bottom - 1}, 214, crcxVertSize,
       &TcxGridRowSizingObject::StaticClass(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TcxCustomGridHitTest* hitTest = Info()->GetHitTest(c.p);
    ASSERT_NE(hitTest, nullptr);
    EXPECT_EQ(hitTest->HitTestCode(), c.code);
    EXPECT_EQ(hitTest->Cursor(), c.cursor);
    EXPECT_EQ(hitTest->DragAndDropObjectClass(), c.dragClass);
    // The canSelect column counts only for hits on records; where this cast fails, the value in
    // the table is not compared.
    if (auto* record = dynamic_cast<TcxGridRecordHitTest*>(hitTest)) {
      EXPECT_EQ(record->CanSelect(), c.canSelect);
    }
  }
  // Level indents never change the selection; a fixed column starts no move.
  auto* indent = GetSharedHitTest<TcxGridRowLevelIndentHitTest>(TPoint{0, 0});
  EXPECT_EQ(indent->HitTestCode(), 216);
  EXPECT_FALSE(indent->CanSelect());
  View->Columns(1)->Options()->SetMoving(false);
  // The hit test is asked for again after the option changed. The point still hits the header,
  // which the unchecked cast relies on, but the hit now names no drag class.
  auto* header = static_cast<TcxGridColumnHeaderHitTest*>(Info()->GetHitTest(Center(HeaderOf(1))));
  EXPECT_EQ(header->DragAndDropObjectClass(), nullptr);
}

TEST_F(TableDragObjects, MovingAHeaderReordersGroupsOrHides) {
  struct Case {
    const char* name;
    int source;  // visible index of the dragged header
    // A function instead of a point, because the target's bounds are known only once the case
    // before has been undone and laid out.
    TPoint (*target)(TableDragObjects&);
    bool columnHiding;
    int destKind;
    bool canDrop;
    const char* layout;
    const char* posChanged;
  };
  // Layouts read as the shown columns, a bar, then the grouped ones. Name dropped after Note has
  // insertion index 3, and with its own slot taken out it lands at 2. City dropped before Note has
  // insertion index 2, which without its slot is 1, where it already stands; hence canDrop is
  // false and no event comes.
  const Case cases[] = {
      {"first to after the last", 0, [](TableDragObjects& t) { return RightPart(t.HeaderOf(2)); }, false, dkHeader, true,
       "City Note Name |", "Name;"},
      {"last to before the first", 2, [](TableDragObjects& t) { return LeftPart(t.HeaderOf(0)); }, false, dkHeader, true,
       "Note Name City |", "Note;"},
      {"onto the zone right after itself", 1, [](TableDragObjects& t) { return LeftPart(t.HeaderOf(2)); }, false,
       dkHeader, false, "Name City Note |", ""},
      {"onto its own zone", 1, [](TableDragObjects& t) { return LeftPart(t.HeaderOf(1)); }, false, dkHeader, false,
       "Name City Note |", ""},
      {"into the empty group-by box", 1,
       [](TableDragObjects& t) { return Center(t.Info()->GroupByBoxViewInfo()->Bounds); }, false, dkGroupByBox, true,
       "Name Note | City", "City;"},
      {"out of the header without column hiding", 0, [](TableDragObjects& t) { return t.BelowEverything(); }, false,
       dkNone, false, "Name City Note |", ""},
      {"out of the header with column hiding", 0, [](TableDragObjects& t) { return t.BelowEverything(); }, true, dkNone,
       false, "City Note |", "Name;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    View->OptionsCustomize()->ColumnHiding = c.columnHiding;
    TDragResult r = Drag(Center(HeaderOf(c.source)), c.target(*this));
    ASSERT_TRUE(r.started);
    EXPECT_EQ(r.destKind, c.destKind);
    EXPECT_EQ(r.canDrop, c.canDrop);
    // Accepted means only that there is a destination. A column over its own zone is accepted
    // though CanDrop is false, and one dragged out with hiding on is not accepted yet still gets
    // hidden on release.
    EXPECT_EQ(r.accepted, c.destKind != dkNone);
    EXPECT_NE(r.movingColumn, nullptr) << "the controller marks the moving column during the drag";
    EXPECT_EQ(static_cast<TcxGridTableController*>(View->Controller())->MovingColumn(), nullptr);
    EXPECT_EQ(ColumnLayout(), c.layout);
    EXPECT_EQ(PosChanged, c.posChanged);
    // With no destination, the cursor alone tells whether a release will hide the column or do
    // nothing.
    if (c.destKind == dkNone) {
      EXPECT_EQ(r.cursor, c.columnHiding ? crcxRemove : crcxNoDrop);
    }
    // Back to three visible, ungrouped columns in their first order.
    for (int i = 0; i < 3; ++i) {
      TcxGridColumn* column = View->Columns(i);
      column->SetGroupIndex(-1);
      column->SetVisible(true);
    }
    // Sending each name to the last place in turn restores the order. From City Note Name, moving
    // Name changes nothing, moving City gives Note Name City, and moving Note gives Name City
    // Note.
    for (const char* name : {"Name", "City", "Note"})
      for (int i = 0; i < 3; ++i)
        if (View->Columns(i)->Caption() == name) View->Columns(i)->SetIndex(2);
    // Cleared after the resets, so that nothing they may report leaks into the next case.
    PosChanged.clear();
    Relayout();
  }
}

TEST_F(TableDragObjects, ArrowsPointAtTheInsertionLine) {
  // Grouping in code leaves the header shown, so there are still three headers to aim at besides
  // the one in the box.
  View->Columns(0)->SetGroupIndex(0);
  Relayout();
  struct Case {
    const char* name;
    TPoint (*target)(TableDragObjects&);
    TRect (*area)(TableDragObjects&);
  };
  const Case cases[] = {
      {"before the first header", [](TableDragObjects& t) { return LeftPart(t.HeaderOf(0)); },
       [](TableDragObjects& t) { return t.HeaderOf(0); }},
      {"after the last header", [](TableDragObjects& t) { return RightPart(t.HeaderOf(2)); },
       [](TableDragObjects& t) {
         TRect r = t.HeaderOf(2);
         // The line after the last header is that header's right edge; only the left edge, top and
         // bottom of this rectangle are used below.
         r.Left = r.Right;
         return r;
       }},
      {"before the grouped header", [](TableDragObjects& t) { return LeftPart(t.Grouped(0)); },
       [](TableDragObjects& t) {
         TRect r = t.Grouped(0);
         // Inside the group-by box the line stands 2 pixels clear of the header, on this side as
         // well as after it.
         r.Left -= 2;
         return r;
       }},
      {"after the grouped header", [](TableDragObjects& t) { return TPoint{t.Grouped(0).Right + 20, t.Grouped(0).Top}; },
       [](TableDragObjects& t) {
         TRect r = t.Grouped(0);
         r.Left = r.Right + 2;
         return r;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TcxCustomGridController* controller = View->Controller();
    // The steps are written out because the arrows have to be measured while the drag is still
    // running.
    ASSERT_TRUE(controller->StartDragAndDrop(Center(HeaderOf(1))));
    TcxGridSite* site = View->GetSite();
    site->BeginDragAndDrop();
    bool accepted = false;
    site->DragAndDrop(c.target(*this), accepted);
    auto* moving = static_cast<TcxGridColumnHeaderMovingObject*>(controller->GetDragAndDropObject());
    EXPECT_TRUE(moving->ArrowsVisible());
    TRect area = c.area(*this);
    // The line is kept within the view: if the last header ended at the view's right edge of 400,
    // the line would be drawn at 399.
    int line = std::min(area.Left, Info()->Bounds.Right - 1);
    TRect down, up;
    moving->GetArrowBounds(TcxCustomGridMovingObject::apLeft, down);
    moving->GetArrowBounds(TcxCustomGridMovingObject::apRight, up);
    // Each arrow is 11 pixels wide, the line plus 5 on either side, and 9 high, touching the area
    // from outside. With the line at 100 and an area from 20 to 40, the upper one is {95, 11, 106,
    // 20} and the lower one {95, 40, 106, 49}.
    EXPECT_EQ(down, (TRect{line - 5, area.Top - 9, line + 6, area.Top}));
    EXPECT_EQ(up, (TRect{line - 5, area.Bottom, line + 6, area.Bottom + 9}));
    // Cancelling lets each case start from the same columns.
    site->FinishDragAndDrop(false);
    Relayout();
  }
  EXPECT_EQ(ColumnLayout(), "Name City Note | Name") << "cancelled drags change nothing";
}

TEST_F(TableDragObjects, OnlyVisibleColumnStaysWhenDraggedOut) {
  View->OptionsCustomize()->ColumnHiding = true;
  View->Columns(1)->SetVisible(false);
  View->Columns(2)->SetVisible(false);
  Relayout();
  // Hiding is switched on, yet the cursor must be crcxNoDrop and not crcxRemove, because removing
  // this column would leave the header empty.
  TDragResult r = Drag(Center(HeaderOf(0)), BelowEverything());
  EXPECT_FALSE(r.accepted);
  EXPECT_EQ(r.cursor, crcxNoDrop);
  EXPECT_EQ(ColumnLayout(), "Name |");
  EXPECT_EQ(PosChanged, "");
}

TEST_F(TableDragObjects, GroupedColumnsMoveWithinAndOutOfTheBox) {
  // Note was hidden before it was grouped; City and Name are grouped by drags.
  View->Columns(2)->SetVisible(false);
  View->Columns(2)->SetGroupIndex(0);
  Relayout();
  // Twenty pixels past the last grouped header means a drop behind it, so the column becomes the
  // innermost group.
  Drag(Center(HeaderOf(1)), TPoint{Grouped(0).Right + 20, Center(Grouped(0)).Y});
  ASSERT_EQ(ColumnLayout(), "Name | Note City") << "grouping hides the column";
  Drag(Center(HeaderOf(0)), TPoint{Grouped(1).Right + 20, Center(Grouped(1)).Y});
  ASSERT_EQ(ColumnLayout(), "Name | Note City Name") << "the last visible column stays";

  // Further right: its own slot is taken out before the insertion index.
  TDragResult right = Drag(Center(Grouped(0)), TPoint{Grouped(2).Right + 20, Center(Grouped(2)).Y});
  EXPECT_EQ(right.destKind, dkGroupByBox);
  // Note leaves slot 0 for insertion index 3; with its own slot taken out first that becomes 2,
  // behind City and Name.
  EXPECT_EQ(ColumnLayout(), "Name | City Name Note");

  // Out of the box onto nothing: ungrouped, shown again only when it was
  // visible before grouping.
  Drag(Center(Grouped(2)), BelowEverything());
  EXPECT_EQ(ColumnLayout(), "Name | City Name");
  Drag(Center(Grouped(0)), BelowEverything());
  EXPECT_EQ(ColumnLayout(), "Name City | Name");
  // One entry for each of the five drags; Note appears twice, for its move within the box and for
  // leaving it. Grouping Note in code at the start raised no event, or the string would begin with
  // it.
  EXPECT_EQ(PosChanged, "City;Name;Note;Note;City;");
}

TEST_F(TableDragObjects, GroupedColumnBackIntoTheHeader) {
  Drag(Center(HeaderOf(1)), Center(Info()->GroupByBoxViewInfo()->Bounds));
  ASSERT_EQ(ColumnLayout(), "Name Note | City");
  // City's header went away when it was grouped, so header 0 is Name, and a drop on its left part
  // puts City first and shows it again.
  TDragResult r = Drag(Center(Grouped(0)), LeftPart(HeaderOf(0)));
  EXPECT_EQ(r.destKind, dkHeader);
  EXPECT_TRUE(r.canDrop);
  EXPECT_EQ(ColumnLayout(), "City Name Note |");
}

// The header under the pointer is held pressed while it moves; its picture
// that follows the pointer shows it as it stands unpressed.
TEST_F(TableDragObjects, TheDragImageShowsTheHeaderUnpressed) {
  TcxGridColumnHeaderViewInfo* header = Info()->HeaderViewInfo()->Items(1);
  // The bounds, text area and colour are copied before the drag begins, so the checks further down
  // do not depend on this header object still being there.
  const TRect bounds = header->Bounds;
  const TRect text = header->TextAreaBounds();
  // A colour may be a system colour index, while a pixel read from a bitmap is plain RGB, so it is
  // converted before the comparison.
  const TColor background = ColorToRGB(header->Params.Color);
  TcxCustomGridController* controller = View->Controller();
  ASSERT_TRUE(controller->StartDragAndDrop(Center(bounds)));
  TcxGridSite* site = View->GetSite();
  site->BeginDragAndDrop();
  auto* moving = dynamic_cast<TcxGridColumnHeaderMovingObject*>(controller->GetDragAndDropObject());
  ASSERT_NE(moving, nullptr);
  // This guards the colour check below: if the header were not pressed at this moment, an
  // unpressed picture would prove nothing.
  ASSERT_TRUE(Info()->HeaderViewInfo()->Items(1)->IsPressed());
  TBitmap* image = moving->DragImage();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->Width(), bounds.Width());
  EXPECT_EQ(image->Height(), bounds.Height());
  // Right of the caption, inside the text area: the header's own colour.
  const int y = (text.Top + text.Bottom) / 2 - bounds.Top;
  // The picture starts at the header's own corner, so its position is subtracted: a text area
  // ending at 150 in a header starting at 60 is read at x = 88.
  EXPECT_EQ(image->Canvas()->Pixels(text.Right - 2 - bounds.Left, y), background);
  site->FinishDragAndDrop(false);
}

TEST_F(TableDragObjects, CancelledMoveAppliesNothing) {
  // The same move, when released, would give City Note Name, so an unchanged layout shows that the
  // cancelling did it.
  Drag(Center(HeaderOf(0)), RightPart(HeaderOf(2)), /*cancel=*/true);
  EXPECT_EQ(ColumnLayout(), "Name City Note |");
  EXPECT_EQ(PosChanged, "");
}

TEST_F(TableDragObjects, ColumnSizingFollowsThePointerWithinLimits) {
  struct Case {
    const char* name;
    int delta;
    bool cancel;
    int width;  // -1: the header's minimum width
    const char* sizeChanged;
  };
  // Starting from 60, a move of 30 gives 90. A move of -200 would give -140 and stops at the
  // minimum instead. A drag that ends on the old width raises no event.
  const Case cases[] = {
      {"wider", 30, false, 90, "City;"},
      {"below the minimum", -200, false, -1, "City;"},
      {"cancelled", 30, true, 60, ""},
      {"no change", 0, false, 60, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TcxGridColumn* city = View->Columns(1);
    city->SetWidth(60);
    // Cleared after the width is set back, so only the drag's own events are counted.
    SizeChanged.clear();
    Relayout();
    // The minimum is asked from the header's layout rather than written down as a number.
    int minWidth = Info()->HeaderViewInfo()->Items(1)->GetMinWidth();
    TPoint edge{HeaderOf(1).Right - 2, Center(HeaderOf(1)).Y};
    // The pointer also goes 40 pixels down, which must not affect the width.
    TDragResult r = Drag(edge, TPoint{edge.X + c.delta, edge.Y + 40}, c.cancel);
    ASSERT_TRUE(r.started);
    EXPECT_EQ(r.cursor, crcxHorzSize);
    EXPECT_EQ(city->Width(), c.width == -1 ? minWidth : c.width);
    EXPECT_EQ(HeaderOf(1).Width(), city->Width());
    EXPECT_EQ(SizeChanged, c.sizeChanged);
    EXPECT_EQ(static_cast<TcxGridTableController*>(View->Controller())->SizingColumn(), nullptr);
  }
}

// What a drag holds may go while the mouse is down: its column, another
// column, or the records. The drag never reaches for what went.
TEST_F(TableDragObjects, ADragSurvivesColumnsAndRecordsGoingUnderIt) {
  struct Case {
    const char* name;
    // Where the press starts the drag, and where the pointer ends after
    // the change.
    std::function<TPoint(TableDragObjects&)> from;
    // Worked out after the change, so it may use only what is left by then; the press point is
    // passed in because its header or row may be gone.
    std::function<TPoint(TableDragObjects&, TPoint from)> to;
    std::function<void(TableDragObjects&)> change;
    // The drag is over as soon as the change happens.
    bool endsAtOnce;
    const char* layout;
    const char* sizeChanged;
    int rowHeight;
  };
  auto cityEdge = [](TableDragObjects& t) { return TPoint{t.HeaderOf(1).Right - 2, Center(t.HeaderOf(1)).Y}; };
  auto rowEdge = [](TableDragObjects& t) {
    TRect item = t.Info()->IndicatorViewInfo()->GetRowItemBounds(t.Row(1)->GridRecord());
    return TPoint{item.Left + 2, item.Bottom - 1};
  };
  auto right30 = [](TableDragObjects&, TPoint from) { return TPoint{from.X + 30, from.Y}; };
  // The layout is renewed at once, so the row under the drag loses its row layout as well as its
  // record.
  auto noRecords = [](TableDragObjects& t) {
    t.View->DataController()->SetRecordCount(0);
    t.Relayout();
  };
  // Only losing the very column being sized ends the drag at once. Losing the records does not
  // disturb a column's sizing, and a row's sizing then finishes without setting a height. With
  // City deleted, the last header is Note, and Name dropped after it gives Note Name.
  const Case cases[] = {
      {"sizing a column that is deleted", cityEdge, right30,
       [](TableDragObjects& t) { delete t.View->Columns(1); }, true, "Name Note |", "", kRowHeight},
      {"sizing a column while the records go", cityEdge, right30, noRecords, false,
       "Name City Note |", "City;", kRowHeight},
      {"sizing a row while the records go", rowEdge,
       [](TableDragObjects&, TPoint from) { return TPoint{from.X, from.Y + 10}; }, noRecords, false,
       "Name City Note |", "", kRowHeight},
      {"moving a column while another is deleted",
       [](TableDragObjects& t) { return Center(t.HeaderOf(0)); },
       [](TableDragObjects& t, TPoint) { return RightPart(t.HeaderOf(t.View->VisibleColumnCount() - 1)); },
       [](TableDragObjects& t) { delete t.View->Columns(1); }, false, "Note Name |", "", kRowHeight},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case spoils the view, so it builds a new one. A fatal failure inside SetUp returns only
    // from SetUp, and this macro makes it stop the test as well.
    ASSERT_NO_FATAL_FAILURE(SetUp());
    View->OptionsView()->SetIndicator(true);
    View->OptionsCustomize()->DataRowSizing = true;
    Relayout();
    TcxGridSite* site = View->GetSite();
    auto* controller = static_cast<TcxGridTableController*>(View->Controller());
    // The string belongs to the test object and outlives the view rebuilt above, so it still holds
    // the events of the case before.
    SizeChanged.clear();
    const TPoint from = c.from(*this);
    ASSERT_TRUE(controller->StartDragAndDrop(from));
    site->BeginDragAndDrop();
    bool accepted = false;
    // A first move to the press point itself gets the drag under way before anything is taken from
    // under it.
    site->DragAndDrop(from, accepted);
    c.change(*this);
    EXPECT_EQ(site->DragAndDropPhase() == dndNone, c.endsAtOnce);
    // A drag that is already over gets no further move or finish.
    if (site->DragAndDropPhase() != dndNone) {
      site->DragAndDrop(c.to(*this, from), accepted);
      // Finished as accepted, not cancelled, so the drag really tries to apply its result to
      // whatever is left.
      site->FinishDragAndDrop(true);
    }
    Relayout();
    EXPECT_EQ(site->DragAndDropPhase(), dndNone);
    EXPECT_EQ(controller->SizingColumn(), nullptr);
    EXPECT_EQ(controller->MovingColumn(), nullptr);
    EXPECT_EQ(ColumnLayout(), c.layout);
    EXPECT_EQ(SizeChanged, c.sizeChanged);
    EXPECT_EQ(View->OptionsView()->DataRowHeight(), c.rowHeight);
    TearDown();
  }
}

TEST_F(TableDragObjects, RowSizingSetsTheDataRowHeight) {
  View->OptionsView()->SetIndicator(true);
  View->OptionsCustomize()->DataRowSizing = true;
  Relayout();
  int before = Row(1)->Bounds.Height();
  TRect item = Info()->IndicatorViewInfo()->GetRowItemBounds(Row(1)->GridRecord());
  TPoint edge{item.Left + 2, item.Bottom - 1};
  // The pointer also goes 30 pixels sideways, which must not matter to a row's height.
  TDragResult r = Drag(edge, TPoint{edge.X + 30, edge.Y + 10});
  ASSERT_TRUE(r.started);
  EXPECT_EQ(r.cursor, crcxVertSize);
  EXPECT_EQ(Row(1)->Bounds.Height(), before + 10);
  EXPECT_EQ(Row(0)->Bounds.Height(), before + 10) << "all data rows share the height";

  // Far up: the row keeps one pixel of content.
  item = Info()->IndicatorViewInfo()->GetRowItemBounds(Row(1)->GridRecord());
  // The edge has to be found anew: rows 0 and 1 both grew by 10, so the bottom of row 1 now lies
  // 20 pixels lower.
  edge = TPoint{item.Left + 2, item.Bottom - 1};
  Drag(edge, TPoint{edge.X, edge.Y - 200});
  EXPECT_EQ(View->OptionsView()->DataRowHeight(), 1);
}

}  // namespace

namespace {

// Hiding a grouped column is what a drop into the group-by box does, as
// the option asks; grouping in code leaves the header alone.
TEST_F(TableDragObjects, GroupingByDropHidesTheHeaderWhenTheOptionAsks) {
  struct Case {
    const char* name;
    bool byDrop;
    bool hidingOnGrouping;
    const char* layout;
    int headers;
  };
  const Case cases[] = {
      {"dropped, hiding on (the default)", true, true, "Name Note | City", 2},
      {"dropped, hiding off", true, false, "Name City Note | City", 3},
      {"grouped in code", false, true, "Name City Note | City", 3},
  };
  // This must come before the loop, which overwrites the option in each case.
  EXPECT_TRUE(View->OptionsCustomize()->ColumnHidingOnGrouping) << "on by default";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    View->OptionsCustomize()->ColumnHidingOnGrouping = c.hidingOnGrouping;
    if (c.byDrop) {
      // The Drag helper is not used because it lays the view out itself, which would hide a view
      // that fails to do so on its own after the drop.
      TcxCustomGridController* controller = View->Controller();
      ASSERT_TRUE(controller->StartDragAndDrop(Center(HeaderOf(1))));
      TcxGridSite* site = View->GetSite();
      site->BeginDragAndDrop();
      bool accepted = false;
      site->DragAndDrop(Center(Info()->GroupByBoxViewInfo()->Bounds), accepted);
      site->FinishDragAndDrop(true);
    } else {
      View->Columns(1)->SetGroupIndex(0);
    }
    // The view lays itself out again on its own.
    PumpMessages();
    EXPECT_EQ(ColumnLayout(), c.layout);
    // The header count is checked apart from the layout text: it comes from the laid-out header
    // strip, which shows whether the screen layout has followed the columns.
    EXPECT_EQ(Info()->HeaderViewInfo()->Count(), c.headers);
    View->Columns(1)->SetGroupIndex(-1);
    // Ungrouping in code is followed by showing City explicitly, so the next case starts with
    // three headers whatever this one hid.
    View->Columns(1)->SetVisible(true);
    Relayout();
  }
}

}  // namespace
