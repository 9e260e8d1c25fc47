// Table views made, given a stored layout and freed again, many times over
// as a long session restores layouts: the heap ends where it began.
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "datacontroller/filters/datafilter.h"
#include "datacontroller/storage/valuetypes.h"
#include "grid/control/gridcontrol.h"
#include "grid/table/gridtableview.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

using namespace tarnel::datacontroller;
using namespace tarnel::grid;

namespace {

// The bytes of every heap block of the process in use now.
size_t HeapBytesInUse() {
  std::vector<HANDLE> heaps(64);
  DWORD count = GetProcessHeaps(static_cast<DWORD>(heaps.size()), heaps.data());
  if (count > heaps.size()) {
    heaps.resize(count);
    count = GetProcessHeaps(count, heaps.data());
  }
  size_t used = 0;
  for (DWORD i = 0; i < count && i < heaps.size(); ++i) {
    if (!HeapLock(heaps[i])) continue;
    PROCESS_HEAP_ENTRY entry{};
    while (HeapWalk(heaps[i], &entry))
      if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) used += entry.cbData;
    HeapUnlock(heaps[i]);
  }
  return used;
}

class TableViewMemory : public ::testing::Test {
protected:
  void SetUp() override {
    Form = MakeForm<TForm>();
    Grid = new TcxGridControl(Form.get());
    Grid->SetParent(Form.get());
    // A filter over the three columns, kept as a layout stores it.
    TcxGridTableView* view = MakeView();
    TcxDataFilterCriteria& filter = view->DataController()->Filter();
    filter.AddItem(nullptr, view->Columns(0), fokEqual, Variant(std::string("Ann")));
    filter.AddItem(nullptr, view->Columns(1), fokGreater, Variant(31));
    filter.AddItem(nullptr, view->Columns(2), fokLike, Variant(std::string("K%")));
    filter.SetActive(true);
    view->StorageOptions = {gsoUseFilter};
    Variant stored;
    view->GetPropertyValue("Filter", stored);
    StoredFilter = VarToStr(stored);
    delete view;
  }
  // A view of the grid with three columns, as a form or a layout makes it.
  TcxGridTableView* MakeView() {
    auto* view = new TcxGridTableView(static_cast<TcxControl*>(Grid));
    TcxValueTypeClass types[] = {TcxStringValueType::Instance(), TcxIntegerValueType::Instance(),
                                 TcxStringValueType::Instance()};
    for (TcxValueTypeClass type : types) view->CreateColumn()->DataBinding()->SetValueTypeClass(type);
    return view;
  }

  std::string StoredFilter;
  TFormPtr<TForm> Form;
  TcxGridControl* Grid = nullptr;
};

TEST_F(TableViewMemory, MakingRestoringAndFreeingViewsKeepsNoMemory) {
  struct Case {
    const char* name;
    std::function<void()> run;
  };
  const Case cases[] = {
      {"a view with three columns", [this] { delete MakeView(); }},
      {"a view given a stored filter",
       [this] {
         TcxGridTableView* view = MakeView();
         view->StorageOptions = {gsoUseFilter};
         view->SetPropertyValue("Filter", Variant(StoredFilter));
         view->SetPropertyValue("FilterActive", Variant(std::string("TRUE")));
         delete view;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Caches fill on the first runs.
    for (int i = 0; i < 50; ++i) c.run();
    PumpMessages();
    const size_t before = HeapBytesInUse();
    constexpr int kRuns = 300;
    for (int i = 0; i < kRuns; ++i) c.run();
    PumpMessages();
    const size_t after = HeapBytesInUse();
    const long long grown = static_cast<long long>(after) - static_cast<long long>(before);
    EXPECT_LT(grown, 16 * 1024) << "the heap grew by " << grown << " bytes over " << kRuns << " runs";
  }
}

}  // namespace
