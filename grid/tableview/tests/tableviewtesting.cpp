// Test table view, items and layout store.
#include "grid/tableview/tests/tableviewtesting.h"

#include "grid/viewinfo/gridviewinfo.h"
#include "platform/rtl/typinfo.h"

using namespace tarnel::grid;

// Gives the tests a table view that needs no real drawing and a store that keeps a view's layout
// in memory. The view makes its records when first asked for and logs the recalculations instead
// of painting. The store walks a view and its direct children into a tree of sections, then writes
// such a tree back through the same property interface.
IMPLEMENT_CLASS(TGridTestProperties)
IMPLEMENT_CLASS(TGridTestRepositoryItem)
IMPLEMENT_CLASS(TTestTableItem)
IMPLEMENT_CLASS(TTestGridDBDataController)
IMPLEMENT_CLASS(TTestTableView)

TTestTableView::~TTestTableView() = default;

TClass TTestTableView::GetPainterClass() { return &TcxCustomGridPainter::StaticClass(); }
TClass TTestTableView::GetViewDataClass() { return &TcxGridViewData::StaticClass(); }
TClass TTestTableView::GetViewInfoClass() { return &TTestGridViewInfo::StaticClass(); }

TcxCustomGridRecord* TTestTableView::GetRecordByIndex(int recordIndex) {
  // With FirstShownRow 10 and ShownRowCount 5 only rows 10 to 14 have records. A record is made
  // once and kept in FRecords, so asking again gives the same pointer.
  if (recordIndex < FirstShownRow || recordIndex >= FirstShownRow + ShownRowCount) return nullptr;
  if (recordIndex >= DataController()->GetRowCount()) return nullptr;
  auto& slot = FRecords[recordIndex];
  if (!slot)
    slot = std::make_unique<TcxGridDataRow>(ViewData(), DataController()->GetRowInfo(recordIndex), recordIndex);
  return slot.get();
}

bool TTestTableView::RecalculateRecord(TcxCustomGridRecord* record, TcxCustomGridTableItem* item, TRect& bounds) {
  // Record 3 with FirstShownRow 1 has its top at 40; the item at visible index 2 then gets (100,
  // 40, 150, 60). Without an item the rectangle spans all visible items.
  int top = (record->Index() - FirstShownRow) * 20;
  bounds = item ? TRect{item->VisibleIndex() * 50, top, item->VisibleIndex() * 50 + 50, top + 20}
                : TRect{0, top, VisibleItemCount() * 50, top + 20};
  Log.push_back("recalculate " + std::to_string(record->Index()) + (item ? " " + item->Name() : std::string()));
  return true;
}

// --- TTestLayoutStore ---------------------------------------------------------------------------------------

TStoredSection TTestLayoutStore::StoreObject(IcxGridStorableObject* object, const std::string& name,
                                             TObject* instance) {
  TStoredSection section;
  section.Name = name.empty() ? object->GetObjectName() : name;
  section.ClassName = instance->ClassName();
  std::vector<std::string> names;
  object->GetProperties(names);
  for (const std::string& property : names) {
    Variant value;
    object->GetPropertyValue(property, value);
    section.Values.emplace_back(property, FAsText ? Variant(VarToStr(value)) : value);
  }
  return section;
}

TStoredSection TTestLayoutStore::Store(TcxCustomGridView* view, TcxGridStorageOptions options) {
  auto* table = dynamic_cast<TcxCustomGridTableView*>(view);
  // The options hold only for this call and are emptied at the end; the view must have them before
  // its properties are listed.
  if (table) table->StorageOptions = options;
  TStoredSection section = StoreObject(view, {}, view);
  std::vector<TcxGridStoredChild> children;
  view->GetChildren(children);
  for (const TcxGridStoredChild& child : children) {
    if (auto* object = dynamic_cast<IcxGridStorableObject*>(child.Object))
      section.Children.push_back(StoreObject(object, child.Name, child.Object));
    else
      section.Children.push_back({child.Name, child.Object->ClassName(), {}, {}});
  }
  if (table) table->StorageOptions = {};
  return section;
}

void TTestLayoutStore::RestoreObject(IcxGridStorableObject* object, const TStoredSection& section) {
  for (const auto& [name, value] : section.Values) object->SetPropertyValue(name, value);
}

void TTestLayoutStore::Restore(TcxCustomGridView* view, const TStoredSection& section,
                               TcxGridStorageOptions options) {
  auto* table = dynamic_cast<TcxCustomGridTableView*>(view);
  if (table) table->StorageOptions = options;
  std::vector<TcxGridStoredChild> existing;
  view->GetChildren(existing);
  for (const TStoredSection& child : section.Children) {
    TObject* found = nullptr;
    for (const TcxGridStoredChild& candidate : existing) {
      // A child without a name of its own is matched by its object name, the same fallback
      // StoreObject used when it wrote the section.
      auto* object = dynamic_cast<IcxGridStorableObject*>(candidate.Object);
      std::string name = candidate.Name.empty() && object ? object->GetObjectName() : candidate.Name;
      if (name == child.Name) found = candidate.Object;
    }
    if (!found) found = view->CreateChild(child.Name, child.ClassName);
    if (auto* object = dynamic_cast<IcxGridStorableObject*>(found)) RestoreObject(object, child);
  }
  // The view's own values go in last, when every stored child has been found or asked for.
  RestoreObject(view, section);
  if (table) table->StorageOptions = {};
}
