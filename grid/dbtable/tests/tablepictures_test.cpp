// The table views "Table" and "DB Table" with every strip shown (group-by
// box, header, indicator, group rows, group footers, footer, filter bar),
// laid out and painted end to end in the four looks. The pictures are kept
// in the build's table-pictures folder for a person to look at.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "datacontroller/filters/filteroperators.h"
#include "datacontroller/storage/valuetypes.h"
#include "editors/textedit/texteditproperties.h"
#include "grid/control/gridcontrol.h"
#include "grid/control/gridlevel.h"
#include "grid/dbtable/griddbtableview.h"
#include "grid/filterbar/filterbar.h"
#include "grid/footers/footers.h"
#include "grid/footers/groupfooters.h"
#include "grid/records/gridrecord.h"
#include "grid/rows/gridrows.h"
#include "grid/site/gridsite.h"
#include "grid/table/gridtableview.h"
#include "grid/tablelayout/tableviewinfo.h"
#include "lookandfeel/painters/lookandfeel.h"
#include "platform/controls/forms.h"
#include "platform/db/datalink.h"
#include "platform/db/tests/db_testdataset.h"
#include "platform/graphics/bitmap.h"
#include "platform/testing/uitesting.h"

using namespace tarnel::lookandfeel;
using namespace tarnel::datacontroller;
using namespace tarnel::editors;
using namespace tarnel::grid;

namespace {

// Checks the layout and painting of a grouped, filtered and summed table view, once with values
// set by hand and once with a dataset behind it. SetUp fills the view in one of the two ways, then
// gives both the same grouping, sorting, summaries and filter, so a single test body can expect
// the same rows and totals. The test switches that one view through the looks, renders and saves a
// picture each time, and compares the view info's rectangles and texts with one another and with
// the pixels painted there.
struct TPerson {
  const char* name;
  const char* city;
  int age;
};
// The expected numbers come from these ages. Without Gus, Kyiv has 31 + 45 + 52 = 128, Lviv 24 +
// 29 + 61 = 114 and Odesa 38, together 280. A change here alters the row count, the totals and the
// row positions the test uses.
const TPerson kPeople[] = {{"Ann", "Kyiv", 31},  {"Bob", "Lviv", 24},   {"Cid", "Kyiv", 45}, {"Dan", "Odesa", 38},
                           {"Eve", "Lviv", 29},  {"Fay", "Kyiv", 52},   {"Gus", "Odesa", 19}, {"Hal", "Lviv", 61}};

// `dataset` chooses how SetUp fills the view; `name` begins the names of the picture files.
struct TKind {
  const char* name;
  bool dataset;
};

class TablePictures : public ::testing::TestWithParam<TKind> {
protected:
  void SetUp() override {
    Form = MakeForm<TForm>();
    Form->SetBounds(10, 10, 560, 520);
    Grid = new TcxGridControl(Form.get());
    Grid->SetParent(Form.get());
    Grid->SetBounds(0, 0, 540, 480);
    const char* names[] = {"Name", "City", "Age"};
    if (GetParam().dataset) {
      DataSet = std::make_unique<TTestDataSet>(nullptr);
      DataSet->AddDef("Name", ftString, 10);
      DataSet->AddDef("City", ftString, 10);
      DataSet->AddDef("Age", ftInteger);
      for (const TPerson& p : kPeople)
        DataSet->AddRow({Variant(std::string(p.name)), Variant(std::string(p.city)), Variant(p.age)});
      Source = std::make_unique<TDataSource>(nullptr);
      Source->SetDataSet(DataSet.get());
      auto* view = new TcxGridDBTableView(static_cast<TcxControl*>(Grid));
      for (const char* name : names) view->CreateColumn()->DataBinding()->SetFieldName(name);
      view->DataController()->SetDataSource(Source.get());
      // Opened last, when the columns know their fields and the view has its source.
      DataSet->Open();
      View = view;
    } else {
      View = new TcxGridTableView(static_cast<TcxControl*>(Grid));
      TcxValueTypeClass types[] = {TcxStringValueType::Instance(), TcxStringValueType::Instance(),
                                   TcxIntegerValueType::Instance()};
      // Each column gets its value type before any value is stored. The dataset branch needs no
      // such step, as its field definitions carry the types.
      for (int i = 0; i < 3; ++i) {
        TcxGridColumn* column = View->CreateColumn();
        column->SetCaption(names[i]);
        column->DataBinding()->SetValueTypeClass(types[i]);
      }
      TcxCustomDataController* data = View->DataController();
      // The records must exist before SetValue can address them by index.
      data->SetRecordCount(static_cast<int>(std::size(kPeople)));
      for (int r = 0; r < data->GetRecordCount(); ++r) {
        const TPerson& p = kPeople[r];
        data->SetValue(r, 0, Variant(std::string(p.name)));
        data->SetValue(r, 1, Variant(std::string(p.city)));
        data->SetValue(r, 2, Variant(p.age));
      }
    }
    View->SetName("V");
    // Three columns of 120 take 360 of the grid's 540, which leaves room for the indicator beside
    // them.
    for (int i = 0; i < 3; ++i) View->Columns(i)->SetWidth(120);
    Level = new TcxGridLevel(Form.get());
    Grid->RootLevel()->AddItem(Level);
    Level->SetGridView(View);

    // Every strip: the group-by box, the header, the indicator, group rows
    // with their footers, the footer and the filter bar.
    TcxGridTableOptionsView* options = View->OptionsView();
    options->SetGroupByBox(true);
    options->SetIndicator(true);
    options->SetFooter(true);
    options->SetGroupFooters(gfVisibleWhenExpanded);
    View->Filtering()->SetVisible(fvAlways);
    TcxGridColumn* name = View->Columns(0);
    TcxGridColumn* age = View->Columns(2);
    // Grouping by city and sorting by name within a city fix the row order: Kyiv's group row is
    // row 0, then Ann, Cid and Fay are rows 1 to 3. The test addresses rows by these numbers.
    View->Columns(1)->SetGroupIndex(0);
    name->SetSortOrder(soAscending);
    TcxDataSummary& summary = View->DataController()->Summary();
    TcxDataSummaryItem* count = summary.FooterSummaryItems()->Add();
    // The link decides the footer cell a summary appears in: the count under Name is cell 0, the
    // sum under Age cell 2.
    count->SetItemLink(name);
    count->SetKind(skCount);
    TcxDataSummaryItem* total = summary.FooterSummaryItems()->Add();
    total->SetItemLink(age);
    total->SetKind(skSum);
    TcxDataSummaryItem* groupTotal = summary.DefaultGroupSummaryItems()->Add();
    groupTotal->SetItemLink(age);
    groupTotal->SetKind(skSum);
    // Puts the sum into the footer below the group's rows, where the test reads it.
    groupTotal->SetPosition(spFooter);
    // Leaves out Gus, who is 19, so that the filter bar has a condition to show and the totals
    // prove the filter is applied.
    age->DataBinding()->AddToFilter(nullptr, fokGreater, Variant(20), "20", true);
    View->DataController()->Filter().SetActive(true);
    Form->Show();
    PumpMessages();
    // The data rows count as rows only while their groups are expanded, and the group footers are
    // set to show only then.
    View->ViewData()->Expand(true);
    // Row 1 is Ann, the first data row; the test looks for the focus arrow beside her.
    View->DataController()->SetFocusedRowIndex(1);
    PumpMessages();
  }
  // The form goes first and takes the grid with it, while the source and dataset that the view is
  // bound to still exist. The source then goes before the dataset it points to. For the unbound
  // kind both are null and the resets do nothing.
  void TearDown() override {
    Form.reset();
    Source.reset();
    DataSet.reset();
  }
  TcxGridTableViewInfo* Info() { return static_cast<TcxGridTableViewInfo*>(View->ViewInfo()); }

  std::unique_ptr<TTestDataSet> DataSet;
  std::unique_ptr<TDataSource> Source;
  // Owner of the grid and the level, so the raw pointers below must not be used once it is reset.
  TFormPtr<TForm> Form;
  TcxGridControl* Grid = nullptr;
  TcxGridTableView* View = nullptr;
  TcxGridLevel* Level = nullptr;
};

TEST_P(TablePictures, EveryStripIsLaidOutAndPaintedInEveryLook) {
  struct TLook {
    const char* name;
    TcxLookAndFeelKind kind;
    bool native;
  };
  const TLook looks[] = {
      {"flat", lfFlat, false},
      {"standard", lfStandard, false},
      {"ultraflat", lfUltraFlat, false},
      {"native", lfStandard, true},
  };
  // Kyiv's Ann, Cid, Fay; Lviv's Bob, Eve, Hal; Odesa's Dan (Gus is
  // filtered out): three groups, seven people.
  ASSERT_EQ(View->DataController()->GetRowCount(), 10);
  for (const TLook& look : looks) {
    SCOPED_TRACE(look.name);
    Grid->LookAndFeel()->SetKind(look.kind);
    Grid->LookAndFeel()->SetNativeStyle(look.native);
    PumpMessages();
    // The layout is computed anew for the look just set, before the picture is taken. The view
    // infos are fetched after this point in each pass, not kept from the pass before.
    Info()->Recalculate();
    auto picture = RenderControl(View->GetSite());
    // One file for each kind and look, such as "db-table-native.bmp", so no picture overwrites
    // another.
    SavePicture(*picture, std::string(TARNEL_GRID_PICTURES) + "\\" + GetParam().name + "-" + look.name + ".bmp");

    // The strips stack from the top: group-by box, header, rows; the
    // filter bar and the footer close the view at the bottom.
    const TRect b = Info()->Bounds;
    TcxGridGroupByBoxViewInfo* box = Info()->GroupByBoxViewInfo();
    TcxGridHeaderViewInfo* header = Info()->HeaderViewInfo();
    // The fatal asserts below end the test if a cast yields null, before the pointers are used.
    auto* footer = dynamic_cast<TcxGridFooterViewInfo*>(Info()->FooterViewInfo());
    auto* filter = dynamic_cast<TcxGridFilterViewInfo*>(Info()->FilterViewInfo());
    ASSERT_NE(footer, nullptr);
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(box->Bounds.Top, b.Top);
    EXPECT_GT(box->Height(), 0);
    EXPECT_EQ(header->Bounds.Top, box->Bounds.Bottom);
    EXPECT_GT(header->Height(), 0);
    EXPECT_EQ(Info()->RowsViewInfo()->Bounds.Top, header->Bounds.Bottom);
    EXPECT_GT(filter->Height(), 0);
    EXPECT_GT(footer->Height(), 0);
    EXPECT_EQ(filter->Bounds.Bottom, b.Bottom);
    // Only an upper limit, unlike the exact joins above: a gap between the footer and the filter
    // bar is allowed, an overlap is not.
    EXPECT_LE(footer->Bounds.Bottom, filter->Bounds.Top);
    EXPECT_GE(footer->Bounds.Top, Info()->RowsViewInfo()->Bounds.Top);
    TcxGridIndicatorViewInfo* indicator = Info()->IndicatorViewInfo();
    EXPECT_EQ(indicator->Bounds.Left, b.Left);
    EXPECT_EQ(indicator->Bounds.Right, header->Bounds.Left);

    // Each strip shows its texts in its text colour.
    auto inked = [&](auto* cell) {
      return CountColor(*picture, ClientOnPicture(View->GetSite(), cell->Bounds), cell->Params.TextColor);
    };
    // City is the only grouped column, so the box holds one item.
    ASSERT_EQ(box->Count(), 1);
    EXPECT_GT(inked(box->Items(0)), 0) << "the grouped column in the group-by box";
    for (int i = 0; i < header->Count(); ++i) EXPECT_GT(inked(header->Items(i)), 0) << "header " << i;
    EXPECT_EQ(footer->Cells(0)->Text, "7");
    EXPECT_EQ(footer->Cells(2)->Text, "280.00");
    EXPECT_GT(inked(footer->Cells(0)), 0) << "the footer's count";
    EXPECT_GT(inked(filter), 0) << "the filter bar's text";

    // The rows: "City : Kyiv" with Ann, Cid and Fay and its footer first.
    TcxGridRowsViewInfo* rows = Info()->RowsViewInfo();
    auto* group = dynamic_cast<TcxGridGroupRowViewInfo*>(rows->Rows(0));
    ASSERT_NE(group, nullptr);
    EXPECT_GT(inked(group->GroupCellViewInfo()), 0) << "the group row's text";
    // Row 3 is the last of Kyiv's group, and the group's footer hangs on the view info of that
    // row, not on the group row.
    auto* lastOfGroup = dynamic_cast<TcxGridDataRowViewInfo*>(rows->Rows(3));
    ASSERT_NE(lastOfGroup, nullptr);
    EXPECT_EQ(lastOfGroup->Cells(0)->Text, "Fay");
    TcxGridRowFootersViewInfo* groupFooters = lastOfGroup->CalculatedFootersViewInfo();
    ASSERT_NE(groupFooters, nullptr) << "the group footer under Kyiv's last row";
    // One grouping level ends at this row, hence one footer.
    ASSERT_EQ(groupFooters->Count(), 1);
    TcxGridRowFooterViewInfo* groupFooter = groupFooters->Items(0);
    EXPECT_EQ(groupFooter->Cells(2)->Text, "128.00");
    EXPECT_GT(inked(groupFooter->Cells(2)), 0) << "the group footer's sum";
    // Texts stand where their columns align them: the names on the left;
    // the ages on the right where the integer field says so.
    auto* cid = dynamic_cast<TcxGridDataRowViewInfo*>(rows->Rows(2));
    ASSERT_NE(cid, nullptr);
    for (int column : {0, 2}) {
      SCOPED_TRACE(column);
      TcxGridDataCellViewInfo* cell = cid->Cells(column);
      TRect r = ClientOnPicture(View->GetSite(), cell->Bounds);
      TRect left = r, right = r;
      // The cell is cut at its middle: one from 100 to 220 gives halves that meet at 160. A
      // three-letter name or a two-digit age is short enough to stay in one half, so ink in one
      // and none in the other shows the alignment.
      left.Right = right.Left = (r.Left + r.Right) / 2;
      // Only the age bound to an integer field stands on the right; the unbound view's age stays
      // on the left despite its integer value type.
      bool toTheRight = column == 2 && GetParam().dataset;
      EXPECT_EQ(CountColor(*picture, left, cell->Params.TextColor) > 0, !toTheRight);
      EXPECT_EQ(CountColor(*picture, right, cell->Params.TextColor) > 0, toTheRight);
    }
    // The focused row's indicator cell shows its arrow.
    TcxCustomGridRowViewInfo* focused = rows->Rows(1);
    // The arrow is looked for as black pixels in the indicator's part beside the focused record.
    EXPECT_GT(CountColor(*picture, ClientOnPicture(View->GetSite(), indicator->GetRowItemBounds(focused->GridRecord())),
                         clBlack),
              0);
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, TablePictures,
                         ::testing::Values(TKind{"table", false}, TKind{"db-table", true}),
                         [](const ::testing::TestParamInfo<TKind>& info) {
                           // Test names may hold only letters, digits and underscores, so the
                           // hyphen in "db-table" rules out using the kind's own name.
                           return std::string(info.param.dataset ? "DBTable" : "Table");
                         });

} // namespace
