// The notice recorder of the controller tests.
#include "datacontroller/tests/controllertesting.h"

using namespace tarnel::datacontroller;

// Sets up a data controller with one item per value type class passed in and turns its notices
// into counters and a list that a test can compare. The handlers are attached after the items are
// added, so the setup itself counts nothing. Fill appends records, Column and RowRecords read them
// back in row order, and Clear resets the record so that a test sees what its next step raises.
// The handlers capture this, so the object must stay where it was built.
TTestController::TTestController(std::initializer_list<TcxValueTypeClass> types) {
  for (TcxValueTypeClass type : types) {
    Items.push_back(std::make_unique<TObject>());
    dc.AddItem(Items.back().get())->SetValueTypeClass(type);
  }
  dc.OnDataChanged = [this](TObject*) { ++DataChangedCount; };
  dc.OnUpdateControl = [this](TcxUpdateControlInfo* info) {
    if (auto* d = dynamic_cast<TcxDataChangedInfo*>(info)) DataNotices.emplace_back(d->Kind, d->ItemIndex, d->RecordIndex);
    // The casts are tested independently, not as a chain, so a notice whose class matches two of
    // these types adds to both records.
    if (dynamic_cast<TcxLayoutChangedInfo*>(info)) ++LayoutCount;
    if (dynamic_cast<TcxFocusedRowChangedInfo*>(info)) ++FocusedRowNotices;
    if (dynamic_cast<TcxFocusedRecordChangedInfo*>(info)) ++FocusedRecordNotices;
    if (dynamic_cast<TcxSelectionChangedInfo*>(info)) ++SelectionNotices;
    if (dynamic_cast<TcxSearchChangedInfo*>(info)) ++SearchNotices;
    if (dynamic_cast<TcxBookmarkChangedInfo*>(info)) ++BookmarkNotices;
  };
}

void TTestController::Fill(std::initializer_list<std::vector<Variant>> rows) {
  dc.BeginUpdate();
  int first = dc.GetRecordCount();
  // New records go behind the existing ones: with 3 records present and 2 rows passed, the count
  // becomes 5 and the rows fill records 3 and 4.
  dc.SetRecordCount(first + static_cast<int>(rows.size()));
  int r = first;
  for (const auto& row : rows) {
    for (size_t i = 0; i < row.size(); ++i) dc.SetValue(r, static_cast<int>(i), row[i]);
    ++r;
  }
  dc.EndUpdate();
}

std::vector<std::string> TTestController::Column(int itemIndex) {
  std::vector<std::string> result;
  int levels = dc.Groups().GetGroupingItemCount();
  for (int row = 0; row < dc.GetRowCount(); ++row) {
    TcxRowInfo info = dc.GetRowInfo(row);
    // Data rows sit one level below the last grouping level. Without grouping their level is 0;
    // with two grouping items, levels 0 and 1 are group rows and level 2 holds the data.
    if (info.Level == levels) result.push_back(dc.GetDisplayText(info.RecordIndex, itemIndex));
  }
  return result;
}

std::vector<int> TTestController::RowRecords() {
  std::vector<int> result;
  int levels = dc.Groups().GetGroupingItemCount();
  for (int row = 0; row < dc.GetRowCount(); ++row) {
    TcxRowInfo info = dc.GetRowInfo(row);
    result.push_back(info.Level == levels ? info.RecordIndex : -1);
  }
  return result;
}

void TTestController::Clear() {
  DataChangedCount = LayoutCount = FocusedRowNotices = FocusedRecordNotices = SelectionNotices = SearchNotices =
      BookmarkNotices = 0;
  DataNotices.clear();
}

std::vector<int> TTestController::DataKinds() const {
  std::vector<int> result;
  for (const auto& n : DataNotices) result.push_back(static_cast<int>(n.Kind));
  return result;
}

std::vector<int> TTestController::DataItems() const {
  std::vector<int> result;
  for (const auto& n : DataNotices) result.push_back(n.ItemIndex);
  return result;
}
