// The column tree list: constructed state, column naming and management,
// header row normalisation, the default layout, its answers to the base's
// model queries, customizing commands and best fit.
#include "treelist/control/treelistcontrol.h"

#include <gtest/gtest.h>

#include "platform/classes/filer.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/rtl/typinfo.h"
#include "treelist/tests/columntreelist.h"

using namespace tarnel::treelist;

namespace {

// The published defaults matter for streaming, which leaves out properties that equal their
// default. If a constructed value differed from it, a saved default would come back as something
// else.
TEST(TreeListControl, ConstructedState) {
  TColumnTreeListFixture f;
  TCustomdxTreeListControl* t = f.Tree;
  EXPECT_EQ(t->Bands()->Count(), 1);
  EXPECT_EQ(t->ColumnCount(), 0);
  EXPECT_TRUE(t->DefaultLayout());
  for (const char* name :
       {"BandMaxRowCount", "BandRowCount", "HeaderMinRowCount", "HeaderPanelMaxRowCount", "HeaderPanelRowCount"}) {
    SCOPED_TRACE(name);
    const TPropInfo* info = TCustomdxTreeListControl::StaticClass().FindProperty(name);
    // Guards the two dereferences below: the property must be found and must declare a default.
    ASSERT_TRUE(info && info->Default);
    EXPECT_EQ(info->GetOrd(t), *info->Default) << "constructed values are the published defaults";
  }
  t->Bands()->Add();
  EXPECT_FALSE(t->DefaultLayout()) << "a second band";
}

// A new name must be free among everything the form owns, not just among the columns. The fixture
// holds TreeColumn1 and TreeColumn2, and a plain component takes TreeColumn3, so the next column
// becomes TreeColumn4.
TEST(TreeListControl, NewColumnsTakeTheFirstFreeName) {
  TColumnTreeListFixture f(1, {{0, 0}, {0, 0}});
  TComponent taken(f.Form.get());
  taken.SetName("TreeColumn3");
  TdxTreeListColumn* c = f.Tree->CreateColumn(&TdxTreeListColumn::StaticClass(), f.Form.get());
  EXPECT_EQ(c->Name(), "TreeColumn4");
  EXPECT_EQ(c->OwnerControl(), f.Tree);
  EXPECT_EQ(c->Index(), 2);
  TdxTreeListColumn* mask = f.Tree->CreateColumn(&TdxTreeListMaskColumn::StaticClass(), f.Form.get());
  EXPECT_EQ(mask->Name(), "TreeColumn5");
  EXPECT_EQ(mask->ClassName(), "TdxTreeListMaskColumn");
  // A class that is not a column class is refused before anything is added, so the count below
  // stays at the two built columns plus the two created ones.
  EXPECT_THROW(f.Tree->CreateColumn(&TdxTreeListBand::StaticClass(), f.Form.get()), EInvaliddxTreeListOperation);
  EXPECT_EQ(f.Tree->ColumnCount(), 4);
}

// Within a band, rows left without a visible column are closed up. Example: with rows 0, 1, 2 and
// the middle column hidden, the last column moves from 2 to 1, while the hidden one keeps 1. Rows
// of the other band are not touched.
TEST(TreeListControl, HeaderRowsAreNormalised) {
  struct TCase {
    const char* name;
    std::vector<std::pair<int, int>> places;
    void (*change)(TCustomdxTreeListControl*);
    std::vector<int> rows;
  };
  const TCase cases[] = {
      {"a row emptied inside a band closes up", {{0, 0}, {0, 1}, {0, 2}},
       [](TCustomdxTreeListControl* t) { t->Columns(1)->SetBandIndex(1); }, {0, 0, 1}},
      {"a hidden column keeps its row, the rows close up", {{0, 0}, {0, 1}, {0, 2}},
       [](TCustomdxTreeListControl* t) { t->Columns(1)->SetVisible(false); }, {0, 1, 1}},
      {"each band closes its own rows", {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {1, 2}},
       [](TCustomdxTreeListControl* t) { t->Columns(3)->SetVisible(false); }, {0, 1, 0, 1, 1}},
      {"a column set past its band's rows comes back to the last used", {{0, 0}, {0, 1}, {1, 0}},
       [](TCustomdxTreeListControl* t) { t->Columns(2)->SetRowIndex(1); }, {0, 1, 0}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TColumnTreeListFixture f(2, c.places);
    c.change(f.Tree);
    std::vector<int> rows;
    for (int i = 0; i < f.Tree->ColumnCount(); ++i) {
      rows.push_back(f.Column(i)->RowIndex());
      // The row that gets stored must follow the normalised one, or a later load would bring the
      // gaps back.
      EXPECT_EQ(f.Column(i)->StoredRowIndex(), f.Column(i)->RowIndex());
    }
    EXPECT_EQ(rows, c.rows);
  }
}

TEST(TreeListControl, AutomaticHeaderRowCountFollowsTheColumns) {
  TColumnTreeListFixture f(1, {{0, 0}, {0, 1}, {0, 2}});
  // Set before the option goes on, because setting the count explicitly switches the automatic
  // count off, as the end of this test shows. The 5 is a wrong value that RefreshColumns has to
  // replace with 3, for rows 0 to 2.
  f.Tree->SetHeaderPanelRowCount(5);
  TdxTreeListOptionsEx options = f.Tree->OptionsEx();
  options.Include(tlxAutoHeaderPanelRowCount);
  f.Tree->SetOptionsEx(options);
  f.Tree->RefreshColumns();
  EXPECT_EQ(f.Tree->HeaderPanelRowCount(), 3);
  EXPECT_TRUE(f.Tree->OptionsEx().Contains(tlxAutoHeaderPanelRowCount)) << "the control's own change keeps it";
  f.Tree->SetHeaderPanelRowCount(4);
  EXPECT_FALSE(f.Tree->OptionsEx().Contains(tlxAutoHeaderPanelRowCount)) << "a user's change switches it off";
}

TEST(TreeListControl, DefaultLayoutGathersEverythingInOneBand) {
  TColumnTreeListFixture f(3, {{0, 0}, {1, 1}, {2, 0}});
  EXPECT_FALSE(f.Tree->DefaultLayout());
  // Hiding the first band checks that the single band left over is visible whatever the state
  // before.
  f.Tree->Bands()->Items(0)->SetVisible(false);
  f.Tree->SetDefaultLayout(true);
  EXPECT_TRUE(f.Tree->DefaultLayout());
  EXPECT_EQ(f.Tree->Bands()->Count(), 1);
  EXPECT_TRUE(f.Tree->Bands()->Items(0)->Visible());
  EXPECT_EQ(f.Tree->HeaderPanelRowCount(), 1);
  EXPECT_FALSE(f.Tree->ShowBands());
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(f.Column(i)->BandIndex(), 0);
    // Position equal to index means the columns follow one another in list order, including the
    // one that started on row 1.
    EXPECT_EQ(f.Tree->GetColumnPosition(i), i);
  }
}

// Most queries here count bands by visible position, not by place in the collection. With band 1
// hidden, position 1 means band 2, so GetHeaderColumn(1, 0, 0) finds column 2. Shown are columns
// 0, 1, 2 and 6, which gives the count of 4.
TEST(TreeListControl, AnswersTheModelQueries) {
  // Band 1 is hidden; column 3 is hidden; column 4 is in no band.
  TColumnTreeListFixture f(3, {{0, 0}, {0, 1}, {2, 0}, {0, 0}, {0, 0}, {1, 0}, {0, 0}});
  TCustomdxTreeListControl* t = f.Tree;
  t->Bands()->Items(1)->SetVisible(false);
  f.Column(3)->SetVisible(false);
  f.Column(4)->SetBandIndex(-1);
  f.Column(6)->SetDisableCaption(true);
  f.Column(6)->SetDisableHeaderDropDown(true);
  struct TCase {
    const char* name;
    int found;
    int expected;
  };
  // The caption comes back through a reference, so it is fetched before the table is built and
  // checked by its length.
  std::string caption;
  t->GetColumnCaption(6, caption);
  // All queries run while this table is filled, so they see the tree as set up above and not the
  // changes made after the loop. Boolean answers are stored as 0 or 1.
  const TCase cases[] = {
      {"visible bands", t->GetVisibleBandCount(), 2},
      {"band at visible position 1", t->GetBandIndex(1), 2},
      {"visible position of the hidden band", t->GetVisibleBandIndex(1), -1},
      {"header rows of the first band", t->GetBandHeaderRowCount(0), 2},
      {"columns on row 0 of the first band", t->GetHeaderRowColumnCount(0, 0), 2},
      {"first column of row 0", t->GetHeaderColumn(0, 0, 0), 0},
      {"second column of row 0", t->GetHeaderColumn(0, 0, 1), 6},
      {"no third column", t->GetHeaderColumn(0, 0, 2), -1},
      {"column of row 1", t->GetHeaderColumn(0, 1, 0), 1},
      {"column of the last band", t->GetHeaderColumn(1, 0, 0), 2},
      {"no band -1", t->GetHeaderRowColumnCount(-1, 0), 0},
      {"a hidden column is not shown", t->IsColumnVisible(3), 0},
      {"a column in no band is not shown", t->IsColumnVisible(4), 0},
      {"a column of a hidden band is not shown", t->IsColumnVisible(5), 0},
      {"shown columns", t->GetVisibleColumnCount(), 4},
      {"a hidden column is offered for customizing", t->IsColumnInCustomizingForm(3), 1},
      {"a shown column is not", t->IsColumnInCustomizingForm(0), 0},
      {"a hidden band is offered for customizing", t->IsBandInCustomizingForm(1), 1},
      {"no caption when disabled", static_cast<int>(caption.size()), 0},
      {"no header drop-down when disabled", t->GetHeaderDropDownState(6), 0},
      {"no fixed band on the left", t->GetLeftFixedBand(), -1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.found, c.expected);
  }
  t->Bands()->Items(2)->SetFixed(bfRight);
  // The answer is a visible position again: band 2 is the second visible band, hence 1.
  EXPECT_EQ(t->GetRightFixedBand(), 1);
  f.Column(0)->SetSizing(false);
  // The minimum of 10 must be ignored, since a column that cannot size may not shrink below its
  // present width.
  f.Column(0)->SetMinWidth(10);
  EXPECT_EQ(t->GetColumnMinWidth(0), f.Column(0)->Width()) << "a column that does not size keeps its width";
}

// The calls build on one another, and each index refers to the order the earlier calls left.
// Changing or moving one call alters what the later ones act on.
TEST(TreeListControl, CustomizingCommandsMoveBandsAndColumns) {
  TColumnTreeListFixture f(3, {{0, 0}, {1, 0}, {2, 0}, {0, 0}});
  TCustomdxTreeListControl* t = f.Tree;
  std::vector<std::string> events;
  t->OnColumnMoved = [&](TObject*, TdxTreeListColumn* c) { events.push_back("moved " + c->Caption()); };
  t->OnHideColumn = [&](TObject*, TdxTreeListColumn* c) { events.push_back("hidden " + c->Caption()); };
  // The two numbers are joined without a separator, so "21" reads as band 2, position 1. The row
  // is not recorded.
  t->OnShowColumn = [&](TObject*, TdxTreeListColumn* c, int band, int row, int position) {
    events.push_back("shown " + c->Caption() + " at " + std::to_string(band) + std::to_string(position));
  };
  t->OnHideBand = [&](TObject*, TdxTreeListBand* b) { events.push_back("hidden " + b->Caption()); };
  t->OnShowBand = [&](TObject*, TdxTreeListBand* b, int position) {
    events.push_back("shown " + b->Caption() + " at " + std::to_string(position));
  };

  // The pointer is kept because the move changes the column's index from 3 to 1.
  TdxTreeListColumn* c3 = f.Column(3);
  t->MoveColumn(3, 1, 0, 0);
  EXPECT_EQ(c3->BandIndex(), 1);
  EXPECT_EQ(t->GetHeaderColumn(1, 0, 0), 1) << "C3 moved before C1 in the list";
  t->HideColumn(0);
  // C0 returns as the second column of band 2, behind C2, and so also goes to the end of the
  // column list.
  t->ShowColumn(2, 0, 1, 0);
  // The bands now stand as B1, B2, B0, so the next call hides B1. Showing it again at position 2
  // puts it behind the others, which gives B2, B0, B1.
  t->MoveBand(0, 2);
  t->HideBand(0);
  t->ShowBand(2, 0);
  std::vector<std::string> bands;
  for (int i = 0; i < t->Bands()->Count(); ++i) bands.push_back(t->Bands()->Items(i)->Caption());
  EXPECT_EQ(bands, (std::vector<std::string>{"B2", "B0", "B1"})) << "B0 moved last, B1 hidden and shown last";
  EXPECT_EQ(events, (std::vector<std::string>{"moved C3", "hidden C0", "shown C0 at 21", "hidden B1", "shown B1 at 2"}));
  std::vector<std::string> placed;
  for (int i = 0; i < t->ColumnCount(); ++i)
    placed.push_back(f.Column(i)->Caption() + ":" + std::to_string(f.Column(i)->BandIndex()));
  // C3 and C1 sit in B1, now at index 2, and C2 and C0 in B2, now at index 0. The columns never
  // changed bands in the last three calls; only the band numbers did.
  EXPECT_EQ(placed, (std::vector<std::string>{"C3:2", "C1:2", "C2:0", "C0:0"})) << "columns followed their bands";
}

TEST(TreeListControl, BestFitMeasuresTextsAndTheTreeIndent) {
  TColumnTreeListFixture f(1, {{0, 0}, {0, 0}});
  TCustomdxTreeListControl* t = f.Tree;
  TdxTreeListNode* root = f.AddNode({"a", "b"});
  TdxTreeListNode* node = root;
  // Each new node becomes the child of the one before, so the last lies three levels below the
  // root.
  for (int level = 0; level < 3; ++level) node = f.AddNode({"Wide text here", "Wide text here"}, node);
  t->ApplyBestFit(nullptr);
  TCanvas* canvas = t->Canvas();
  // The widths must be measured with the tree's own font, or the expected values would not match
  // those of the best fit.
  canvas->SetFont(t->Font());
  // This repeats the padding that best fit adds on each side of a text: half the width of a zero
  // plus one pixel. It must change together with the control.
  const int pad = canvas->TextWidth("0") / 2 + 1;
  const int text = canvas->TextWidth("Wide text here");
  EXPECT_EQ(f.Column(1)->Width(), text + 2 * pad) << "only the text";
  // The deepest node decides the width: its text starts after three levels of indent plus one for
  // the root column, hence four. Column 1 holds the same text but has no indent.
  EXPECT_EQ(f.Column(0)->Width(), text + 4 * t->LevelIndent() + 2 * pad) << "three levels and the root column";
  f.Column(1)->SetSizing(false);
  f.Column(1)->SetWidth(50);
  t->ApplyBestFit(f.Column(1));
  EXPECT_EQ(f.Column(1)->Width(), 50) << "a column that does not size keeps its width";
}

TEST(TreeListControl, NodeValuesAndImages) {
  TColumnTreeListFixture f(1, {{0, 0}});
  TdxTreeListNode* node = f.Tree->Add();
  // Writing past the end extends the node's texts, and the skipped places 0 to 2 become empty. The
  // index is not limited by the number of columns, which is one here.
  f.Tree->SetNodeValue(node, 3, Variant(std::string("four")));
  EXPECT_EQ(NodeTexts(node), (std::vector<std::string>{"", "", "", "four"}));
  std::string text;
  // Reading beyond the last text gives an empty string, while a negative index on writing raises
  // an error.
  f.Tree->GetNodeString(node, 9, text);
  EXPECT_EQ(text, "") << "past the end";
  EXPECT_THROW(f.Tree->SetNodeText(node, -1, "x"), EInvaliddxTreeListOperation);
  EXPECT_EQ(f.Tree->GetNodeImageIndex(node), 0);
  EXPECT_EQ(f.Tree->GetNodeSelectedIndex(node), -1);
  EXPECT_EQ(f.Tree->GetNodeStateIndex(node), -1);
  // The handler receives the node's own index by reference and may change it: 0 becomes 10.
  f.Tree->OnGetNodeImage = [](TObject*, TdxTreeListNode*, int& index) { index += 10; };
  EXPECT_EQ(f.Tree->GetNodeImageIndex(node), 10);
}

TEST(TreeListControl, ColumnsAreStreamedWithTheForm) {
  // The reader creates components from the class names in the text, so the class must be
  // registered before reading. It is unregistered at the end to leave the registry of classes as
  // it was.
  RegisterClass(&TCustomdxTreeListControl::StaticClass());
  std::string written;
  {
    TColumnTreeListFixture f(2, {{0, 0}, {0, 1}, {1, 0}});
    f.Form->SetName("LayoutForm");
    TdxTreeListOptionsEx options = f.Tree->OptionsEx();
    options.Include(tlxMultiSort);
    f.Tree->SetOptionsEx(options);
    // Sorting comes before SetIndex below, while the indexes still match the built order. The keys
    // are TreeColumn3, then TreeColumn1, the reverse of their list order, so the saved SortedOrder
    // values are needed to restore them.
    f.Column(2)->SetSorted(csDown);
    f.Column(0)->SetSorted(csUp);
    f.Column(1)->SetWidth(66);
    // Puts TreeColumn2 ahead of TreeColumn1, so a reader that sorted the columns by name would be
    // noticed.
    f.Column(1)->SetIndex(0);
    written = WriteComponentText(f.Form.get());
  }
  EXPECT_NE(written.find("SortedOrder = 1"), std::string::npos) << written;
  EXPECT_NE(written.find("StoredRowIndex = 1"), std::string::npos) << written;
  // The first form is already gone here, so whatever is found below was built from the text alone.
  TFormPtr<TForm> form{new TForm(nullptr, TCreateNew{})};
  ReadComponentText(written, form.get());
  auto* tree = dynamic_cast<TCustomdxTreeListControl*>(form->FindComponent("Tree"));
  ASSERT_TRUE(tree);
  ASSERT_EQ(tree->ColumnCount(), 3);
  EXPECT_EQ(tree->Columns(0)->Name(), "TreeColumn2") << "the list order is kept";
  EXPECT_EQ(tree->Columns(0)->Width(), 66);
  EXPECT_EQ(tree->Columns(0)->RowIndex(), 1);
  EXPECT_EQ(tree->Columns(2)->BandIndex(), 1);
  ASSERT_EQ(tree->SortedColumns().size(), 2u);
  EXPECT_EQ(tree->SortedColumns()[0]->Name(), "TreeColumn3") << "sort keys in their saved order";
  EXPECT_EQ(tree->SortedColumns()[1]->Name(), "TreeColumn1");
  UnRegisterClass(&TCustomdxTreeListControl::StaticClass());
}

TEST(TreeListControl, CellHeights) {
  class TMultiLineColumn : public TdxTreeListColumn {
  public:
    using TdxTreeListColumn::TdxTreeListColumn;
    bool IsMultiLine() override { return true; }
  };
  TColumnTreeListFixture f(1, {{0, 0}});
  auto* memo = new TMultiLineColumn(f.Form.get());
  // Attaches the new column to the tree as index 1, before the node is added with a second text of
  // three lines.
  memo->SetParentComponent(f.Tree);
  TdxTreeListNode* node = f.AddNode({"one", "a\nb\nc"});
  TCustomdxTreeListControl* t = f.Tree;
  struct TCase {
    const char* name;
    int column;
    int lineLimit;
    bool answered;
    int lines;
  };
  const TCase cases[] = {
      {"a single-line column gives no answer", 0, -1, false, 0},
      {"a multi-line column counts its lines", 1, -1, true, 3},
      {"up to the line limit", 1, 2, true, 2},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text;
    t->GetCellText(node, c.column, text);
    int height = 0, lines = 0;
    EXPECT_EQ(t->CalcCellTextHeight(node, c.column, text, 200, 15, c.lineLimit, false, false, height, lines),
              c.answered);
    // When no answer is given, height and lines carry no result and are not compared.
    if (!c.answered) continue;
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(height, 15 * c.lines + 3);
  }
  // Lines and height come in the opposite order to CalcCellTextHeight, and both are plain
  // integers, so swapping them would still compile.
  t->OnGetCellHeight = [](TObject*, TdxTreeListNode*, TdxTreeListColumn* column, const std::string&, int, int, int,
                          bool, bool, int& lines, int& height, bool& done) {
    lines = 7;
    height = 99;
    done = true;
  };
  int height = 0, lines = 0;
  // Column 0 is the single-line column that gave no answer above, so this one comes from the
  // handler. The height stays 99 and is not worked out from the lines, which would give 15 * 7 + 3
  // = 108.
  EXPECT_TRUE(t->CalcCellTextHeight(node, 0, "x", 200, 15, -1, false, false, height, lines));
  EXPECT_EQ(lines, 7);
  EXPECT_EQ(height, 99) << "the event's answer is taken as it is";
}

} // namespace
