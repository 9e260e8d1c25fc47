// The lookup grid over a dataset: columns bound to fields by name, their
// captions, widths, providers and default editors.
#include "editors_ext/dblookup/lookupdbgrid.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "editors_ext/dbrepository/dbregisteredrepositoryitems.h"
#include "platform/db/datalink.h"
#include "platform/db/tests/db_testdataset.h"
#include "platform/rtl/strings.h"

using namespace tarnel::editors_ext;

namespace {

// Checks the lookup grid over a dataset of five rows. The fixture fills and opens the dataset
// before it reaches the grid through the data source, and each test then makes its columns from a
// list of field names. The tests follow a column to its field, caption, editor and width, then its
// provider across a reopen, and last the focused record while the dataset's cursor moves. The grid
// is declared last and so is destroyed first, before the source and the dataset it reads.
class LookupDBGridTest : public ::testing::Test {
protected:
  void SetUp() override {
    DataSet.AddDef("ID", ftInteger);
    DataSet.AddDef("NAME", ftString, 30);
    DataSet.AddDef("ACTIVE", ftBoolean);
    // Row i holds ID i and "Name i", and ACTIVE is true for even i. Record indexes count from 0,
    // so record 2 is "Name 3".
    for (int i = 1; i <= 5; ++i) DataSet.AddRow({Variant(i), Variant("Name " + std::to_string(i)), Variant(i % 2 == 0)});
    DataSet.Open();
    Source.SetDataSet(&DataSet);
    Grid.SetDataSource(&Source);
  }
  TTestDataSet DataSet{nullptr};
  TDataSource Source{nullptr};
  TcxLookupDBGrid Grid{nullptr};
};

TEST_F(LookupDBGridTest, ColumnsFollowTheirFields) {
  Grid.SetColumnsByFieldNames(" NAME ;ACTIVE; MISSING");
  ASSERT_EQ(Grid.Columns()->Count(), 3);
  // The label changes after the columns were made, so the caption must follow the field and not a
  // copy taken at creation.
  DataSet.FieldByName("NAME")->SetDisplayLabel("Full name");
  TcxEditDBRegisteredRepositoryItems* registry = GetDefaultEditDBRepositoryItems();
  struct Case {
    const char* name;
    int column;
    std::string fieldName;
    std::string caption;
    TcxEditRepositoryItem* item;
    bool hasField;
  };
  // A column whose name matches no field still exists: it shows the name as its caption and gets
  // the default item.
  const Case cases[] = {
      {"string field", 0, "NAME", "Full name", registry->GetItemByDataType(ftString), true},
      {"boolean field", 1, "ACTIVE", "ACTIVE", registry->GetItemByDataType(ftBoolean), true},
      {"a name of no field", 2, "MISSING", "MISSING", registry->GetDefaultItem(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TcxLookupDBGridColumn* column = Grid.Columns()->Items(c.column);
    // The names are trimmed.
    EXPECT_EQ(column->FieldName(), c.fieldName);
    EXPECT_EQ(column->Caption(), c.caption);
    EXPECT_EQ(column->GetActualRepositoryItem(), c.item);
    EXPECT_EQ(column->GetField() != nullptr, c.hasField);
    // The lower-case name must find the same column, so the search ignores case.
    EXPECT_EQ(Grid.Columns()->ColumnByFieldName(AnsiLowerCase(c.fieldName)), column);
  }
  // A column without a field is 64 pixels wide; a field's column is as
  // wide as its display width of digits, and no narrower than its header.
  EXPECT_EQ(Grid.Columns()->Items(2)->Width(), 64);
  int nameWidth = Grid.Columns()->Items(0)->Width();
  // NAME is 30 characters long; at no less than 4 pixels each that is more than 120, a bound loose
  // enough for different fonts.
  EXPECT_GT(nameWidth, 30 * 4);
  // With the header hidden, its caption no longer keeps the ACTIVE column wide.
  Grid.Options()->SetShowHeader(false);
  EXPECT_LE(Grid.Columns()->Items(1)->Width(), Grid.Columns()->Items(1)->MinWidth() + 40);
  EXPECT_EQ(Grid.Columns()->ColumnByFieldName("NOPE"), nullptr);
}

TEST_F(LookupDBGridTest, ProvidersFollowTheFieldsThroughAReopen) {
  Grid.SetColumnsByFieldNames("ID;NAME");
  TcxLookupDBGridColumn* name = Grid.Columns()->Items(1);
  auto* provider = dynamic_cast<TcxCustomDBEditDefaultValuesProvider*>(name->DefaultValuesProvider());
  ASSERT_NE(provider, nullptr);
  EXPECT_EQ(provider->Field(), DataSet.FieldByName("NAME"));
  EXPECT_EQ(provider->DefaultMaxLength(), 30);
  // Reopening makes new field objects; the data change rebinds to them.
  DataSet.Close();
  DataSet.Open();
  EXPECT_EQ(provider->Field(), DataSet.FieldByName("NAME"));
  EXPECT_TRUE(provider->IsDataAvailable());
  // The grid's records are the dataset's.
  EXPECT_EQ(Grid.DataController()->GetRecordCount(), 5);
  EXPECT_EQ(Grid.DataController()->GetDisplayText(2, 1), "Name 3");
}

TEST_F(LookupDBGridTest, TheListDoesNotFollowTheDatasetCursor) {
  Grid.SetColumnsByFieldNames("ID;NAME");
  // Record 3 is not the first one, so a list that followed First() would show up as a focus of 0.
  Grid.DataController()->ChangeFocusedRecordIndex(3);
  DataSet.First();
  EXPECT_EQ(Grid.DataController()->GetFocusedRecordIndex(), 3);
  EXPECT_FALSE(Grid.DataController()->DataModeController().SyncMode());
  EXPECT_FALSE(Grid.DataController()->DataModeController().SyncInsert);
}

} // namespace
