// Table items bound through a dataset-bound data controller to a dataset
// kept in memory: the bindings reach the dataset's values, filter it and
// store its filter as any other.
#include <memory>

#include "datacontroller/db/dbdatacontroller.h"
#include "datacontroller/filters/filtercriteria.h"
#include "grid/tableview/tests/tableviewtesting.h"
#include "platform/db/datalink.h"
#include "platform/db/tests/db_testdataset.h"

using namespace tarnel::datacontroller;
using namespace tarnel::grid;

namespace {

// Swaps the data controller class of the test view for a dataset-bound one. The fixture below
// binds the view's items to fields through DB(), whose unchecked static_cast relies on the class
// returned here deriving from TcxDBDataController.
class TTestDBTableView : public TTestTableView {
  DECLARE_CLASS(TTestDBTableView, TTestTableView)
public:
  using TTestTableView::TTestTableView;
  TClass GetDataControllerClass() override { return &TTestGridDBDataController::StaticClass(); }
  TcxDBDataController* DB() { return static_cast<TcxDBDataController*>(DataController()); }
};
IMPLEMENT_CLASS(TTestDBTableView)

class GridDBBinding : public ::testing::Test {
protected:
  // Builds from the data outwards: rows, source, grid and view, field bindings, and last the open.
  // The dataset is opened once the items know their fields and the controller has its source, so
  // opening it is what brings the records in.
  void SetUp() override {
    DataSet = std::make_unique<TTestDataSet>(nullptr);
    DataSet->AddDef("NAME", ftString, 10);
    DataSet->AddDef("AGE", ftInteger);
    const char* names[] = {"Ann", "Bob", "Cid", "Dan"};
    // Record i is names[i] aged 30 + i: Ann 30, Bob 31, Cid 32, Dan 33. The numbers the tests
    // expect follow from this.
    for (int i = 0; i < 4; ++i) DataSet->AddRow({Variant(std::string(names[i])), Variant(30 + i)});
    Source = std::make_unique<TDataSource>(nullptr);
    Source->SetDataSet(DataSet.get());
    Root = std::make_unique<TComponent>(nullptr);
    Grid = new TRecordingGridControl(Root.get());
    View = new TTestDBTableView(static_cast<TcxControl*>(Grid));
    View->SetName("V");
    // The order of creation gives VNAME index 0 and VAGE index 1; the tests look the items up by
    // these names.
    for (const char* field : {"NAME", "AGE"}) {
      TcxCustomGridTableItem* item = View->CreateItem();
      item->SetName(std::string("V") + field);
      View->DB()->ChangeFieldName(item->Index(), field);
    }
    View->DB()->SetDataSource(Source.get());
    DataSet->Open();
  }
  // Users go before what they use: the view with Root, then the source it reads through, then the
  // dataset the source points to.
  void TearDown() override {
    Root.reset();
    Source.reset();
    DataSet.reset();
  }

  std::unique_ptr<TTestDataSet> DataSet;
  std::unique_ptr<TDataSource> Source;
  std::unique_ptr<TComponent> Root;
  TRecordingGridControl* Grid = nullptr;
  TTestDBTableView* View = nullptr;
};

TEST_F(GridDBBinding, ItemsShowAndFilterTheDatasetsValues) {
  TcxCustomDataController* data = View->DataController();
  ASSERT_EQ(data->GetRecordCount(), 4);
  TcxCustomGridTableItem* name = View->FindItemByName("VNAME");
  TcxCustomGridTableItem* age = View->FindItemByName("VAGE");
  EXPECT_EQ(data->GetDisplayText(2, name->Index()), "Cid");
  EXPECT_EQ(data->GetValue(3, age->Index()).AsInteger(), 33);
  EXPECT_EQ(name->DataBinding()->GetDataController(), data);
  EXPECT_EQ(name->Width(), 64);

  // Ages above 31 are 32 and 33, so Cid and Dan stay; Bob's 31 is not greater than itself.
  age->DataBinding()->AddToFilter(nullptr, fokGreater, Variant(31), "", false);
  View->DataController()->Filter().SetActive(true);
  EXPECT_EQ(data->GetRowCount(), 2);
  EXPECT_TRUE(age->Filtered());
  EXPECT_FALSE(name->Filtered());

  // The filter goes through a layout store and back into a fresh filter.
  TTestLayoutStore store(true);
  TStoredSection stored = store.Store(View, {gsoUseFilter});
  // Taking the condition away first brings back the four rows, so the two rows after the restore
  // can come from the stored filter alone.
  age->SetFiltered(false);
  EXPECT_EQ(data->GetRowCount(), 4);
  store.Restore(View, stored, {gsoUseFilter});
  EXPECT_EQ(data->GetRowCount(), 2);
  ASSERT_NE(age->DataBinding()->GetFilterCriteriaItem(), nullptr);
  EXPECT_EQ(age->DataBinding()->GetFilterCriteriaItem()->Value().AsInteger(), 31);
}

TEST_F(GridDBBinding, EditedValuesReachTheDataset) {
  TcxCustomDataController* data = View->DataController();
  TcxCustomGridTableItem* name = View->FindItemByName("VNAME");
  // Nothing is sorted, so row 1 is also the dataset's row 1, Bob.
  data->ChangeFocusedRowIndex(1);
  data->Edit();
  name->SetEditValue(Variant("Bert"));
  data->Post();
  // Read straight from the dataset, past the controller; the item's own value is compared
  // separately below.
  EXPECT_EQ(VarToStr(DataSet->RowValue(1, "NAME")), "Bert");
  Variant value;
  name->GetEditValue(value);
  EXPECT_EQ(VarToStr(value), "Bert");
}

TEST_F(GridDBBinding, ItemIDsAreTheItemsOwn) {
  TcxCustomDataController* data = View->DataController();
  // VAGE moves from index 1 to 0 but keeps ID 1, so an ID taken from the index would fail here.
  delete View->FindItemByName("VNAME");
  TcxCustomGridTableItem* age = View->FindItemByName("VAGE");
  ASSERT_EQ(age->Index(), 0);
  EXPECT_EQ(data->GetItemID(age), 1);
  EXPECT_EQ(data->FindItemByID(1), age);
}

} // namespace
