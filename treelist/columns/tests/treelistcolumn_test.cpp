// Columns: defaults, explicit values over class defaults, header rows,
// positions in the column list and in bands, node texts that follow the
// columns, sorting, fonts and colours that follow the control, assignment.
#include "treelist/columns/treelistcolumn.h"

#include <gtest/gtest.h>

#include "platform/graphics/font.h"
#include "platform/rtl/typinfo.h"
#include "treelist/tests/columntreelist.h"

using namespace tarnel::treelist;

namespace {

// Without an owner or a control there is nothing to inherit from, so the getters must answer from
// the constructed fields and the class defaults alone.
TEST(TreeListColumn, ConstructedValuesAreThePublishedDefaults) {
  TdxTreeListColumn column(nullptr);
  int checked = 0;
  for (const TPropInfo* info : TdxTreeListColumn::StaticClass().Properties()) {
    if (!info->Default) continue;
    SCOPED_TRACE(info->Name);
    EXPECT_EQ(info->GetOrd(&column), *info->Default);
    // A property may report itself as stored as long as its value is the default; only the two
    // together, stored and different, would write something for a new column.
    EXPECT_FALSE(info->IsStored(&column) && !info->IsDefaultValue(&column)) << "nothing to store when new";
    ++checked;
  }
  // The column class gives 17 properties a default. The floor of 15 leaves room for small changes
  // to the table and still fails if the loop finds next to nothing to check.
  EXPECT_GE(checked, 15);
  EXPECT_EQ(column.Width(), 100);
  EXPECT_EQ(column.Alignment(), taLeftJustify);
  EXPECT_EQ(column.Color(), clWindow) << "without a control";
  EXPECT_EQ(column.AssignedValues(), 0);
  EXPECT_EQ(column.LoadedSortOrder(), -1);
  EXPECT_EQ(column.Index(), -1);
  EXPECT_EQ(column.ColIndex(), -1);
  EXPECT_TRUE(column.TabStop && column.Visible() && column.Sizing());
}

TEST(TreeListColumn, ExplicitValuesAndTheirStoredRules) {
  const TPropInfo* width = TdxTreeListColumn::StaticClass().FindProperty("Width");
  const TPropInfo* caption = TdxTreeListColumn::StaticClass().FindProperty("Caption");
  ASSERT_TRUE(width && caption);
  struct TCase {
    const char* name;
    void (*change)(TdxTreeListColumn&);
    int expectedWidth;
    bool widthStored;
    bool captionStored;
  };
  const TCase cases[] = {
      {"a never-assigned width set to the class default stays unassigned",
       [](TdxTreeListColumn& c) { c.SetWidth(100); }, 100, false, false},
      {"a width below the minimum stores the minimum",
       [](TdxTreeListColumn& c) {
         // Raising the minimum to 40 leaves the width of 100 unassigned, as it is still the class
         // default. The width of 10 is then lifted to 40, which differs from the default and so
         // becomes assigned and stored.
         c.SetMinWidth(40);
         c.SetWidth(10);
       },
       40, true, false},
      {"a raised minimum raises an assigned width",
       [](TdxTreeListColumn& c) {
         // The order is the point of this case: the width is assigned first, and SetMinWidth has
         // to pass the existing 50 through SetWidth again to reach 70.
         c.SetWidth(50);
         c.SetMinWidth(70);
       },
       70, true, false},
      {"a negative minimum counts as 0",
       [](TdxTreeListColumn& c) {
         // With the initial minimum of 20 a width of 0 would be stored as 20, so the 0 expected
         // below shows that the minimum really became 0 and not -5.
         c.SetMinWidth(-5);
         c.SetWidth(0);
       },
       0, true, false},
      {"a caption equal to the class default is assigned but not stored",
       [](TdxTreeListColumn& c) { c.SetCaption(""); }, 100, false, false},
      {"a caption is stored", [](TdxTreeListColumn& c) { c.SetCaption("Name"); }, 100, false, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new column for each case, because an assigned bit stays set and would carry over into the
    // next case.
    TdxTreeListColumn column(nullptr);
    c.change(column);
    EXPECT_EQ(column.Width(), c.expectedWidth);
    EXPECT_EQ(width->IsStored(&column), c.widthStored);
    EXPECT_EQ(caption->IsStored(&column), c.captionStored);
  }
}

TEST(TreeListColumn, RowIndexFollowsTheHeaderRowsAndComesBack) {
  // The fixture takes the number of bands and then one pair for each column, its band and its
  // header row.
  TColumnTreeListFixture f(1, {{0, 0}, {0, 1}, {0, 2}, {0, 3}});
  EXPECT_EQ(f.Tree->HeaderPanelRowCount(), 4);
  f.Tree->SetHeaderPanelRowCount(2);
  EXPECT_EQ(f.Column(3)->RowIndex(), 1) << "limited to the rows there are";
  EXPECT_EQ(f.Column(3)->StoredRowIndex(), 3) << "the row set is kept";
  f.Tree->SetHeaderPanelRowCount(4);
  EXPECT_EQ(f.Column(3)->RowIndex(), 3);
  // The 9 is cut to 3, which is the row the column already has, so the setter returns without
  // storing anything.
  f.Column(3)->SetRowIndex(9);
  EXPECT_EQ(f.Column(3)->RowIndex(), 3) << "clamped to the last row";
  f.Column(3)->SetRowIndex(-2);
  EXPECT_EQ(f.Column(3)->RowIndex(), 0);
}

TEST(TreeListColumn, ColumnPositionsInTheirRow) {
  // Columns 0, 2 and 3 share band 0 and row 0 and take positions 0, 1 and 2 there. Column 1 is in
  // another band and column 4 in another row, so each starts again at 0 and neither is counted
  // among the others.
  TColumnTreeListFixture f(2, {{0, 0}, {1, 0}, {0, 0}, {0, 0}, {0, 1}});
  struct TCase {
    int column;
    int colIndex;
  };
  for (TCase c : {TCase{0, 0}, TCase{1, 0}, TCase{2, 1}, TCase{3, 2}, TCase{4, 0}}) {
    SCOPED_TRACE(c.column);
    EXPECT_EQ(f.Column(c.column)->ColIndex(), c.colIndex);
  }
  // Moving inside the row moves the column in the list: before the
  // column at the target position, or after the last one of the row.
  TdxTreeListColumn* c0 = f.Column(0);
  struct TMove {
    int colIndex;
    std::vector<std::string> captions;
    int found;
  };
  // The moves build on each other. After the first, C0 stands at the end of the list; position 0
  // then means the place of C2, list index 1, so C0 lands behind C1, which belongs to the other
  // band. The 99 is cut to the last position and repeats the first result.
  for (TMove m : {TMove{2, {"C1", "C2", "C3", "C4", "C0"}, 2}, TMove{0, {"C1", "C0", "C2", "C3", "C4"}, 0},
                  TMove{99, {"C1", "C2", "C3", "C4", "C0"}, 2}}) {
    SCOPED_TRACE(m.colIndex);
    c0->SetColIndex(m.colIndex);
    EXPECT_EQ(f.Captions(), m.captions);
    EXPECT_EQ(c0->ColIndex(), m.found);
  }
  // The last move left C0 at list index 4. A column outside the bands has no row to be ranked in,
  // so the request is dropped and the index must still be 4.
  c0->SetBandIndex(-1);
  c0->SetColIndex(0);
  EXPECT_EQ(c0->Index(), 4) << "a column in no band stays";
}

TEST(TreeListColumn, NodeTextsFollowTheirColumns) {
  TColumnTreeListFixture f(1, {{0, 0}, {0, 0}, {0, 0}});
  TdxTreeListNode* root = f.AddNode({"a", "b", "c"});
  TdxTreeListNode* child = f.AddNode({"x"}, root);
  // Column 0 goes to the end, so text 0 of each node must go to place 2 as well. The child has one
  // text only and needs empty texts in front before "x" can stand at place 2.
  f.Column(0)->SetIndex(2);
  EXPECT_EQ(NodeTexts(root), (std::vector<std::string>{"b", "c", "a"}));
  EXPECT_EQ(NodeTexts(child), (std::vector<std::string>{"", "", "x"})) << "short lists are padded";
  EXPECT_EQ(f.Captions(), (std::vector<std::string>{"C1", "C2", "C0"}));
  // The list is C1, C2, C0 by now, so this deletes C2 and with it text 1 of each node, the "c" of
  // the root. Deleting the object directly checks that the destructor does this work itself.
  delete f.Column(1);
  EXPECT_EQ(NodeTexts(root), (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(NodeTexts(child), (std::vector<std::string>{"", "x"}));
  EXPECT_EQ(f.Captions(), (std::vector<std::string>{"C1", "C0"}));
  std::string text;
  f.Column(1)->GetDisplayText(root, text);
  EXPECT_EQ(text, "a") << "the column still reads its own text";
}

TEST(TreeListColumn, BandsCarryTheirColumns) {
  struct TCase {
    const char* name;
    void (*change)(TdxTreeListBands&);
    std::vector<int> bandIndexes;
  };
  // Each list gives the new band index of columns 0, 1 and 2, which start in bands 0, 1 and 2.
  // Moving band 0 to place 2 makes the order 1, 2, 0, so column 0 follows to 2 and the others move
  // down one. A column that loses its band gets -1.
  const TCase cases[] = {
      {"band 0 moved to 2", [](TdxTreeListBands& b) { b.Items(0)->SetIndex(2); }, {2, 0, 1}},
      {"band 2 moved to 0", [](TdxTreeListBands& b) { b.Items(2)->SetIndex(0); }, {1, 2, 0}},
      {"band 1 deleted", [](TdxTreeListBands& b) { b.Delete(1); }, {0, -1, 1}},
      {"band 1 freed directly", [](TdxTreeListBands& b) { delete b.Items(1); }, {0, -1, 1}},
      {"band 2 fixed left", [](TdxTreeListBands& b) { b.Items(2)->SetFixed(bfLeft); }, {1, 2, 0}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TColumnTreeListFixture f(3, {{0, 0}, {1, 0}, {2, 0}});
    c.change(*f.Tree->Bands());
    std::vector<int> found;
    for (int i = 0; i < f.Tree->ColumnCount(); ++i) found.push_back(f.Column(i)->BandIndex());
    EXPECT_EQ(found, c.bandIndexes);
  }
}

TEST(TreeListColumn, SortingKeepsTheControlsList) {
  TColumnTreeListFixture f(1, {{0, 0}, {0, 0}, {0, 0}});
  f.Column(2)->SetSorted(csUp);
  f.Column(0)->SetSorted(csDown);
  // The list follows the order in which the columns were sorted, not their order in the control:
  // column 2 came first and is the main key, and column 0 is key 1 with the descending order asked
  // for below.
  EXPECT_EQ(f.Tree->SortedColumns(), (std::vector<TdxTreeListColumn*>{f.Column(2), f.Column(0)}));
  EXPECT_EQ(f.Tree->GetSortKeyColumn(0), 2);
  EXPECT_TRUE(f.Tree->IsSortKeyDescending(1));
  f.Column(2)->SetSorted(csNone);
  EXPECT_EQ(f.Tree->SortedColumns(), (std::vector<TdxTreeListColumn*>{f.Column(0)}));
  struct TCase {
    const char* name;
    TdxTreeListColumnSort before;
    bool ctrl;
    TdxTreeListColumnSort after;
  };
  const TCase cases[] = {
      {"unsorted becomes ascending", csNone, false, csUp},
      {"ascending becomes descending", csUp, false, csDown},
      {"descending becomes ascending", csDown, false, csUp},
      {"Ctrl clears the sort", csUp, true, csNone},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    f.Column(1)->SetSorted(c.before);
    f.Tree->ToggleColumnSort(f.Column(1), c.ctrl);
    EXPECT_EQ(f.Column(1)->Sorted(), c.after);
  }
  // The table ends with the column unsorted. Starting from csUp makes a toggle that ignored the
  // refusal visible, as it would give csDown.
  f.Column(1)->SetSorted(csUp);
  f.Tree->OnCanSortColumn = [](TObject*, TdxTreeListColumn*, bool& allow) { allow = false; };
  f.Tree->ToggleColumnSort(f.Column(1), false);
  EXPECT_EQ(f.Column(1)->Sorted(), csUp) << "a refused sort does not change";
}

TEST(TreeListColumn, FontAndColourFollowTheControlUntilAssigned) {
  TColumnTreeListFixture f(1, {{0, 0}, {0, 0}});
  f.Tree->SetColor(clYellow);
  f.Tree->Font()->SetSize(14);
  EXPECT_EQ(f.Column(0)->Color(), clYellow);
  // The column has no font of its own yet, so this read copies the control's font with the size
  // just set.
  EXPECT_EQ(f.Column(0)->Font()->Size(), 14);
  f.Column(0)->SetColor(clRed);
  // The size is changed on the font object itself and not through SetFont, so the column can learn
  // of it only from the font's change event.
  f.Column(0)->Font()->SetSize(20);
  EXPECT_NE(f.Column(0)->AssignedValues() & TdxTreeListColumn::kFontBit, 0) << "changing the font assigns it";
  f.Tree->SetColor(clAqua);
  f.Tree->Font()->SetSize(9);
  EXPECT_EQ(f.Column(0)->Color(), clRed);
  EXPECT_EQ(f.Column(0)->Font()->Size(), 20);
  EXPECT_EQ(f.Column(1)->Color(), clAqua);
  EXPECT_EQ(f.Column(1)->Font()->Size(), 9);
  EXPECT_TRUE(f.Tree->ColumnHasFont(0));
  EXPECT_FALSE(f.Tree->ColumnHasFont(1));
  // With the assigned bits gone, the column must take the control's current values, clAqua and 9,
  // and not those from before it got its own.
  f.Column(0)->RestoreDefaults();
  EXPECT_EQ(f.Column(0)->Color(), clAqua);
  EXPECT_EQ(f.Column(0)->Font()->Size(), 9);
}

TEST(TreeListColumn, AssignCopiesTheAssignedSettings) {
  TColumnTreeListFixture f(2, {{0, 0}, {0, 0}});
  TdxTreeListColumn* source = f.Column(0);
  TdxTreeListColumn* target = f.Column(1);
  source->SetCaption("Src");
  source->SetWidth(150);
  source->SetMinWidth(30);
  source->SetAlignment(taRightJustify);
  source->SetCharCase(ecUpperCase);
  source->SetMaxLength(5);
  source->DisableDragging = true;
  source->DisableEditor = true;
  source->SetSizing(false);
  source->SetBandIndex(1);
  // The target gets a case that differs both from the source's and from the default, so that
  // copying it and resetting it would each be noticed.
  target->SetCharCase(ecLowerCase);
  target->Assign(source);
  EXPECT_EQ(target->Caption(), "Src");
  EXPECT_EQ(target->Width(), 150);
  EXPECT_EQ(target->MinWidth(), 30);
  EXPECT_EQ(target->Alignment(), taRightJustify);
  EXPECT_TRUE(target->DisableEditor);
  EXPECT_FALSE(target->Sizing());
  EXPECT_EQ(target->BandIndex(), 1);
  EXPECT_EQ(target->CharCase(), ecLowerCase) << "not copied";
  EXPECT_EQ(target->MaxLength(), 0) << "not copied";
  EXPECT_FALSE(target->DisableDragging) << "not copied";
  EXPECT_EQ(target->AssignedValues() & TdxTreeListColumn::kColorBit, 0) << "unassigned stays unassigned";
}

} // namespace
