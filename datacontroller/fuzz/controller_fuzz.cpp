// Fuzzes an unbound controller with sequences of operations (editing,
// deleting, sorting, grouping, expanding, focusing, selecting, filtering,
// searching, update locks) and checks after each one that rows, focus,
// selection and the footer summaries still agree with the records.
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

#include "datacontroller/controller/datacontroller.h"
#include "datacontroller/controller/dcmessages.h"
#include "platform/classes/classesmodule.h"
#include "platform/rtl/exceptions.h"
#include "platform/testing/fuzzing.h"

using namespace tarnel::datacontroller;

namespace {

// The checks are called outside the try block of the loop, so what is thrown here leaves the run
// and is not taken for a refused operation.
[[noreturn]] void Broken(const std::string& what) { throw std::logic_error(what); }

// Must be called without an open update lock, since rows and summaries may lag behind the records
// until then. The index names the footer item that counts records.
void CheckInvariants(TcxDataController& dc, int countSummaryIndex) {
  int rows = dc.GetRowCount();
  int levels = dc.Groups().GetGroupingItemCount();
  int dataRows = 0;
  for (int row = 0; row < rows; ++row) {
    TcxRowInfo info = dc.GetRowInfo(row);
    if (info.Level > levels || info.Level < 0) Broken("row level out of range");
    if (info.RecordIndex < 0 || info.RecordIndex >= dc.GetRecordCount()) Broken("row without a record");
    // Levels below the number of grouping fields are group rows. With one field grouped, level 0
    // is a group and level 1 a data row.
    if (info.Level == levels) ++dataRows;
  }
  // This is compared without grouping only, because a collapsed group hides data rows that the
  // record list still holds.
  if (levels == 0 && dataRows != dc.Info().GetRecordListCount()) Broken("rows differ from the record list");
  int focused = dc.GetFocusedRowIndex();
  if (focused < -1 || focused >= rows) Broken("focused row out of range");
  if (focused != -1 && dc.GetFocusedRecordIndex() != dc.GetRowInfo(focused).RecordIndex)
    Broken("focused record is not the focused row's");
  TcxDataSelection& sel = dc.GetSelection();
  for (int i = 0; i < sel.GetCount(); ++i) {
    const TcxDataSelectionItem& item = sel.GetItem(i);
    if (item.RowIndex < 0 || item.RowIndex >= rows) Broken("selected row out of range");
    // Equal neighbours fail as well, so this also finds a row that was selected twice.
    if (i > 0 && sel.GetItem(i - 1).RowIndex >= item.RowIndex) Broken("selection not in row order");
    if (item.Level != -1 && dc.GetRowInfo(item.RowIndex).RecordIndex != item.RecordIndex)
      Broken("selected row shows another record");
  }
  // The filtered records stand in sort order, ties by record index.
  if (dc.Info().TotalSortingFieldList.GetCount() > 0) {
    const std::vector<int>& list = dc.Info().RecordList;
    // Zero counts as broken too: records with equal keys have to be told apart by their index, so
    // two different records never compare as equal. Starting at 1 lets an empty list pass.
    for (size_t i = 1; i < list.size(); ++i)
      if (dc.Info().Compare(list[i - 1], list[i]) >= 0) Broken("records out of sort order");
  }
  if (dc.IsBookmarkAvailable() && dc.Bookmark() >= dc.GetRecordCount()) Broken("bookmark beyond the records");
  if (!dc.IsEditing() && dc.GetSelection().GetCount() > 0 && dc.IsSingleSelect()) Broken("single select with entries");
  Variant count;
  dc.Summary().GetFooterSummaryValue(countSummaryIndex, count);
  if (count.AsInteger() != dc.Info().GetRecordListCount()) Broken("footer count differs from the filtered records");
}

// The float footer read in bulk (from the store's column, copied in list
// order when sorted or filtered) against the same footer value by value,
// bit for bit; checked under update locks too, where values change while
// the list stands.
void CheckFloatFooter(TcxDataController& dc, int sumIndex) {
  TcxDataFooterSummaryItems* items = dc.Summary().FooterSummaryItems();
  auto footer = [&](bool valueByValue) {
    // Having a handler, even one that does nothing, is what sends the calculation down the
    // value-by-value path. It has to be set before Calculate and is taken off right after, so that
    // the operations that follow run without it.
    items->OnSummary = valueByValue ? TcxSummaryEvent([](auto*, const auto&, auto&) {}) : TcxSummaryEvent();
    dc.Summary().Calculate();
    items->OnSummary = nullptr;
    Variant v;
    dc.Summary().GetFooterSummaryValue(sumIndex, v);
    // A result that is no double is compared by its type and text.
    if (VarType(v) != varDouble) return std::to_string(VarType(v)) + " " + VarToStr(v);
    double d = v.AsDouble();
    uint64_t bits;
    // Comparing doubles with == would take -0.0 for 0.0 and would never find a NaN equal to
    // itself; the bits show the first difference and let equal NaNs match.
    std::memcpy(&bits, &d, sizeof bits);
    return std::to_string(bits);
  };
  if (footer(false) != footer(true)) Broken("float footer differs from its value-by-value sum");
}

} // namespace

int main(int argc, char** argv) {
  TFuzzTarget target;
  target.Name = "controller";
  // The lengths are given because the seeds contain zero bytes, at which a plain C string would
  // end.
  target.Seeds = {std::string("\x00\x05\x00\x07\x01\x04\x00\x06\x02", 9),
                  std::string("\x0d\x09\x05\x01\x06\x00\x08\x02\x03\x0a", 10)};
  target.Modules = {ClassesModule()};
  target.MaxInput = 512;
  target.Run = [](const std::string& input) {
    // Each input gets a controller of its own, so a failure depends on that input alone and can be
    // repeated.
    TcxDataController dc(nullptr);
    TObject items[3];
    dc.AddItem(&items[0])->SetValueTypeClass(TcxIntegerValueType::Instance());
    dc.AddItem(&items[1])->SetValueTypeClass(TcxStringValueType::Instance());
    dc.AddItem(&items[2])->SetValueTypeClass(TcxFloatValueType::Instance());
    dc.SetMultiSelect(true);
    // The order of the two Add calls matters: the count becomes footer item 0 and the sum item 1,
    // the indexes handed to the checks below.
    TcxDataSummaryItem* countItem = dc.Summary().FooterSummaryItems()->Add();
    countItem->SetKind(skCount);
    countItem->SetItemLink(&items[0]);
    TcxDataSummaryItem* sumItem = dc.Summary().FooterSummaryItems()->Add();
    sumItem->SetKind(skSum);
    sumItem->SetItemLink(&items[2]);
    size_t pos = 0;
    // An input that runs out gives zeros, so the last operation can still finish. The cast keeps
    // bytes above 127 from turning negative where char is signed, which would make the remainders
    // below negative.
    auto next = [&]() -> int { return pos < input.size() ? static_cast<uint8_t>(input[pos++]) : 0; };
    auto value = [&](int item) {
      int v = next() % 8;
      if (v == 7) return Null();
      if (item == 1) return Variant(std::string(1, static_cast<char>('a' + v)));
      // Large values and small ones whose sum rounds differently in each order.
      static const double floats[] = {1e16, -1e16, 0.375, 0.7, -0.0, 3.0, 9007199254740993.0};
      // The order of adding shows in such sums: 1e16 + 0.375 - 1e16 gives 0, since the small part
      // is lost beside the large one, while 1e16 - 1e16 + 0.375 gives 0.375.
      return item == 2 ? Variant(floats[v]) : Variant(v);
    };
    int locks = 0;
    while (pos < input.size()) {
      // The first seed starts with 0, which picks Append. There are no rows yet, so the row takes
      // no byte; 5 % 3 picks item 2, and the next 0 makes its value 1e16.
      int op = next() % 24;
      int rows = dc.GetRowCount();
      int row = rows > 0 ? next() % rows : 0;
      int item = next() % 3;
      try {
        switch (op) {
          case 0: dc.Append(); dc.SetEditValue(item, value(item), 0); dc.Post(); break;
          case 1: dc.Insert(); dc.SetEditValue(item, value(item), 0); dc.Post(); break;
          case 2: dc.DeleteFocused(); break;
          case 3: dc.DeleteSelection(); break;
          case 4: dc.ChangeSorting(item, static_cast<TcxDataSortOrder>(next() % 3)); break;
          case 5: dc.Groups().ChangeGrouping(item, next() % 3 - 1); break;
          case 6: if (rows > 0) dc.ChangeExpanding(row, next() % 2, next() % 2); break;
          case 7: dc.ChangeFocusedRowIndex(rows > 0 ? row : -1); break;
          case 8: if (rows > 0) dc.ChangeRowSelection(row, next() % 2); break;
          case 9: if (dc.GetRecordCount() > 0) dc.SetValue(next() % dc.GetRecordCount(), item, value(item)); break;
          case 10:
            // The condition is added once; later rounds find the filter filled and just switch it
            // on or off.
            if (dc.Filter().IsEmpty()) dc.Filter().AddItem(nullptr, &items[0], fokGreater, Variant(next() % 8));
            dc.Filter().SetActive(!dc.Filter().Active());
            break;
          case 11: dc.ChangeIncrementalFilterText(1, next() % 2 ? std::string(1, static_cast<char>('a' + next() % 8)) : ""); break;
          case 12: dc.Edit(); dc.SetEditValue(item, value(item), 0); if (next() % 2) dc.CancelEdit(); else dc.Post(); break;
          case 13: {
            // Now and then enough records for the sort's bucket passes.
            int count = next() % 13;
            if (count < 12) {
              dc.SetRecordCount(count);
              break;
            }
            int seed = next();
            // This lock is closed in the same case and therefore not counted in locks. It may lie
            // inside locks that earlier operations left open.
            dc.BeginUpdate();
            dc.SetRecordCount(300);
            for (int r = 0; r < 300; ++r) {
              // As 7 and 9 share no factor, nine records in a row get all nine remainders, one of
              // them the null. With seed 0, record 0 gets -4, record 1 gets 3 and record 5 null.
              int v = (r * 7 + seed) % 9;
              dc.SetValue(r, 0, v == 8 ? Null() : Variant(v - 4));
              dc.SetValue(r, 1, v == 8 ? Null() : Variant(std::string(static_cast<size_t>(r % 3), 'x') + char('a' + v)));
              // Every fifth record is large, with the sign changing each time: record 0 has -1e16
              // and record 5 has 1e16. The small values between them make the sum sensitive to its
              // order.
              dc.SetValue(r, 2, Variant(r % 5 == 0 ? (r % 2 ? 1e16 : -1e16) : 0.1 * (r % 5)));
            }
            dc.EndUpdate();
            break;
          }
          case 14: dc.Search().Locate(1, std::string(1, static_cast<char>('a' + next() % 8))); break;
          case 15: dc.BeginUpdate(); ++locks; break;
          // A lock is released only if one is open, which keeps the calls in pairs.
          case 16: if (locks > 0) { --locks; dc.EndUpdate(); } break;
          case 17: if (next() % 2) dc.SelectAll(); else dc.ClearSelection(); break;
          case 18: dc.SetOptions(next() % 2 ? TcxDataControllerOptions{dcoCaseInsensitive, dcoSaveExpanding}
                                             : TcxDataControllerOptions{dcoSaveExpanding}); break;
          case 19: dc.Refresh(); break;
          case 20: dc.SetNewItemRow(!dc.NewItemRow()); dc.SetNewItemRowFocused(next() % 2); break;
          case 21: dc.SetNewItemRowFocused(true); dc.SetEditValue(item, value(item), 0); dc.Post(); break;
          case 22: if (next() % 2) dc.SaveBookmark(); else dc.GotoBookmark(); break;
          default: dc.ChangeSortIndex(item, next() % 3); break;
        }
      } catch (const EcxInvalidDataControllerOperation&) {
        // Operations on rows that moved under an update lock may name rows
        // that are gone; the controller refuses them.
      }
      // Rows may lag behind while a lock is open, so these checks wait; the float footer is
      // calculated anew by its own check and is compared either way.
      if (locks == 0) CheckInvariants(dc, 0);
      CheckFloatFooter(dc, 1);
    }
    while (locks-- > 0) dc.EndUpdate();
    // Releasing the locks left over can bring delayed updates that no round of the loop has
    // checked.
    CheckInvariants(dc, 0);
    CheckFloatFooter(dc, 1);
  };
  return FuzzMain(argc, argv, target);
}
