// The test criteria over a table of records.
#include "datacontroller/tests/filtertesting.h"

#include "platform/rtl/typinfo.h"

using namespace tarnel::datacontroller;

// Runs filter criteria against an in-memory table, so filters can be tested without a controller.
// A criteria item reaches its column through the item link and uses the column's ID as the
// position of the value within a record. IDs therefore have to match the positions in Columns,
// which GetItemLinkByID relies on when it turns an ID back into a column.
IMPLEMENT_CLASS(TTestCriteriaItem)
IMPLEMENT_CLASS(TTestCriteria)

void TTestCriteriaItem::GetDataValue(int recordIndex, Variant& value) {
  auto* criteria = static_cast<TTestCriteria*>(GetCriteria());
  auto* column = static_cast<TTestColumn*>(ItemLink());
  if (!column) { // a stream may name an item the owner does not have
    value = Null();
    return;
  }
  // Both lookups are checked, so a record with fewer values than the column's ID needs throws
  // std::out_of_range.
  value = criteria->Records.at(static_cast<size_t>(recordIndex)).at(static_cast<size_t>(column->ID));
}

void TTestCriteriaItem::GetFieldCaption(std::string& text) {
  text = ItemLink() ? static_cast<TTestColumn*>(ItemLink())->Caption : "?";
}

void TTestCriteriaItem::GetFieldName(std::string& text) {
  text = ItemLink() ? static_cast<TTestColumn*>(ItemLink())->Name : "?";
}

TTestCriteria::TTestCriteria() {
  Columns.push_back(std::make_unique<TTestColumn>(0, "NAME", "Name"));
  Columns.push_back(std::make_unique<TTestColumn>(1, "QTY", "Quantity"));
  Columns.push_back(std::make_unique<TTestColumn>(2, "BORN", "Born"));
  OnChanged = [this](TObject*) { ++ChangeCount; };
}

int TTestCriteria::GetIDByItemLink(TObject* itemLink) {
  return itemLink ? static_cast<TTestColumn*>(itemLink)->ID : -1;
}

TObject* TTestCriteria::GetItemLinkByID(int id) {
  // An ID outside the table, such as the -1 given for a null link, finds no column.
  return id >= 0 && id < static_cast<int>(Columns.size()) ? Columns[static_cast<size_t>(id)].get() : nullptr;
}

std::vector<int> TTestCriteria::Fitting() {
  std::vector<int> result;
  for (int i = 0; i < static_cast<int>(Records.size()); ++i)
    if (RecordFits(i)) result.push_back(i);
  return result;
}
