// The table view "Table" and its columns: registration, columns and
// their abilities, option clamps and change effects, the preview column,
// style defaults, events, copying, and the stored layout read back.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "grid/control/gridlevel.h"
#include "grid/controller/tablecontroller.h"
#include "grid/framework/gridchanges.h"
#include "grid/records/gridrecord.h"
#include "grid/table/gridtableview.h"
#include "grid/tableview/tests/tableviewtesting.h"
#include "lookandfeel/classes/cxclasses.h"
#include "lookandfeel/painters/painters.h"
#include "platform/graphics/bitmap.h"

using namespace tarnel::lookandfeel;
using namespace tarnel::grid;

namespace {

// Exercises the table view from its registration to its stored layout, on a grid that logs each
// change it is asked for. SetUp gives every test a view "V" with a text and an integer column and
// three records, and empties the log so that only the test's own changes show. Many tests loop
// over a table of cases; some build on the state the previous case left, others start afresh or
// put it back. Counting subclasses are slipped in through the view's class getters to observe
// destruction and cancelled clicks, and the storing tests at the end write layouts and read them
// back, including values that must be refused.
class GridTableView : public ::testing::Test {
protected:
  // May also be called in the middle of a test: assigning Root frees the former owner, and all the
  // pointers are filled in anew.
  void SetUp() override {
    Root = std::make_unique<TComponent>(nullptr);
    Grid = new TRecordingGridControl(Root.get());
    View = MakeView("V");
    Name = View->Columns(0);
    Age = View->Columns(1);
    TcxCustomDataController* data = View->DataController();
    data->SetRecordCount(3);
    const char* names[] = {"Ann", "Bob", "Cid"};
    for (int r = 0; r < 3; ++r) {
      data->SetValue(r, 0, Variant(std::string(names[r])));
      // The ages are 20, 21 and 22, all different, so grouping by this column gives each record a
      // group of its own.
      data->SetValue(r, 1, Variant(20 + r));
    }
    // Building the view logs changes too. They are dropped here so that a test does not mistake
    // them for its own.
    Grid->Log.clear();
  }
  // Columns are named after the view, so "V" gives "VName" and "VAge". Two views made with the
  // same name on different forms therefore have matching column names, which reading a layout back
  // relies on.
  TcxGridTableView* MakeView(const std::string& name, TcxGridControl* grid = nullptr) {
    auto* view = new TcxGridTableView(static_cast<TcxControl*>(grid ? grid : Grid));
    view->SetName(name);
    for (const char* suffix : {"Name", "Age"}) {
      TcxGridColumn* column = view->CreateColumn();
      column->SetName(name + suffix);
    }
    for (int i = 0; i < view->ColumnCount(); ++i)
      view->Columns(i)->SetPropertiesClass(&TGridTestProperties::StaticClass());
    view->Columns(0)->DataBinding()->SetValueTypeClass(TcxStringValueType::Instance());
    view->Columns(1)->DataBinding()->SetValueTypeClass(TcxIntegerValueType::Instance());
    return view;
  }
  // An empty log reads as "none", so a case table can expect no change with the same comparison as
  // any other. Only the last entry is looked at.
  std::string LastChange() { return Grid->Log.empty() ? std::string("none") : Grid->Log.back(); }

  std::unique_ptr<TComponent> Root;
  TRecordingGridControl* Grid = nullptr;
  TcxGridTableView* View = nullptr;
  TcxGridColumn* Name = nullptr;
  TcxGridColumn* Age = nullptr;
};

// Uses no fixture: the registration must already be in place from the start-up step, without any
// view having been made.
TEST(GridTableViewRegistration, TableIsARegisteredViewKindAndItsPartsStream) {
  TcxRegisteredClasses* views = cxGridRegisteredViews();
  ASSERT_NE(views, nullptr);
  int index = views->GetIndexByClass(&TcxGridTableView::StaticClass());
  // A class that is not registered gives a negative index, which must not be passed on to
  // GetDescription.
  ASSERT_GE(index, 0);
  EXPECT_EQ(views->GetDescription(index), "Table");
  EXPECT_EQ(FindClass("TcxGridColumn"), &TcxGridColumn::StaticClass());
  EXPECT_EQ(FindClass("TcxGridTableViewStyleSheet"), &TcxGridTableViewStyleSheet::StaticClass());
}

TEST_F(GridTableView, ColumnsComeWithTheirOwnOptionsAndStyles) {
  EXPECT_EQ(View->ColumnCount(), 2);
  // The run-time class is checked because the typed accessors cast without a check; a wrong class
  // would otherwise go unnoticed.
  EXPECT_TRUE(Name->Options()->InheritsFrom(&TcxGridColumnOptions::StaticClass()));
  EXPECT_TRUE(Name->Styles()->InheritsFrom(&TcxGridColumnStyles::StaticClass()));
  EXPECT_TRUE(Name->Options()->HorzSizing());
  EXPECT_EQ(Name->HeaderGlyphAlignmentVert(), vaCenter);
  EXPECT_EQ(Name->HeaderGlyphAlignmentHorz(), taLeftJustify);
  EXPECT_EQ(Name->MinWidth(), 20);
  EXPECT_EQ(Name->GroupIndex(), -1);
  EXPECT_TRUE(Name->HeaderGlyph()->Empty());
  EXPECT_TRUE(View->Filtering()->InheritsFrom(&TcxGridTableFiltering::StaticClass()));
  EXPECT_TRUE(View->OptionsView()->InheritsFrom(&TcxGridTableOptionsView::StaticClass()));
  EXPECT_TRUE(View->OptionsCustomize()->ColumnHidingOnGrouping);
  EXPECT_TRUE(View->OptionsBehavior()->ExpandMasterRowOnDblClick);
  // Name and Age are the only columns and both are visible, so the first is at the left and the
  // second is the rightmost.
  EXPECT_TRUE(Name->IsLeft());
  EXPECT_FALSE(Name->IsRight());
  EXPECT_TRUE(Age->IsMostRight());
  EXPECT_TRUE(Age->IsBottom());
}

// The cases share one view and run in order. The first stores a separator width of 2; the second
// asks for 1, which is raised to 2 again, equals the stored value and so asks for no change.
TEST_F(GridTableView, OptionSettersClampAndAskForTheRightChange) {
  TcxGridTableOptionsView* options = View->OptionsView();
  struct Case {
    const char* name;
    std::function<void()> set;
    std::function<int()> get;
    int stored;
    const char* change;
  };
  const Case cases[] = {
      {"separator width 0 becomes 2", [&] { options->SetNewItemRowSeparatorWidth(0); },
       [&] { return options->NewItemRowSeparatorWidth(); }, 2, "SizeChange(V)"},
      {"separator width 1 stays 2: no change", [&] { options->SetNewItemRowSeparatorWidth(1); },
       [&] { return options->NewItemRowSeparatorWidth(); }, 2, "none"},
      {"indicator width -5 becomes 0", [&] { options->SetIndicatorWidth(-5); },
       [&] { return options->IndicatorWidth(); }, 0, "SizeChange(V)"},
      {"header height -1 becomes 0: unchanged", [&] { options->SetHeaderHeight(-1); },
       [&] { return options->HeaderHeight(); }, 0, "none"},
      {"row separator width", [&] { options->SetRowSeparatorWidth(3); },
       [&] { return options->RowSeparatorWidth(); }, 3, "SizeChange(V)"},
      {"grid lines are a size change", [&] { options->SetGridLines(glNone); },
       [&] { return static_cast<int>(options->GridLines()); }, glNone, "SizeChange(V)"},
      {"grid line colour is a layout change", [&] { options->SetGridLineColor(clRed); },
       [&] { return static_cast<int>(options->GridLineColor()); }, clRed, "LayoutChange(V)"},
      {"header auto height is a layout change here", [&] { options->SetHeaderAutoHeight(true); },
       [&] { return static_cast<int>(options->HeaderAutoHeight()); }, 1, "LayoutChange(V)"},
      {"column filtering is a layout change", [&] { View->OptionsCustomize()->SetColumnFiltering(false); },
       [&] { return static_cast<int>(View->OptionsCustomize()->ColumnFiltering()); }, 0, "LayoutChange(V)"},
      {"horizontal sizing of a column", [&] { Name->Options()->SetHorzSizing(false); },
       [&] { return static_cast<int>(Name->Options()->HorzSizing()); }, 0, "LayoutChange(V)"},
      {"preview indent while hidden: nothing to lay out", [&] { View->Preview()->SetLeftIndent(-4); },
       [&] { return View->Preview()->LeftIndent(); }, 0, "none"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared before every case, or a setter that rightly changes nothing would seem to have asked
    // for the previous case's change.
    Grid->Log.clear();
    c.set();
    EXPECT_EQ(c.get(), c.stored);
    EXPECT_EQ(LastChange(), c.change);
  }
}

// Whether the text is stored depends on comparing it with the default, not on its having been
// assigned: setting the default text again makes it unstored.
TEST_F(GridTableView, NewItemRowTextIsStoredOnlyWhenItDiffers) {
  TcxGridTableOptionsView* options = View->OptionsView();
  EXPECT_EQ(options->NewItemRowInfoText(), "Click here to add a new row");
  EXPECT_FALSE(options->IsNewItemRowInfoTextStored());
  options->SetNewItemRowInfoText("Add");
  EXPECT_TRUE(options->IsNewItemRowInfoTextStored());
  options->SetNewItemRowInfoText("Click here to add a new row");
  EXPECT_FALSE(options->IsNewItemRowInfoTextStored());

  // The option has to reach two places, the data controller's flag and the view data's extra
  // record, and both must follow it in either direction.
  options->SetNewItemRow(true);
  EXPECT_TRUE(View->DataController()->NewItemRow());
  EXPECT_NE(View->ViewData()->NewItemRecord(), nullptr);
  options->SetNewItemRow(false);
  EXPECT_EQ(View->ViewData()->NewItemRecord(), nullptr);
}

// The Get... colours are the ones in effect: the painter's until a colour is set, then the set
// one.
TEST_F(GridTableView, DefaultColoursComeFromThePainter) {
  TcxCustomLookAndFeelPainterClass painter = View->GetLookAndFeelPainter();
  TcxGridTableOptionsView* options = View->OptionsView();
  EXPECT_EQ(options->GetGridLineColor(), painter->DefaultGridLineColor());
  EXPECT_EQ(options->GetNewItemRowSeparatorColor(), painter->DefaultHeaderColor());
  EXPECT_EQ(options->GetRowSeparatorColor(), painter->DefaultRowSeparatorColor());
  options->SetGridLineColor(clRed);
  EXPECT_EQ(options->GetGridLineColor(), clRed);

  struct Case {
    const char* name;
    int index;
    TColor color;
    TColor textColor;
  };
  const Case cases[] = {
      {"filter box", TcxGridTableViewStyles::vsFilterBox, painter->DefaultFilterBoxColor(),
       painter->DefaultFilterBoxTextColor()},
      {"footer", TcxGridTableViewStyles::vsFooter, painter->DefaultFooterColor(), painter->DefaultFooterTextColor()},
      {"group-by box", TcxGridTableViewStyles::vsGroupByBox, painter->DefaultGroupByBoxColor(),
       painter->DefaultGroupByBoxTextColor()},
      {"header", TcxGridTableViewStyles::vsHeader, painter->DefaultHeaderColor(), painter->DefaultHeaderTextColor()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TcxStyleDrawParams params;
    // Neither a record nor a column is given, so what comes back is the view-wide default of the
    // part.
    View->Styles()->GetStyleParams(c.index, nullptr, nullptr, params);
    EXPECT_EQ(params.Color, c.color);
    EXPECT_EQ(params.TextColor, c.textColor);
  }
}

// The styles are added one level at a time, view before column, so each step shows that the new
// level overrides the one below it.
TEST_F(GridTableView, HeaderStylesFollowColumnThenViewThenDefault) {
  auto* viewStyle = new TcxStyle(Root.get());
  viewStyle->SetColor(clYellow);
  auto* columnStyle = new TcxStyle(Root.get());
  columnStyle->SetColor(clAqua);
  TcxStyleDrawParams params;
  Name->Styles()->GetHeaderParams(params);
  EXPECT_EQ(params.Color, View->GetLookAndFeelPainter()->DefaultHeaderColor());
  View->Styles()->SetHeader(viewStyle);
  Name->Styles()->GetHeaderParams(params);
  EXPECT_EQ(params.Color, clYellow) << "the view's header style is the column's default";
  Name->Styles()->SetHeader(columnStyle);
  Name->Styles()->GetHeaderParams(params);
  EXPECT_EQ(params.Color, clAqua);
  // Age has no header style of its own, so giving one to Name must not reach it.
  Age->Styles()->GetHeaderParams(params);
  EXPECT_EQ(params.Color, clYellow) << "another column keeps the view's";
}

TEST_F(GridTableView, GroupRowsAndThePreviewColumnTakeTheirOwnContentStyles) {
  TcxCustomLookAndFeelPainterClass painter = View->GetLookAndFeelPainter();
  // Grouping puts a group row at index 0, where a data row was before.
  Age->SetGroupIndex(0);
  TcxCustomGridRecord* group = View->ViewData()->GetRecordByIndex(0);
  ASSERT_NE(dynamic_cast<TcxGridGroupRow*>(group), nullptr);
  // No row has level -1, so the later comparison also proves that the handler was called.
  int askedLevel = -1;
  // The handler notes the level and leaves the style alone, so the colours checked below still
  // come from the painter.
  View->Styles()->OnGetGroupStyle = [&](TcxGridTableView*, TcxCustomGridRecord*, int level, TcxStyle*&) {
    askedLevel = level;
  };
  TcxStyleDrawParams params;
  View->Styles()->GetContentParams(group, nullptr, params);
  EXPECT_EQ(params.Color, painter->DefaultGroupColor());
  EXPECT_EQ(params.TextColor, painter->DefaultGroupTextColor());
  EXPECT_EQ(askedLevel, group->Level()) << "the level comes from the row";

  Age->SetGroupIndex(-1);
  View->Preview()->SetColumn(Name);
  // The record is fetched again after the ungrouping, because index 0 is a data row once more and
  // the earlier pointer referred to a group row.
  TcxCustomGridRecord* row = View->ViewData()->GetRecordByIndex(0);
  ASSERT_NE(row, nullptr);
  View->Styles()->GetContentParams(row, Name, params);
  EXPECT_EQ(params.TextColor, painter->DefaultPreviewTextColor());
  EXPECT_EQ(params.Color, painter->DefaultContentColor()) << "over the row's content background";
  // The same row is asked for its other column, which shows that the preview text colour belongs
  // to the column and not to the whole row.
  View->Styles()->GetContentParams(row, Age, params);
  EXPECT_EQ(params.TextColor, painter->DefaultContentTextColor());
}

TEST_F(GridTableView, PreviewColumnLeavesTheHeaderAndComesBack) {
  // With Age hidden, Name is the only visible column. Making it the preview brings the visible
  // count to 0, and releasing it puts it back at index 0.
  Age->SetVisible(false);
  View->Preview()->SetColumn(Name);
  EXPECT_EQ(View->Preview()->Column(), Name);
  EXPECT_TRUE(Name->Hidden());
  EXPECT_FALSE(Name->IsHiddenStored()) << "hidden as the preview, not by the user";
  EXPECT_FALSE(Name->IsVisibleStored());
  EXPECT_EQ(Name->VisibleIndex(), -1);
  EXPECT_EQ(View->VisibleColumnCount(), 0);
  EXPECT_FALSE(Name->IsFilterable());

  View->Preview()->SetColumn(nullptr);
  EXPECT_FALSE(Name->Hidden());
  EXPECT_EQ(Name->VisibleIndex(), 0) << "back at its former visibility";
  EXPECT_EQ(Age->VisibleIndex(), -1);
  EXPECT_TRUE(Name->IsFilterable());

  // Both views sit in the same grid, so only the check of the column's view can turn this one
  // down.
  TcxGridTableView* other = MakeView("W");
  View->Preview()->SetColumn(other->Columns(0));
  EXPECT_EQ(View->Preview()->Column(), nullptr) << "a column of another view is taken as none";

  View->Preview()->SetColumn(Name);
  View->Preview()->SetVisible(true);
  EXPECT_TRUE(View->Preview()->Active());
  EXPECT_TRUE(View->HasSizeDependentLayout());
  // Deleting the column goes through the view's RemoveItem, which tells the preview. From here on
  // the fixture's Name points at a freed object and must not be used.
  delete Name;
  EXPECT_EQ(View->Preview()->Column(), nullptr) << "a removed column leaves no dangling preview";
  EXPECT_FALSE(View->Preview()->Active());
}

TEST_F(GridTableView, ColumnAbilitiesAskTheViewsCustomizeOptions) {
  struct Case {
    const char* name;
    bool columnFiltering, columnHorzSizing, horzSizing;
    bool filterButton, canHorzSize;
  };
  // Sizing needs the permission of both the view and the column. Each of the two is withdrawn
  // alone once, and either is enough to forbid it.
  const Case cases[] = {
      {"all allowed", true, true, true, true, true},
      {"no column filtering: no filter button", false, true, true, false, true},
      {"the view forbids sizing", true, false, true, true, false},
      {"the column forbids sizing", true, true, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    View->OptionsCustomize()->SetColumnFiltering(c.columnFiltering);
    View->OptionsCustomize()->SetColumnHorzSizing(c.columnHorzSizing);
    Name->Options()->SetHorzSizing(c.horzSizing);
    EXPECT_EQ(Name->CanFilter(true), c.filterButton);
    EXPECT_TRUE(Name->CanFilter(false)) << "the filter builder asks without the view's option";
    EXPECT_EQ(Name->CanHorzSize(), c.canHorzSize);
  }
  // One of the two columns is now hidden, which leaves a filterable count of 1.
  Name->SetHidden(true);
  EXPECT_FALSE(Name->IsFilterable());
  EXPECT_EQ(View->FilterableItemCount(), 1) << "a hidden column leaves the filter builder's list";
}

// A column being sized fixes itself and those to its left, and the columns to its right take up
// the difference. The last column has none to its right, so there only the column itself is fixed
// and the others must give way.
TEST_F(GridTableView, WhileAColumnIsSizedItAndTheColumnsLeftOfItKeepTheirWidths) {
  TcxGridColumn* city = View->CreateColumn();
  city->SetName("VCity");
  TcxGridColumn* columns[] = {Name, Age, city};
  struct Case {
    const char* name;
    int forced; // visible index of the column being sized, -1 for none
    bool fixed[3];
  };
  const Case cases[] = {
      {"nothing sized", -1, {false, false, false}},
      {"the first column", 0, {true, false, false}},
      {"the middle column: it and the one left of it", 1, {true, true, false}},
      {"the last column: only itself", 2, {false, false, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Sets the controller's mark directly, so the rule is tested without a mouse drag.
    View->Controller()->ForcingWidthItem = c.forced >= 0 ? columns[c.forced] : nullptr;
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(columns[i]->Name());
      EXPECT_EQ(columns[i]->IsForcingWidth(), c.fixed[i]);
    }
  }
  // Clearing the mark first makes sure that the last check passes only because sizing is switched
  // off for the column.
  View->Controller()->ForcingWidthItem = nullptr;
  Age->Options()->SetHorzSizing(false);
  EXPECT_TRUE(Age->IsForcingWidth()) << "a column that cannot be sized keeps its width";
}

TEST_F(GridTableView, WhatTheLayoutDependsOn) {
  struct Case {
    const char* name;
    std::function<void()> set;
    bool sizeDependent, canOffset, equalHeights;
  };
  // The lambdas reach View, Age and Grid through the fixture, so after SetUp has replaced those
  // objects they act on the new ones.
  const Case cases[] = {
      {"plain", [] {}, false, true, true},
      {"auto width", [&] { View->OptionsView()->SetColumnAutoWidth(true); }, true, true, true},
      {"vertical grid lines", [&] { View->OptionsView()->SetGridLines(glVertical); }, false, true, false},
      {"grouped", [&] { Age->SetGroupIndex(0); }, false, true, false},
      {"visible preview without a column", [&] { View->Preview()->SetVisible(true); }, false, true, false},
      {"a master view",
       [&] {
         // A view becomes a master view once its level has a level below it; one level alone would
         // not be enough.
         TcxGridLevel* level = Grid->RootLevel()->Add();
         level->SetGridView(View);
         level->Add();
       },
       true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp(); // a fresh grid and view for each case
    c.set();
    EXPECT_EQ(View->HasSizeDependentLayout(), c.sizeDependent);
    EXPECT_EQ(View->CanOffset(1), c.canOffset);
    EXPECT_EQ(View->IsEqualHeightRecords(), c.equalHeights);
  }
  // The grid is the one left by the last case, a master view. CanOffsetHorizontally asks only
  // about the grid's update lock, so that state does not matter.
  Grid->BeginUpdate();
  EXPECT_FALSE(View->CanOffsetHorizontally()) << "inside the grid's update bracket";
  Grid->EndUpdate();
  EXPECT_TRUE(View->CanOffsetHorizontally());
}

TEST_F(GridTableView, HeaderClickFiresTheColumnsEventThenTheViews) {
  std::vector<std::string> fired;
  // Both handlers append to one list, so the comparison checks the order as well as the calls.
  Name->OnHeaderClick = [&](TObject* sender) { fired.push_back("column " + static_cast<TComponent*>(sender)->Name()); };
  View->OnColumnHeaderClick = [&](TcxGridTableView*, TcxGridColumn* column) { fired.push_back("view " + column->Name()); };
  Name->DoHeaderClick();
  EXPECT_EQ(fired, (std::vector<std::string>{"column VName", "view VName"}));
  // Null arguments will do because no handler is set and the operation does not look at them
  // itself.
  EXPECT_FALSE(View->DoCustomDrawColumnHeader(nullptr, nullptr)) << "no event: not drawn";
}

TEST_F(GridTableView, CustomDrawOperationsAnswerWhatTheirEventsSay) {
  // Each event records its sender and answers `answer`.
  TcxGridTableView* sender = nullptr;
  bool answer = false;
  // The handlers have different view info types, so each passes only the sender and the flag on to
  // this shared part.
  auto record = [&](TcxGridTableView* view, bool& done) {
    sender = view;
    done = answer;
  };
  struct Case {
    const char* name;
    std::function<void()> set;
    std::function<bool()> run;
  };
  const Case cases[] = {
      {"column header",
       [&] { View->OnCustomDrawColumnHeader = [&](TcxGridTableView* v, TcxCanvas*, auto*, bool& d) { record(v, d); }; },
       [&] { return View->DoCustomDrawColumnHeader(nullptr, nullptr); }},
      {"footer cell",
       [&] { View->OnCustomDrawFooterCell = [&](TcxGridTableView* v, TcxCanvas*, auto*, bool& d) { record(v, d); }; },
       [&] { return View->DoCustomDrawFooterCell(nullptr, nullptr); }},
      {"group cell",
       [&] { View->OnCustomDrawGroupCell = [&](TcxGridTableView* v, TcxCanvas*, auto*, bool& d) { record(v, d); }; },
       [&] { return View->DoCustomDrawGroupCell(nullptr, nullptr); }},
      {"indicator cell",
       [&] {
         View->OnCustomDrawIndicatorCell = [&](TcxGridTableView* v, TcxCanvas*, auto*, bool& d) { record(v, d); };
       },
       [&] { return View->DoCustomDrawIndicatorCell(nullptr, nullptr); }},
      {"part background",
       [&] {
         View->OnCustomDrawPartBackground = [&](TcxGridTableView* v, TcxCanvas*, auto*, bool& d) { record(v, d); };
       },
       [&] { return View->DoCustomDrawPartBackground(nullptr, nullptr); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Run before the handler is installed, to show that an unset event answers false.
    EXPECT_FALSE(c.run()) << "no event: not drawn";
    c.set();
    // Both answers are tried, so an operation that merely reports that a handler exists would fail
    // on the second.
    for (bool drawn : {true, false}) {
      // Reset on each round, so finding the view here again proves that the handler ran this time.
      sender = nullptr;
      answer = drawn;
      EXPECT_EQ(c.run(), drawn);
      EXPECT_EQ(sender, View);
    }
  }
}

TEST_F(GridTableView, AssigningCopiesOptionsEventsAndThePreviewByPlace) {
  // The source has columns with names of its own, "SName" and "SAge", so the preview column cannot
  // be matched by comparing names with this view's original columns.
  TcxGridTableView* source = MakeView("S");
  source->OptionsCustomize()->ColumnHiding = true;
  source->OptionsView()->SetIndicator(true);
  // The second column is used, not the first, so that a copy which simply picks the first column
  // would be caught.
  source->Preview()->SetColumn(source->Columns(1));
  source->Preview()->SetMaxLineCount(7);
  int clicks = 0;
  source->OnColumnHeaderClick = [&](TcxGridTableView*, TcxGridColumn*) { ++clicks; };
  source->Columns(0)->SetHidden(true);
  source->Columns(0)->SetFooterAlignmentHorz(taRightJustify);
  View->Assign(source);
  EXPECT_TRUE(View->OptionsCustomize()->ColumnHiding);
  EXPECT_TRUE(View->OptionsView()->Indicator());
  // Stops the test if the column count is wrong, as the checks below index both columns.
  ASSERT_EQ(View->ColumnCount(), 2);
  EXPECT_EQ(View->Preview()->Column(), View->Columns(1)) << "this view's column at the same place";
  EXPECT_EQ(View->Preview()->MaxLineCount(), 7);
  EXPECT_TRUE(View->Columns(0)->Hidden());
  EXPECT_EQ(View->Columns(0)->FooterAlignmentHorz(), taRightJustify);
  // The click is made on this view's column, so the count shows that the handler itself was
  // copied. The column is read through View, because the test does not rely on Name still being
  // the same object after Assign.
  View->Columns(0)->DoHeaderClick();
  EXPECT_EQ(clicks, 1);
}

TEST_F(GridTableView, FooterAlignmentFollowsTheEditorUntilAssigned) {
  TcxCustomEditProperties* properties = Age->GetProperties();
  ASSERT_NE(properties, nullptr);
  EXPECT_EQ(Age->FooterAlignmentHorz(), properties->Alignment()->Horz());
  EXPECT_FALSE(Age->IsFooterAlignmentHorzStored());
  // Picks an alignment that differs from the editor's, whatever that is; with an equal one the
  // checks could not tell an assigned value from an inherited one.
  TAlignment other = properties->Alignment()->Horz() == taCenter ? taLeftJustify : taCenter;
  Age->SetFooterAlignmentHorz(other);
  EXPECT_EQ(Age->FooterAlignmentHorz(), other);
  EXPECT_TRUE(Age->IsFooterAlignmentHorzStored());
}

TEST_F(GridTableView, HeaderGlyphIsCopiedAndItsChangesRelayOut) {
  TBitmap glyph;
  glyph.SetSize(8, 8);
  Name->SetHeaderGlyph(&glyph);
  // The column must own its picture, since the local bitmap goes away at the end of the test.
  EXPECT_NE(Name->HeaderGlyph(), &glyph);
  EXPECT_EQ(Name->HeaderGlyph()->Width(), 8);
  Grid->Log.clear();
  // Changes the column's own bitmap in place, without SetHeaderGlyph. The layout request can then
  // come only from the column listening to its bitmap.
  Name->HeaderGlyph()->SetSize(4, 4);
  EXPECT_EQ(LastChange(), "LayoutChange(V)");
}

// Option groups that count how many of them were freed.
int gFreedOptionGroups = 0;
// Takes the place of a group that the base view creates and frees, while the counted preview below
// covers the one that TcxGridTableView holds itself. Both add to the same counter.
class TCountedOptionsData : public TcxGridTableOptionsData {
  DECLARE_CLASS(TCountedOptionsData, TcxGridTableOptionsData)
public:
  using TcxGridTableOptionsData::TcxGridTableOptionsData;
  ~TCountedOptionsData() override { ++gFreedOptionGroups; }
};
class TCountedPreview : public TcxGridPreview {
  DECLARE_CLASS(TCountedPreview, TcxGridPreview)
public:
  using TcxGridPreview::TcxGridPreview;
  ~TCountedPreview() override { ++gFreedOptionGroups; }
};
// Replaces the two groups through the class getters alone, so creation and destruction run through
// the view's ordinary code.
class TCountingTableView : public TcxGridTableView {
  DECLARE_CLASS(TCountingTableView, TcxGridTableView)
public:
  using TcxGridTableView::TcxGridTableView;
  TClass GetOptionsDataClass() override { return &TCountedOptionsData::StaticClass(); }
  TClass GetPreviewClass() override { return &TCountedPreview::StaticClass(); }
};
// The views create their parts from class references, so the test classes need run-time class
// information like any other.
IMPLEMENT_CLASS(TCountedOptionsData)
IMPLEMENT_CLASS(TCountedPreview)
IMPLEMENT_CLASS(TCountingTableView)

TEST_F(GridTableView, DestroyingTheViewFreesTheOptionGroupsOfEveryLevel) {
  auto* view = new TCountingTableView(static_cast<TcxControl*>(Grid));
  view->CreateColumn();
  // Besides checking the class, asking for the groups makes them exist; otherwise there might be
  // nothing to free.
  ASSERT_TRUE(view->OptionsData()->InheritsFrom(&TCountedOptionsData::StaticClass()));
  ASSERT_TRUE(view->Preview()->InheritsFrom(&TCountedPreview::StaticClass()));
  // Reset right before the deletion, so only what the destructor frees is counted. A total below 2
  // means a group was left behind, and one above 2 that a group was freed twice.
  gFreedOptionGroups = 0;
  delete view;
  EXPECT_EQ(gFreedOptionGroups, 2) << "the data options and the preview";
}

// A controller that counts how often a pending click selection is dropped.
class TCancelCountingController : public TcxCustomGridTableController {
  // Descends from the general table controller and not from TcxGridTableController.
  // TableController() is therefore null for its view, and dropping a click must work without it.
  DECLARE_CLASS(TCancelCountingController, TcxCustomGridTableController)
public:
  using TcxCustomGridTableController::TcxCustomGridTableController;
  // Counts first and then passes the call on, so the controller behaves as usual while it is
  // observed.
  void CancelClickSelection() override {
    ++Cancels;
    TcxCustomGridTableController::CancelClickSelection();
  }
  int Cancels = 0;
};
// Differs from an ordinary table view only in its controller class.
class TCancelCountingTableView : public TcxGridTableView {
  DECLARE_CLASS(TCancelCountingTableView, TcxGridTableView)
public:
  using TcxGridTableView::TcxGridTableView;
  TClass GetControllerClass() override { return &TCancelCountingController::StaticClass(); }
};
IMPLEMENT_CLASS(TCancelCountingController)
IMPLEMENT_CLASS(TCancelCountingTableView)

TEST_F(GridTableView, ColumnChangesDropAPendingClickSelection) {
  struct Case {
    const char* name;
    std::function<void(TcxGridTableView*)> change;
  };
  // The changes reach the controller by different ways, some from a column, some from the preview
  // and one from the view itself. Each must drop the click, since it may have been made over a
  // layout that no longer holds.
  const Case cases[] = {
      {"a caption change", [](TcxGridTableView* v) { v->Columns(0)->SetCaption("Full name"); }},
      {"hiding a column", [](TcxGridTableView* v) { v->Columns(1)->SetVisible(false); }},
      {"setting Hidden", [](TcxGridTableView* v) { v->Columns(0)->SetHidden(true); }},
      {"making a column the preview column", [](TcxGridTableView* v) { v->Preview()->SetColumn(v->Columns(1)); }},
      {"removing a column", [](TcxGridTableView* v) { delete v->Columns(1); }},
      {"broadcasting to the clones", [](TcxGridTableView* v) { v->BroadcastToClones(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* view = new TCancelCountingTableView(static_cast<TcxControl*>(Grid));
    // The columns exist before the controller is asked for, since the changes below need both of
    // them.
    for (int i = 0; i < 2; ++i) view->CreateColumn();
    // Asking for the controller also matters for the view: CancelClickSelection does nothing until
    // the handlers exist.
    auto* controller = static_cast<TCancelCountingController*>(view->Controller());
    ASSERT_TRUE(controller->InheritsFrom(&TCancelCountingController::StaticClass()));
    // Setting the view up may already have cancelled something, so counting starts just before the
    // change.
    controller->Cancels = 0;
    c.change(view);
    // More than one is allowed, because a single change can cancel along several paths; removing a
    // column, for one, cancels once in RemoveItem alone.
    EXPECT_GT(controller->Cancels, 0);
    delete view;
  }
}

// --- Stored layouts ----------------------------------------------------------------------------------

class GridTableViewStoring : public GridTableView {};

TEST_F(GridTableViewStoring, ColumnsViewOptionsAndSummaryLinksReadBackEqual) {
  // Values other than the defaults are used throughout, so a property that is not read back shows
  // up as a difference.
  Name->SetWidth(140);
  Age->SetGroupIndex(0);
  View->OptionsView()->SetGroupByBox(false);
  View->OptionsView()->SetNewItemRow(true);
  TcxDataSummary& summary = View->DataController()->Summary();
  // The checked cast proves that the summary creates its items from the class the view names.
  auto* footer = dynamic_cast<TcxGridTableSummaryItem*>(summary.FooterSummaryItems()->Add());
  ASSERT_NE(footer, nullptr) << "the view's summary item class";
  footer->SetColumn(Age);
  auto* link = dynamic_cast<TcxGridTableSummaryGroupItemLink*>(summary.SummaryGroups()->Add()->Links()->Add());
  ASSERT_NE(link, nullptr);
  // The link gets the other column than the footer item, so mixing up the two would show.
  link->SetColumn(Name);

  // Run once with typed values and once with texts, as a store may keep a Boolean only as "True"
  // or "False".
  for (bool asText : {false, true}) {
    SCOPED_TRACE(asText ? "kept as texts" : "typed");
    TTestLayoutStore store(asText);
    TStoredSection stored = store.Store(View, {gsoUseSummary});
    // A second form with the same names, as a layout is read back into.
    TComponent otherForm(nullptr);
    // The second form owns this grid, so both go away at the end of each round.
    auto* otherGrid = new TcxGridControl(&otherForm);
    // Made with the same name, so that the stored column name "VAge" finds a column in the copy.
    TcxGridTableView* copy = MakeView("V", otherGrid);
    store.Restore(copy, stored, {gsoUseSummary});
    EXPECT_EQ(copy->Columns(0)->Width(), 140);
    EXPECT_EQ(copy->Columns(1)->GroupIndex(), 0);
    EXPECT_FALSE(copy->OptionsView()->GroupByBox());
    EXPECT_TRUE(copy->OptionsView()->NewItemRow());
    TcxDataSummary& restored = copy->DataController()->Summary();
    ASSERT_EQ(restored.FooterSummaryItems()->Count(), 1);
    auto* item = dynamic_cast<TcxGridTableSummaryItem*>(restored.FooterSummaryItems()->GetItem(0));
    ASSERT_NE(item, nullptr);
    // The link must point at the copy's column and not at the original's, which shows that it was
    // resolved by name within the view being restored.
    EXPECT_EQ(item->Column(), copy->Columns(1));
    ASSERT_EQ(restored.SummaryGroups()->Count(), 1);
    ASSERT_EQ(restored.SummaryGroups()->GetItem(0)->Links()->Count(), 1);
    auto* restoredLink = dynamic_cast<TcxGridTableSummaryGroupItemLink*>(
        restored.SummaryGroups()->GetItem(0)->Links()->GetItem(0));
    ASSERT_NE(restoredLink, nullptr);
    EXPECT_EQ(restoredLink->Column(), copy->Columns(0));
    // Storing the restored view again must give as many child sections as before, so nothing was
    // lost or doubled on the way.
    EXPECT_EQ(store.Store(copy, {gsoUseSummary}).Children.size(), stored.Children.size());
  }
}

// A column's stored value that cannot be read raises an error naming the
// property, the column and the value, and leaves the column as it was.
TEST_F(GridTableViewStoring, ColumnValuesThatAreNoNumbersOrBooleansRaiseClearErrors) {
  struct Case {
    const char* name;
    const char* property;
    Variant value;
    const char* shown;
  };
  // The sort index 5000000000 is a proper number, but it lies beyond 2147483647, the largest
  // 32-bit int, and must be refused instead of cut down.
  const Case cases[] = {
      {"a width that is no number", "Width", Variant(std::string("wide")), "'wide'"},
      {"an index that is no number", "Index", Variant(std::string("first")), "'first'"},
      {"a visibility that is no Boolean", "Visible", Variant(std::string("maybe")), "'maybe'"},
      {"a sort order that is no number", "SortOrder", Variant(std::string("up")), "'up'"},
      {"a sort index beyond the integers", "SortIndex", Variant(int64_t{5000000000}), "5000000000"},
      {"an empty group index", "GroupIndex", Variant(std::string("")), "''"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Read through the same stored property and kept as text, so one comparison serves numbers and
    // Booleans alike.
    std::string before = VarToStr(Name->GetStoredPropertyValue(c.property));
    try {
      Name->SetStoredPropertyValue(c.property, c.value);
      // Reached only when the setter returns normally, so a missing error fails the test.
      ADD_FAILURE() << "no error";
    } catch (const EPropertyConvertError& e) {
      std::string message = e.Message();
      EXPECT_NE(message.find(c.property), std::string::npos) << message;
      EXPECT_NE(message.find(Name->Name()), std::string::npos) << message;
      EXPECT_NE(message.find(c.shown), std::string::npos) << message;
    }
    // Checked after the error has been caught, to make sure that nothing was changed before the
    // value was refused.
    EXPECT_EQ(VarToStr(Name->GetStoredPropertyValue(c.property)), before);
  }
}

// A stored width outside what a column can have is a corrupt layout: it
// raises, naming the column and the value, and the width stays. Zero
// loads as the column's minimum, as it always did.
TEST_F(GridTableViewStoring, StoredWidthsBeyondTheColumnsRangeRaise) {
  Name->SetWidth(140);
  const int minimum = Name->MinWidth();
  struct Case {
    const char* name;
    Variant value;
    int loaded;  // -1: raises
    const char* shown;
  };
  // The stored path is stricter than SetWidth, which silently brings a width into range: 100001,
  // one past the maximum, raises here. Zero is the exception and loads as the minimum.
  const Case cases[] = {
      {"negative", Variant(-5), -1, "-5"},
      {"zero", Variant(0), minimum, ""},
      {"an ordinary width", Variant(std::string("90")), 90, ""},
      {"the maximum", Variant(cxGridItemMaxWidth), cxGridItemMaxWidth, ""},
      {"past the maximum", Variant(cxGridItemMaxWidth + 1), -1, "100001"},
      {"the largest integer", Variant(INT_MAX), -1, "2147483647"},
      {"the largest integer as text", Variant(std::string("2147483647")), -1, "2147483647"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An accepted case leaves its own width behind, so 140 is set again; the last check of a
    // refused case compares with it.
    Name->SetWidth(140);
    if (c.loaded >= 0) {
      Name->SetStoredPropertyValue("Width", c.value);
      EXPECT_EQ(Name->Width(), c.loaded);
      // Accepted values are finished here; the rest of the loop expects an error.
      continue;
    }
    try {
      Name->SetStoredPropertyValue("Width", c.value);
      ADD_FAILURE() << "no error";
    } catch (const EPropertyConvertError& e) {
      std::string message = e.Message();
      EXPECT_NE(message.find("Width"), std::string::npos) << message;
      EXPECT_NE(message.find(Name->Name()), std::string::npos) << message;
      EXPECT_NE(message.find(c.shown), std::string::npos) << message;
    }
    EXPECT_EQ(Name->Width(), 140);
  }
}

TEST_F(GridTableViewStoring, BadStoredValuesRaiseAndUnknownColumnsLeaveTheLinkEmpty) {
  struct Case {
    const char* name;
    const char* property;
    Variant value;
  };
  const Case cases[] = {
      {"not a Boolean", "GroupByBox", Variant(std::string("maybe"))},
      {"not a Boolean either", "NewItemRow", Variant(std::string(""))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The empty text counts as bad input too and is not taken as false.
    EXPECT_THROW(View->SetStoredPropertyValue(c.property, c.value), EPropertyConvertError);
    // Both options are checked after each case: they must still have the defaults, true and false,
    // whichever one was addressed.
    EXPECT_TRUE(View->OptionsView()->GroupByBox());
    EXPECT_FALSE(View->OptionsView()->NewItemRow());
  }
  // The lowest group index is -1, which stands for a column that is not grouped, so -2 is the
  // first value to be refused.
  EXPECT_THROW(Name->SetStoredPropertyValue("GroupIndex", Variant(-2)), EPropertyConvertError);
  EXPECT_EQ(Name->GroupIndex(), -1);

  auto* item = static_cast<TcxGridTableSummaryItem*>(View->DataController()->Summary().FooterSummaryItems()->Add());
  // A real column is linked first, so the empty link afterwards proves that the unknown name
  // cleared it.
  item->SetColumn(Age);
  item->SetPropertyValue("Column", Variant(std::string("NoSuchColumn")));
  EXPECT_EQ(item->Column(), nullptr);
  Variant value;
  item->GetPropertyValue("Column", value);
  EXPECT_EQ(VarToStr(value), "");
  std::vector<std::string> names;
  // The footer item answers false here although it does add a name, so the result must not be read
  // as telling whether the list is empty.
  EXPECT_FALSE(item->GetProperties(names));
  EXPECT_EQ(names, std::vector<std::string>{"Column"});

  auto* link = static_cast<TcxGridTableSummaryGroupItemLink*>(
      View->DataController()->Summary().SummaryGroups()->Add()->Links()->Add());
  // The group link goes through the same steps, since its class has property methods of its own
  // that could drift apart from the item's.
  link->SetColumn(Name);
  link->SetPropertyValue("Column", Variant(std::string("NoSuchColumn")));
  EXPECT_EQ(link->Column(), nullptr) << "a group link forgets its column the same way";
  link->GetPropertyValue("Column", value);
  EXPECT_EQ(VarToStr(value), "");
}

} // namespace
