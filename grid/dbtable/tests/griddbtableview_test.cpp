// The table view "DB Table" over a dataset kept in memory: registration,
// columns bound to fields by name with their captions, widths and editor
// defaults, values shown and edited through to the dataset, the dataset
// closing, refreshing and losing fields, stored layouts, the summary item,
// scrolling in grid mode and the components the view depends on.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <utility>
#include <memory>
#include <string>
#include <vector>

#include "grid/control/gridcontrol.h"
#include "grid/control/gridlevel.h"
#include "grid/controller/gridtablecontroller.h"
#include "grid/controller/tablecontroller.h"
#include "grid/customization/customizationform.h"
#include "grid/dbtable/griddbtableview.h"
#include "grid/dbtable/tests/memorypeople.h"
#include "grid/filterbar/filterpopup.h"
#include "grid/site/gridsite.h"
#include "grid/tablelayout/tableviewinfo.h"
#include "grid/tableparts/columnheaders.h"
#include "grid/framework/customgridview.h"
#include "grid/tableview/tests/gridonform.h"
#include "grid/tableview/tests/tableviewtesting.h"
#include "grid/tableviewinfo/customtableviewinfo.h"
#include "grid/viewinfo/gridviewinfo.h"
#include "editors/textedit/texteditproperties.h"
#include "editors_ext/dblookup/lookupcombobox.h"
#include "lookandfeel/canvas/cxcanvas.h"
#include "platform/db/datalink.h"
#include "platform/db/field.h"
#include "platform/db/tests/db_testdataset.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/typinfo.h"
#include "platform/testing/uitesting.h"

using namespace tarnel::lookandfeel;
using namespace tarnel::editors;
using namespace tarnel::grid;

namespace {

// Each name serves twice: as the field a column is bound to and, with a V in front, as the
// column's component name. The order is the order in which the columns are made, so kFields[i]
// belongs to column i, which the copying test relies on.
const char* const kFields[] = {"ID", "NAME", "AGE"};

// Puts one view with three bound columns on a form over four rows in memory. Tests reach columns
// by component name through Column, so a column is still found after it has been bound to another
// field.
class GridDBTableView : public ::testing::Test {
protected:
  // Two tests also call this inside their loops, so it has to build everything anew and overwrite
  // what an earlier run left. It makes no use of Other, which stays empty until a test needs a
  // second dataset.
  void SetUp() override {
    DataSet = MakeDataSet(true);
    Source = std::make_unique<TDataSource>(nullptr);
    Source->SetDataSet(DataSet.get());
    Shown = std::make_unique<TGridOnForm>();
    View = new TcxGridDBTableView(static_cast<TcxControl*>(Shown->Grid));
    // The names of the view and its columns matter beyond lookup: stored layouts keep a column's
    // values in a section called by its component name, such as VAGE.
    View->SetName("V");
    for (const char* field : kFields) {
      TcxGridDBColumn* column = View->CreateColumn();
      column->SetName(std::string("V") + field);
      column->DataBinding()->SetFieldName(field);
    }
    // The source is attached while the dataset is still closed, so the columns find their fields
    // when Open reports through it. The view is shown last, with its records already loaded.
    View->DataController()->SetDataSource(Source.get());
    DataSet->Open();
    Shown->Show(View);
  }
  // The order follows who refers to whom: the form with the grid and view goes first, then the
  // source the view read from, then the datasets the source may point to. After a loop that tore
  // down by itself, gtest runs this once more and finds the pointers already empty.
  void TearDown() override {
    Shown.reset();
    Source.reset();
    DataSet.reset();
    Other.reset();
  }
  // ID, NAME (10 characters) and, `withAge`, AGE; four rows.
  static std::unique_ptr<TTestDataSet> MakeDataSet(bool withAge) {
    // Row i gets ID i + 1 and AGE 30 + i, so record 0 is Ann, 1 and 30, and record 3 is Dan, 4 and
    // 33. The expected values in the tests come from these numbers.
    auto dataSet = std::make_unique<TTestDataSet>(nullptr);
    dataSet->AddDef("ID", ftInteger);
    dataSet->AddDef("NAME", ftString, 10);
    if (withAge) dataSet->AddDef("AGE", ftInteger);
    const char* names[] = {"Ann", "Bob", "Cid", "Dan"};
    for (int i = 0; i < 4; ++i) {
      std::vector<Variant> row{Variant(i + 1), Variant(std::string(names[i]))};
      if (withAge) row.push_back(Variant(30 + i));
      dataSet->AddRow(row);
    }
    return dataSet;
  }
  // Looks for the component name, not the bound field: Column("NAME") stays the same column after
  // it is bound to AGE. The result is null once the column has been deleted, and callers that may
  // meet this have to check.
  TcxGridDBColumn* Column(const char* field) {
    return static_cast<TcxGridDBColumn*>(View->FindItemByName(std::string("V") + field));
  }
  // Takes a record index, not a row index; the two differ once the view is sorted, grouped or
  // filtered. The column must exist, as its index is read without a check.
  std::string Text(int record, const char* field) {
    return View->DataController()->GetDisplayText(record, Column(field)->Index());
  }
  // The cast is unchecked, so it may be used only for columns of this view class, whose bindings
  // create this kind of provider.
  TcxGridDBDefaultValuesProvider* Provider(const char* field) {
    return static_cast<TcxGridDBDefaultValuesProvider*>(Column(field)->DataBinding()->DefaultValuesProvider());
  }

  std::unique_ptr<TTestDataSet> DataSet;
  // The dataset some tests switch the source to. It is a member rather than a local so that it
  // lives until TearDown has released the view and the source.
  std::unique_ptr<TTestDataSet> Other;
  std::unique_ptr<TDataSource> Source;
  std::unique_ptr<TGridOnForm> Shown;
  // Not owned here: the grid is its owner, so the view goes when Shown is reset, and the pointer
  // must not be used after that.
  TcxGridDBTableView* View = nullptr;
};

TEST_F(GridDBTableView, RegisteredAsDBTableWithItsClasses) {
  TcxRegisteredClasses* views = cxGridRegisteredViews();
  ASSERT_NE(views, nullptr);
  int index = views->GetIndexByClass(&TcxGridDBTableView::StaticClass());
  ASSERT_GE(index, 0);
  EXPECT_EQ(views->GetDescription(index), "DB Table");
  EXPECT_EQ(FindClass("TcxGridDBColumn"), &TcxGridDBColumn::StaticClass());
  EXPECT_EQ(FindClass("TcxGridItemDBDataBinding"), &TcxGridItemDBDataBinding::StaticClass());

  // The view has to create its own kinds of controller and column by itself; Column depends on the
  // second when it casts without a check.
  EXPECT_TRUE(dynamic_cast<TcxGridDBDataController*>(View->DataController()));
  EXPECT_TRUE(dynamic_cast<TcxGridDBColumn*>(View->Columns(0)));
  EXPECT_TRUE(dynamic_cast<TcxGridDBDefaultValuesProvider*>(Provider("NAME")));
  // The item is made by the controller's summary, so its class shows what the view asked for. The
  // summary item test casts on the strength of this.
  TcxDataSummaryItem* summary = View->DataController()->Summary().FooterSummaryItems()->Add();
  EXPECT_TRUE(dynamic_cast<TcxGridDBTableSummaryItem*>(summary));
  EXPECT_TRUE(View->DataController()->Options().Contains(dcoSaveExpanding));
}

TEST_F(GridDBTableView, ColumnsShowTheFieldsTheyName) {
  TcxCustomDataController* data = View->DataController();
  ASSERT_EQ(data->GetRecordCount(), 4);
  EXPECT_EQ(Text(0, "NAME"), "Ann");
  EXPECT_EQ(Text(3, "AGE"), "33");
  // The value is read as a number rather than as display text: record 2 is Cid, whose ID is 3.
  EXPECT_EQ(data->GetValue(2, Column("ID")->Index()).AsInteger(), 3);

  TcxGridDBColumn* name = Column("NAME");
  EXPECT_EQ(name->DataBinding()->FieldName(), "NAME");
  EXPECT_EQ(name->DataBinding()->Field(), DataSet->FindField("NAME"));
  EXPECT_EQ(Provider("NAME")->Field(), DataSet->FindField("NAME"));
  EXPECT_EQ(name->Caption(), "NAME");
  // No caption was set on the column, so it shows the field's label. Changing the label reaches
  // the column without binding it again.
  DataSet->FindField("NAME")->SetDisplayLabel("Name");
  EXPECT_EQ(name->Caption(), "Name");

  // Rebound by name: the values, caption and editor defaults follow.
  name->DataBinding()->SetFieldName("AGE");
  // Record 1 is Bob, whose AGE is 31. The column is still called VNAME, hence the odd-looking
  // arguments here and below.
  EXPECT_EQ(Text(1, "NAME"), "31");
  EXPECT_EQ(name->Caption(), "AGE");
  EXPECT_EQ(Provider("NAME")->Field(), DataSet->FindField("AGE"));

  // A name that matches no field leaves the column without one.
  name->DataBinding()->SetFieldName("NOSUCH");
  EXPECT_EQ(name->DataBinding()->Field(), nullptr);
  EXPECT_EQ(Provider("NAME")->Field(), nullptr);
  // With no field to ask for a label the caption falls back to the field name as it was typed, the
  // width to 64 and the values to null.
  EXPECT_EQ(name->Caption(), "NOSUCH");
  EXPECT_EQ(name->Width(), 64);
  EXPECT_TRUE(VarIsNull(data->GetValue(0, name->Index())));
}

TEST_F(GridDBTableView, DefaultWidthIsTheFieldsDisplayWidthInZeros) {
  TcxStyleDrawParams params;
  // The default width is measured in the font of the column's content, so the same font has to be
  // selected before the test measures its own zero.
  Column("NAME")->Styles()->GetContentParams(nullptr, params);
  TcxCanvas* canvas = View->ViewInfo()->GetCanvas();
  canvas->SetFont(params.Font);
  int zero = canvas->TextWidth("0");
  // A canvas that measured nothing would make the expected widths below meaningless, so the test
  // stops here.
  ASSERT_GT(zero, 0);

  struct Case {
    const char* name;
    const char* field;
    int displayWidth; // 0: the field's own
    int minWidth;
    int expected;
  };
  // The width is the display width times a zero's width plus 4, then held between the column's
  // minimum and cxGridItemMaxWidth. If a zero is 6 wide, 10 gives 64 and 1 gives 10, which the
  // minimum lifts to 40. In the last row the product does not fit an int, and the result must
  // still be the maximum instead of a wrapped number.
  const Case cases[] = {
      {"display width 10", "NAME", 10, 20, zero * 10 + 4},
      {"display width 1 under the minimum", "NAME", 1, 40, 40},
      {"no field", "NOSUCH", 0, 20, 64},
      {"a display width wider than a column can be", "NAME", 1000000, 20, cxGridItemMaxWidth},
      {"the largest display width", "NAME", INT_MAX, 20, cxGridItemMaxWidth},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TcxGridDBColumn* column = Column("NAME");
    // Set for every case, because the case without a field leaves the column bound to nothing and
    // the next one needs NAME again.
    column->DataBinding()->SetFieldName(c.field);
    column->SetMinWidth(c.minWidth);
    // Zero has to skip this line: NOSUCH has no field to set a width on. A width set here stays on
    // the field, which is why the later NAME cases set their own.
    if (c.displayWidth) DataSet->FindField(c.field)->SetDisplayWidth(c.displayWidth);
    EXPECT_EQ(column->Width(), c.expected);
  }
}

TEST_F(GridDBTableView, DefaultEditorComesFromTheFieldsRegistry) {
  // Owns forName, so resetting it later frees the item while the column still uses its properties.
  auto repository = std::make_unique<TComponent>(nullptr);
  auto* forName = new TGridTestRepositoryItem(repository.get());
  std::vector<TField*> asked;
  // The lookup is global and holds references to locals of this test. When reset() is called on
  // the repository, the smart pointer is empty before the old object is deleted, so the check on
  // it already answers null while the items are being freed.
  cxSetGridDefaultDBRepositoryItemLookup([&](TField* field) -> TcxEditRepositoryItem* {
    asked.push_back(field);
    // Nothing while the repository goes: its items are being freed.
    return repository && field && field->FieldName() == "NAME" ? forName : nullptr;
  });
  // Declared after the locals the lookup refers to, so it is destroyed first and unhooks the
  // lookup before they go, also when the test ends early.
  auto reset = TScopeExit([] { cxSetGridDefaultDBRepositoryItemLookup(nullptr); });
  // The column was bound to NAME in SetUp, before the lookup was set. Going to ID and back makes a
  // real change of field, so that the lookup is asked.
  Column("NAME")->DataBinding()->SetFieldName("ID");
  Column("NAME")->DataBinding()->SetFieldName("NAME");
  EXPECT_EQ(Column("NAME")->GetProperties(), forName->Properties());
  EXPECT_NE(std::find(asked.begin(), asked.end(), DataSet->FindField("NAME")), asked.end());
  // A field the registry has nothing for keeps the value type's editor.
  Column("ID")->DataBinding()->SetFieldName("AGE");
  EXPECT_NE(Column("ID")->GetProperties(), forName->Properties());
  // The item going away leaves the column with the value type's editor.
  repository.reset();
  // The old properties object is freed by now, so its address proves nothing; the class of the
  // present properties is compared instead.
  EXPECT_EQ(dynamic_cast<TGridTestProperties*>(Column("NAME")->GetProperties()), nullptr);
}

TEST_F(GridDBTableView, EditorDefaultsFollowTheField) {
  TcxGridDBDefaultValuesProvider* name = Provider("NAME");
  // Comes from the size given to the NAME field, 10 characters. AGE is a number and has no such
  // limit, which reads as 0.
  EXPECT_EQ(name->DefaultMaxLength(), 10);
  EXPECT_FALSE(name->DefaultReadOnly());
  EXPECT_TRUE(name->DefaultCanModify());
  EXPECT_EQ(Provider("AGE")->DefaultMaxLength(), 0);
  EXPECT_EQ(Provider("AGE")->DefaultAlignment(), DataSet->FindField("AGE")->Alignment());
  // The provider obtained at the start is used again afterwards: it reads the field when asked and
  // keeps no copy of the flag.
  DataSet->FindField("NAME")->SetReadOnly(true);
  EXPECT_TRUE(name->DefaultReadOnly());
  EXPECT_FALSE(name->DefaultCanModify());

  // The field's display format is no display format of the grid's; a
  // display-text handler of the column is.
  EXPECT_FALSE(name->HasDisplayFormat());
  // An empty handler is enough, as having one is what counts, not whether it changes the text.
  Column("NAME")->OnGetDisplayText = [](TcxCustomGridTableItem*, TcxCustomGridRecord*, std::string&) {};
  EXPECT_TRUE(name->HasDisplayFormat());
}

TEST_F(GridDBTableView, EditedCellIsPostedToTheDataset) {
  TcxCustomDataController* data = View->DataController();
  TcxGridDBColumn* name = Column("NAME");
  // A row index. Nothing is sorted, grouped or filtered here, so row 2 is also record 2, Cid.
  data->ChangeFocusedRowIndex(2);
  data->Edit();
  name->SetEditValue(Variant("Cyd"));
  data->Post();
  // First the stored row is checked, then the field of the current record. The second holds only
  // if focusing row 2 also moved the dataset to that record.
  EXPECT_EQ(VarToStr(DataSet->RowValue(2, "NAME")), "Cyd");
  EXPECT_EQ(DataSet->FieldByName("NAME")->AsString(), "Cyd");

  // Read back from the dataset after a full reload.
  DataSet->Refresh();
  EXPECT_EQ(Text(2, "NAME"), "Cyd");
  // The neighbouring row shows that the value went to the focused record alone.
  EXPECT_EQ(Text(1, "NAME"), "Bob");
}

TEST_F(GridDBTableView, SurvivesTheDatasetClosingRefreshingAndLosingFields) {
  TcxCustomDataController* data = View->DataController();

  // Closed in the middle of an edit: the edit is gone, nothing dangles.
  data->ChangeFocusedRowIndex(1);
  data->Edit();
  Column("NAME")->SetEditValue(Variant("Bea"));
  // Closing takes the records and fields away while the edited value is still pending in the view.
  DataSet->Close();
  EXPECT_EQ(data->GetRecordCount(), 0);
  EXPECT_EQ(Provider("NAME")->Field(), nullptr);
  EXPECT_EQ(Column("NAME")->Caption(), "NAME");
  EXPECT_EQ(Column("NAME")->Width(), 64);
  // Without a field there is nowhere to write a value, so the default turns to read-only although
  // NAME itself allowed editing.
  EXPECT_TRUE(Provider("NAME")->DefaultReadOnly());
  // Lets queued painting and updates run against the closed dataset, where a kept pointer to a
  // field or record would show.
  PumpMessages();

  DataSet->Open();
  ASSERT_EQ(data->GetRecordCount(), 4);
  // Bob and not Bea: the value typed before the close was neither posted nor carried over to the
  // reopened dataset.
  EXPECT_EQ(Text(1, "NAME"), "Bob");
  EXPECT_EQ(Provider("NAME")->Field(), DataSet->FindField("NAME"));

  // Rows added behind the view's back show after a refresh.
  DataSet->AddRow({Variant(5), Variant(std::string("Eve")), Variant(34)});
  // AddRow changes the stored rows without telling the view, so the count goes from 4 to 5 only
  // with this call.
  DataSet->Refresh();
  ASSERT_EQ(data->GetRecordCount(), 5);
  EXPECT_EQ(Text(4, "NAME"), "Eve");

  // Another dataset without AGE: that column is left without a field,
  // the others show the new rows.
  Other = MakeDataSet(false);
  // Opened before it is handed to the source, so the view goes from one open dataset straight to
  // another, without an empty state between.
  Other->Open();
  Source->SetDataSet(Other.get());
  ASSERT_EQ(data->GetRecordCount(), 4);
  EXPECT_EQ(Text(3, "NAME"), "Dan");
  EXPECT_EQ(Column("AGE")->DataBinding()->Field(), nullptr);
  EXPECT_EQ(Provider("AGE")->Field(), nullptr);
  EXPECT_TRUE(VarIsNull(data->GetValue(0, Column("AGE")->Index())));
  Other.reset();
  // The dataset was destroyed while the source still pointed to it. The source has to let go by
  // itself, and the view empties as if the dataset had closed.
  EXPECT_EQ(data->GetRecordCount(), 0);
  EXPECT_EQ(Provider("NAME")->Field(), nullptr);
  PumpMessages();
}

// The dataset closes, is refreshed or changes its fields while a column
// is being sized, the filter popup is open or the customization form is
// shown: each ends or goes on cleanly and the view stays usable.
TEST_F(GridDBTableView, ADragThePopupAndTheCustomizationFormSurviveTheDatasetChanging) {
  struct Change {
    const char* name;
    std::function<void()> run;
    // The record count the view must have once run has finished and the messages are processed.
    int records;
  };
  const Change changes[] = {
      {"the dataset closing", [this] { DataSet->Close(); }, 0},
      {"the dataset refreshed", [this] { DataSet->Refresh(); }, 4},
      {"another dataset without AGE",
       [this] {
         Other = MakeDataSet(false);
         Other->Open();
         Source->SetDataSet(Other.get());
       },
       4},
  };
  enum class Situation { SizingAColumn, FilterPopupOpen, CustomizationForm };
  const std::pair<Situation, const char*> situations[] = {{Situation::SizingAColumn, "sizing AGE"},
                                                          {Situation::FilterPopupOpen, "the popup open for AGE"},
                                                          {Situation::CustomizationForm, "the form shown"}};
  // Three situations times three changes make nine runs, each on a newly built fixture, because a
  // change leaves the dataset closed or replaced.
  for (const auto& [situation, situationName] : situations)
    for (const Change& change : changes) {
      SCOPED_TRACE(std::string(situationName) + ", " + change.name);
      ASSERT_NO_FATAL_FAILURE(SetUp());
      auto* info = static_cast<TcxGridTableViewInfo*>(View->ViewInfo());
      // Header bounds exist only after a layout, and both the drag point and the filter button are
      // taken from them.
      info->Recalculate();
      auto* controller = static_cast<TcxGridTableController*>(View->Controller());
      TcxGridSite* site = View->GetSite();
      TcxGridColumnHeaderViewInfo* header = info->HeaderViewInfo()->Items(Column("AGE")->VisibleIndex());
      TcxGridFilterPopup* popup = nullptr;
      // Two pixels inside the right edge of the AGE header and halfway down, where a press starts
      // sizing that column.
      const TPoint edge{header->Bounds.Right - 2, (header->Bounds.Top + header->Bounds.Bottom) / 2};
      // Kept as a number because the change may replace the layout, after which the header pointer
      // must not be used.
      const int width = header->Bounds.Width();
      switch (situation) {
        case Situation::SizingAColumn: {
          ASSERT_TRUE(controller->StartDragAndDrop(edge));
          // The drag begins without a mouse: the controller first accepts the point, then the site
          // enters the drag and gets one move at the starting point, which leaves the width as it
          // was.
          site->BeginDragAndDrop();
          bool accepted = false;
          site->DragAndDrop(edge, accepted);
          break;
        }
        case Situation::FilterPopupOpen:
          popup = cxGridFilterPopup(View);
          // Without its own message loop the popup call returns at once, leaving the popup open so
          // that the dataset can be changed under it.
          popup->SetModalLoop(false);
          popup->PopupForButton(static_cast<TcxGridColumnHeaderFilterButtonViewInfo*>(
              header->FindArea(&TcxGridColumnHeaderFilterButtonViewInfo::StaticClass())));
          ASSERT_TRUE(popup->IsVisiblePopup());
          break;
        case Situation::CustomizationForm:
          // The form lists hidden columns, so one is hidden to give it a single known entry.
          Column("ID")->SetVisible(false);
          controller->SetCustomization(true);
          ASSERT_NE(controller->CustomizationForm(), nullptr);
          break;
      }
      change.run();
      PumpMessages();
      EXPECT_EQ(View->DataController()->GetRecordCount(), change.records);
      switch (situation) {
        case Situation::SizingAColumn: {
          bool accepted = false;
          // The drag goes on after the change, 25 pixels to the right of where it began. The
          // result counts from the width before the change: a header 64 wide ends at 89, even if
          // the column has lost its field meanwhile.
          site->DragAndDrop(TPoint{edge.X + 25, edge.Y}, accepted);
          site->FinishDragAndDrop(true);
          EXPECT_EQ(site->DragAndDropPhase(), dndNone);
          EXPECT_EQ(controller->SizingColumn(), nullptr);
          EXPECT_EQ(Column("AGE")->Width(), width + 25);
          break;
        }
        case Situation::FilterPopupOpen:
          // The new layout took the button the popup was opened for: the
          // popup forgets it and a pick only closes it.
          EXPECT_EQ(popup->FilterButtonViewInfo(), nullptr);
          // The last entry of the list is picked so that, if the popup still acted on the column,
          // a filter would appear.
          popup->ApplyEntry(popup->ValueList()->Count() - 1);
          EXPECT_FALSE(popup->IsVisiblePopup());
          EXPECT_TRUE(View->DataController()->Filter().IsEmpty());
          break;
        case Situation::CustomizationForm:
          ASSERT_NE(controller->CustomizationForm(), nullptr);
          // Still one entry: AGE losing its field does not make it a hidden column, so it must not
          // join ID in the list.
          ASSERT_EQ(controller->CustomizationForm()->ColumnsListBox()->Count(), 1);
          EXPECT_EQ(controller->CustomizationForm()->ColumnsListBox()->Columns(0), Column("ID"));
          controller->SetCustomization(false);
          EXPECT_EQ(controller->CustomizationForm(), nullptr);
          break;
      }
      // A new layout and another round of messages show that the view still works after the drag,
      // popup or form has ended.
      info->Recalculate();
      PumpMessages();
      // Called by hand so that the next run starts from nothing. If an assertion leaves the loop
      // early, gtest's own call cleans up.
      TearDown();
    }
}

TEST_F(GridDBTableView, ACopiedViewBindsItsColumnsToTheSameFields) {
  // Owned by the same grid but put on no level, so it loads and formats records without being on
  // screen.
  auto* copy = new TcxGridDBTableView(static_cast<TcxControl*>(Shown->Grid));
  copy->Assign(View);
  ASSERT_EQ(copy->ColumnCount(), 3);
  // The field names have to arrive with Assign alone, before the copy is given a data source.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(copy->Columns(i)->DataBinding()->FieldName(), kFields[i]);
  copy->DataController()->SetDataSource(Source.get());
  ASSERT_EQ(copy->DataController()->GetRecordCount(), 4);
  EXPECT_EQ(copy->DataController()->GetDisplayText(2, 1), "Cid");
  EXPECT_EQ(copy->Columns(2)->Caption(), "AGE");

  // A column copied from a DB column takes its field name.
  TcxGridDBColumn* column = copy->CreateColumn();
  column->SetDataBinding(Column("NAME")->DataBinding());
  EXPECT_EQ(column->DataBinding()->FieldName(), "NAME");
  // The new column is the fourth, index 3, and reads the same field as column 1 of the copy.
  EXPECT_EQ(copy->DataController()->GetDisplayText(0, column->Index()), "Ann");
}

TEST_F(GridDBTableView, StoredLayoutKeepsFieldNamesAndTheDatasetFilterFlag) {
  TTestLayoutStore store(true);
  TStoredSection stored = store.Store(View, {gsoUseFilter});
  bool found = false;
  // Looks for the value FieldName in the section named after the column. The flag starts false, so
  // a missing section fails the test just as a wrong value does.
  for (const TStoredSection& child : stored.Children)
    for (const auto& [name, value] : child.Values)
      if (child.Name == "VAGE" && name == "FieldName") found = VarToStr(value) == "AGE";
  EXPECT_TRUE(found);
  // Bound elsewhere first, so that finding AGE afterwards can only come from the restored layout.
  Column("AGE")->DataBinding()->SetFieldName("ID");
  store.Restore(View, stored, {gsoUseFilter});
  EXPECT_EQ(Column("AGE")->DataBinding()->FieldName(), "AGE");

  struct Case {
    const char* name;
    const char* text;
    bool throws;
    bool expected;
  };
  // The order matters: text that is not a Boolean must throw and leave the earlier value in place.
  // The two throwing rows expect true because "True" was set just before them; placed after
  // "false" they would expect false.
  const Case cases[] = {
      {"upper case", "TRUE", false, true},
      {"lower case", "false", false, false},
      {"mixed case", "True", false, true},
      {"not a Boolean", "yes", true, true},
      {"empty", "", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.throws)
      EXPECT_THROW(View->SetStoredPropertyValue("FilterAutoDataSetFilter", Variant(std::string(c.text))),
                   EPropertyConvertError);
    else
      View->SetStoredPropertyValue("FilterAutoDataSetFilter", Variant(std::string(c.text)));
    // The flag is read from the filter and from the stored property, so both must agree, also
    // after a rejected value.
    EXPECT_EQ(View->DataController()->DBFilter().AutoDataSetFilter(), c.expected);
    EXPECT_EQ(View->GetStoredPropertyValue("FilterAutoDataSetFilter").AsBoolean(), c.expected);
  }
}

// A layout stored while the view had AGE, restored after AGE went: the
// condition on AGE has nothing to compare and is left out, so the records
// stay and a value picked from the popup afterwards filters them alone.
TEST_F(GridDBTableView, AStoredFilterOnAColumnTheViewLostIsLeftOut) {
  TcxDataFilterCriteria& filter = View->DataController()->Filter();
  // The conditions are added inside one update, so the filter is applied once, complete, at
  // EndUpdate.
  filter.BeginUpdate();
  TcxFilterCriteriaItemList* either = filter.Root()->AddItemList(fbkOr);
  filter.AddItem(either, Column("AGE"), fokGreater, Variant(31));
  filter.AddItem(either, Column("AGE"), fokLess, Variant(31));
  filter.AddItem(nullptr, Column("ID"), fokLess, Variant(10));
  filter.SetActive(true);
  filter.EndUpdate();
  // The filter is (AGE > 31 or AGE < 31) and ID < 10. With ages 30 to 33 it drops just Bob, who is
  // 31, leaving three rows.
  ASSERT_EQ(View->DataController()->GetRowCount(), 3);
  TTestLayoutStore store(true);
  TStoredSection stored = store.Store(View, {gsoUseFilter});
  // The column's section is removed as well; otherwise restoring could make the AGE column again
  // and the condition would have something to compare.
  std::erase_if(stored.Children, [](const TStoredSection& child) { return child.Name == "VAGE"; });
  delete Column("AGE");
  // Emptied so that what is found after Restore comes from the stored layout and not from what was
  // left here.
  filter.Clear();

  store.Restore(View, stored, {gsoUseFilter});
  EXPECT_TRUE(filter.Active());
  // Both conditions of the OR group named AGE, so the group disappears whole instead of staying as
  // an empty pair of brackets. ID < 10 holds for all four records.
  EXPECT_EQ(filter.FilterText(), "(ID < 10)");
  EXPECT_EQ(View->DataController()->GetRowCount(), 4);

  auto* info = static_cast<TcxGridTableViewInfo*>(View->ViewInfo());
  info->Recalculate();
  TcxGridColumnHeaderViewInfo* header = info->HeaderViewInfo()->Items(Column("NAME")->VisibleIndex());
  TcxGridFilterPopup* popup = cxGridFilterPopup(View);
  popup->SetModalLoop(false);
  popup->PopupForButton(static_cast<TcxGridColumnHeaderFilterButtonViewInfo*>(
      header->FindArea(&TcxGridColumnHeaderFilterButtonViewInfo::StaticClass())));
  ASSERT_TRUE(popup->IsVisiblePopup());
  // Found by its text, as the list may hold entries other than values and its order is not the
  // subject here.
  int dan = -1;
  for (int i = 0; i < popup->ValueList()->Count(); ++i)
    if (popup->ValueList()->Items(i).DisplayText == "Dan") dan = i;
  ASSERT_GE(dan, 0);
  popup->ApplyEntry(dan);
  EXPECT_EQ(View->DataController()->GetRowCount(), 1);
  // The picked value is joined to the restored condition by AND: Dan has ID 4, which is below 10,
  // so one row remains.
  EXPECT_EQ(filter.FilterText(), "(ID < 10) AND (NAME = 'Dan')");
  PumpMessages();
}

// A layout stored while the dataset had AGE, restored over one without
// it: the column, sorting, grouping and filter condition that name AGE
// are left out, and the rest is restored, whether the view lost its AGE
// column as well or kept it.
TEST_F(GridDBTableView, AStoredLayoutLeavesOutWhatNamesAFieldTheDatasetLost) {
  for (bool columnKept : {false, true}) {
    SCOPED_TRACE(columnKept ? "the view kept its AGE column" : "the view lost its AGE column");
    ASSERT_NO_FATAL_FAILURE(SetUp());
    TcxDataFilterCriteria& filter = View->DataController()->Filter();
    filter.BeginUpdate();
    // Together with the next condition this leaves Cid and Dan. Ann is 30 and fails AGE > 30, so
    // her return after the restore shows that this condition alone was dropped.
    filter.AddItem(nullptr, Column("AGE"), fokGreater, Variant(30));
    filter.AddItem(nullptr, Column("NAME"), fokNotEqual, Variant(std::string("Bob")));
    filter.SetActive(true);
    filter.EndUpdate();
    Column("AGE")->SetSortOrder(soDescending);
    Column("AGE")->SetGroupIndex(0);
    Column("NAME")->SetCaption("Full name");
    Column("NAME")->SetSortOrder(soAscending);
    ASSERT_EQ(filter.FilterText(), "(AGE > 30) AND (NAME <> 'Bob')");
    TTestLayoutStore store(true);
    TStoredSection stored = store.Store(View, {gsoUseFilter});

    // The program starts again over a dataset without AGE.
    filter.Clear();
    // Sorting, grouping and captions are put back by hand, so that those checked after Restore
    // must come from the stored layout.
    Column("AGE")->SetGroupIndex(-1);
    Column("AGE")->SetSortOrder(soNone);
    Column("NAME")->SetCaption("NAME");
    Column("NAME")->SetSortOrder(soNone);
    if (!columnKept) delete Column("AGE");
    Other = MakeDataSet(false);
    Other->Open();
    // The source is switched before the restore, because whether a part is left out depends on the
    // fields the dataset has at that time.
    Source->SetDataSet(Other.get());

    ASSERT_NO_THROW(store.Restore(View, stored, {gsoUseFilter}));
    TcxGridDBColumn* age = Column("AGE");
    if (columnKept) {
      // A kept column stays, but without the stored sorting and grouping, which would work on a
      // field that is not there.
      ASSERT_NE(age, nullptr);
      EXPECT_EQ(age->SortOrder(), soNone);
      EXPECT_EQ(age->GroupIndex(), -1);
    } else {
      EXPECT_EQ(age, nullptr) << "a column for a field that is not there was made";
    }
    EXPECT_EQ(View->GroupedItemCount(), 0);
    EXPECT_TRUE(filter.Active());
    EXPECT_EQ(filter.FilterText(), "(NAME <> 'Bob')");
    EXPECT_EQ(Column("NAME")->Caption(), "Full name");
    EXPECT_EQ(Column("NAME")->SortOrder(), soAscending);
    TcxCustomDataController* data = View->DataController();
    std::vector<std::string> names;
    // Rows are walked in display order and turned into record indexes, since display text is asked
    // by record. Had the grouping come back, group rows would appear among them.
    for (int row = 0; row < data->GetRowCount(); ++row)
      names.push_back(data->GetDisplayText(data->GetRowInfo(row).RecordIndex, Column("NAME")->Index()));
    // Bob is filtered out and the rest are in ascending order by name, so filter and sorting are
    // both checked here.
    EXPECT_EQ(names, (std::vector<std::string>{"Ann", "Cid", "Dan"}));
    TearDown();
  }
}

TEST_F(GridDBTableView, SummaryItemIsStoredAsItsColumnsName) {
  auto* item =
      static_cast<TcxGridDBTableSummaryItem*>(View->DataController()->Summary().FooterSummaryItems()->Add());
  std::vector<std::string> names;
  // The call adds the name Column to the list and still returns false, so the result must not be
  // read as "nothing to store".
  EXPECT_FALSE(item->GetProperties(names));
  EXPECT_EQ(names, std::vector<std::string>{"Column"});
  Variant value;
  item->GetPropertyValue("Column", value);
  EXPECT_EQ(VarToStr(value), "");

  // The text is the component name VAGE, not the field name AGE, so a stored summary keeps its
  // column even when the column is bound to another field.
  item->SetPropertyValue("Column", Variant(std::string("VAGE")));
  EXPECT_EQ(item->Column(), Column("AGE"));
  item->GetPropertyValue("Column", value);
  EXPECT_EQ(VarToStr(value), "VAGE");
  item->SetPropertyValue("Column", Variant(std::string("VNOSUCH")));
  // An unknown name clears the column; the AGE set before does not stay.
  EXPECT_EQ(item->Column(), nullptr);
}

TEST_F(GridDBTableView, GridModeScrollBarFollowsDatasetRecordNumbers) {
  TcxGridDBDataController* data = View->DataController();
  data->DataModeController().SetGridMode(true);
  ASSERT_TRUE(data->IsGridMode());
  // Grid mode changes how many rows are loaded, so the view gets a chance to lay itself out before
  // its screen size is read.
  PumpMessages();
  // The layout's screen of rows, not the controller's fixed hundred.
  int rowsPerScreen = static_cast<TcxCustomGridTableViewInfo*>(View->ViewInfo())->GetDefaultGridModeBufferCount();
  ASSERT_GT(rowsPerScreen, 2);
  EXPECT_EQ(data->GetDefaultGridModeBufferCount(), rowsPerScreen);
  // Record numbers count from 1 and scroll bar positions from 0: record 3 is position 2, and
  // setting position 0 below goes to record 1.
  DataSet->SetRecNo(3);
  EXPECT_TRUE(data->IsSequencedScrolling());
  EXPECT_EQ(data->GetScrollBarPos(), 2);
  EXPECT_GE(data->GetScrollBarRecordCount(), 4);
  EXPECT_TRUE(data->SetScrollBarPos(0));
  EXPECT_EQ(DataSet->RecNo(), 1);

  // Grouped rows are no longer of one height.
  Column("NAME")->SetGroupIndex(0);
  // Once sequenced scrolling is off, the position and count are -1 and a new position is refused,
  // so the dataset stays on record 1.
  EXPECT_FALSE(data->IsSequencedScrolling());
  EXPECT_EQ(data->GetScrollBarPos(), -1);
  EXPECT_EQ(data->GetScrollBarRecordCount(), -1);
  EXPECT_FALSE(data->SetScrollBarPos(2));
  EXPECT_EQ(DataSet->RecNo(), 1);

  // Outside grid mode the view scrolls its loaded rows itself.
  Column("NAME")->SetGroupIndex(-1);
  data->DataModeController().SetGridMode(false);
  EXPECT_FALSE(data->IsSequencedScrolling());
  // False tells the caller that the data controller did not scroll, which leaves the scrolling to
  // the view.
  EXPECT_FALSE(data->DoScroll(true));
}

TEST_F(GridDBTableView, BestFitTakesTheWidestValueOfTheRecordsInRange) {
  TcxGridDBColumn* name = Column("NAME");
  name->SetPropertiesClass(&TcxTextEditProperties::StaticClass());
  TcxCustomDataController* data = View->DataController();
  // Row 3 is Dan. A much longer name at the far end is seen only if the calculation goes through
  // all four records.
  data->ChangeFocusedRowIndex(3);
  data->Edit();
  name->SetEditValue(Variant("Maximilian"));
  data->Post();
  TcxStyleDrawParams params;
  name->Styles()->GetContentParams(nullptr, params);
  TcxCanvas* canvas = View->Painter()->GetCanvas();
  // The text must be measured in the column's own font, otherwise the bounds below compare
  // different things.
  canvas->SetFont(params.Font);
  int longest = canvas->TextWidth("Maximilian");

  int all = name->CalculateBestFitWidth();
  // The result is the text plus some room around it, so it is held between the bare text and 20
  // pixels more, not to an exact number.
  EXPECT_GT(all, longest);
  EXPECT_LT(all, longest + 20);
  // Only the first record from the top: the short names.
  View->OptionsBehavior()->SetBestFitMaxRecordCount(1);
  // With a limit of one record Ann alone is measured, so the long name in the fourth record has no
  // effect.
  int first = name->CalculateBestFitWidth();
  EXPECT_LT(first, all);
  EXPECT_GT(first, canvas->TextWidth("Ann"));

  // Zero means no limit here, so applying the best fit gives the same width as the first
  // calculation.
  View->OptionsBehavior()->SetBestFitMaxRecordCount(0);
  name->ApplyBestFit();
  EXPECT_EQ(name->Width(), all);
  // The width is forced only while it is being applied; a flag left on would affect later width
  // changes.
  EXPECT_FALSE(name->IsForcingWidth());
}

TEST_F(GridDBTableView, DataSourceOfAnotherModuleIsAComponentItDependsOn) {
  std::vector<TComponent*> links;
  View->GetFakeComponentLinks(links);
  EXPECT_TRUE(links.empty()) << "a data source without owner";

  auto module = std::make_unique<TComponent>(nullptr);
  // Owned by the module, which is therefore the component the view depends on, rather than the
  // source itself.
  auto* source = new TDataSource(module.get());
  source->SetDataSet(DataSet.get());
  View->DataController()->SetDataSource(source);
  // The list already holds the module, and the call adds to the list it is given, so it must not
  // enter it a second time. The empty list afterwards checks that it is added at all.
  links = {module.get()};
  View->GetFakeComponentLinks(links);
  EXPECT_EQ(std::count(links.begin(), links.end(), module.get()), 1);
  links.clear();
  View->GetFakeComponentLinks(links);
  EXPECT_EQ(std::count(links.begin(), links.end(), module.get()), 1);

  // One owned by the view's own owner is none.
  auto* local = new TDataSource(View->Owner());
  local->SetDataSet(DataSet.get());
  View->DataController()->SetDataSource(local);
  links.clear();
  View->GetFakeComponentLinks(links);
  // The view's owner is the grid, and a source with that same owner adds no dependency, as the two
  // belong together already.
  EXPECT_EQ(std::count(links.begin(), links.end(), View->Owner()), 0);
  // Returns to the fixture's source, so the view no longer uses the local one when the grid and
  // what it owns are freed.
  View->DataController()->SetDataSource(Source.get());
}

// A form sets up its columns before it binds the view to its data: a
// lookup column's width set then, wherever the view is on its way to the
// screen, is kept and laid out once the data comes.
TEST(GridDBTableViewUnbound, ALookupColumnsWidthSetBeforeTheDataIsBoundIsKept) {
  // The three moments at which the width is set, in the order in which the test passes through
  // them.
  enum class TWhen { BeforeItsLevel, BeforeTheFormShows, OnScreen };
  struct Case {
    const char* name;
    TWhen when;
    bool listSourceWithData; // the cities' source has its dataset already
  };
  const Case cases[] = {
      {"before the view is put on its level", TWhen::BeforeItsLevel, false},
      {"on its level before the form shows", TWhen::BeforeTheFormShows, false},
      {"shown, before the data", TWhen::OnScreen, false},
      {"shown, the cities already there", TWhen::OnScreen, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Declared before the sources and the form, so it is destroyed after them: the datasets must
    // outlive the sources, and the sources the form with its view.
    std::unique_ptr<TPeopleTable> people = MakeMemoryPeople();
    TDataSource source(nullptr), citySource(nullptr);
    TFormPtr<TForm> form = MakeForm<TForm>();
    form->SetBounds(40, 40, 500, 300);
    auto* grid = new TcxGridControl(form.get());
    grid->SetParent(form.get());
    grid->SetBounds(0, 0, 450, 250);
    auto* view = new TcxGridDBTableView(static_cast<TcxControl*>(grid));
    view->SetName("V");
    TcxGridDBColumn* city = view->CreateColumn();
    city->SetName("VCITY_ID");
    city->DataBinding()->SetFieldName("CITY_ID");
    city->SetPropertiesClass(&TcxLookupComboBoxProperties::StaticClass());
    // The cast is right because the line above has just given the column this class of properties.
    // The list source is attached while it may still have no dataset.
    auto* lookup = static_cast<TcxLookupComboBoxProperties*>(city->Properties());
    lookup->SetListSource(&citySource);
    lookup->SetKeyFieldNames("ID");
    lookup->SetListFieldNames("NAME");
    TDataSet* persons = people->MakePeople({{1, "Ann", 30, 0, "", 2}, {2, "Bob", 40, 0, "", 0}}, true);
    TDataSet* cities = people->MakeCities();
    if (c.listSourceWithData) {
      citySource.SetDataSet(cities);
      cities->Open();
    }
    // Called at all three moments, but it acts only at the one the case names, so the cases differ
    // in nothing but the time. The width is read back at once to show that it is accepted before
    // there is a field.
    auto setWidth = [&](TWhen when) {
      if (when != c.when) return;
      city->SetWidth(123);
      EXPECT_EQ(city->Width(), 123);
    };
    setWidth(TWhen::BeforeItsLevel);
    auto* level = new TcxGridLevel(form.get());
    grid->RootLevel()->AddItem(level);
    // From here the grid shows this view; before it, the view belongs to the grid but has no place
    // in it.
    level->SetGridView(view);
    setWidth(TWhen::BeforeTheFormShows);
    form->Show();
    PumpMessages();
    setWidth(TWhen::OnScreen);

    // In the last case the source already has this dataset and it is open, so these two calls
    // repeat a state that is there.
    citySource.SetDataSet(cities);
    cities->Open();
    source.SetDataSet(persons);
    view->DataController()->SetDataSource(&source);
    // The field arrives only now. A column without a width of its own would take the default for
    // that field at this point, and 123 has to win over it.
    persons->Open();
    PumpMessages();
    EXPECT_EQ(city->Width(), 123);
    auto* info = static_cast<TcxGridTableViewInfo*>(view->ViewInfo());
    // The laid out header is checked besides the property, as a width could be kept in the column
    // and still be ignored on screen.
    EXPECT_EQ(info->HeaderViewInfo()->Items(0)->Bounds.Width(), 123);
    // The text is the city's NAME found through its ID, so the lookup itself works and not just
    // the width.
    EXPECT_EQ(view->DataController()->GetDisplayText(0, city->Index()), "Lviv");
    view->DataController()->SetDataSource(nullptr);
  }
}

} // namespace
