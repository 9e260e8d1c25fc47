// A concrete table view and item for the tests, a grid that records the
// changes it runs, and a layout store of our own that writes a view's
// stored properties into memory and reads them back as a storage engine
// would.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "datacontroller/db/dbdatacontroller.h"
#include "grid/data/griddatacontroller.h"
#include "grid/framework/tests/gridtesting.h"
#include "grid/records/gridrecord.h"
#include "editors/properties/editproperties.h"
#include "editors/properties/editrepository.h"
#include "grid/tableview/customtableview.h"

using namespace tarnel::datacontroller;
using namespace tarnel::editors;
using namespace tarnel::grid;

// Edit properties whose capabilities and value source the test sets; the
// display text of a value is "<value>".
class TGridTestProperties : public TcxCustomEditProperties {
  DECLARE_CLASS(TGridTestProperties, TcxCustomEditProperties)
public:
  using TcxCustomEditProperties::TcxCustomEditProperties;
  TcxEditCapabilities Capabilities = 4 | 32 | 64;
  TcxDataEditValueSource FocusedSource = evsValue;
  TcxDataEditValueSource UnfocusedSource = evsValue;
  TcxEditCapabilities GetEditCapabilities() const override { return Capabilities; }
  TcxDataEditValueSource GetDataValueSource(bool focused) const override {
    return focused ? FocusedSource : UnfocusedSource;
  }
  std::string GetDisplayText(const Variant& value, bool) override { return "<" + VarToStr(value) + ">"; }
};

class TGridTestRepositoryItem : public TcxEditRepositoryItem {
  DECLARE_CLASS(TGridTestRepositoryItem, TcxEditRepositoryItem)
public:
  using TcxEditRepositoryItem::TcxEditRepositoryItem;
  TClass GetPropertiesClass() const override { return &TGridTestProperties::StaticClass(); }
};

// The dataset-bound data controller with the grid's services.
class TTestGridDBDataController : public TcxGridDataControllerOf<TcxDBDataController> {
  DECLARE_CLASS(TTestGridDBDataController, TcxDBDataController)
public:
  using CreateArgType = TComponent;
  explicit TTestGridDBDataController(TComponent* owner) : TcxGridDataControllerOf(owner) {}
};

class TTestTableItem : public TcxCustomGridTableItem {
  DECLARE_CLASS(TTestTableItem, TcxCustomGridTableItem)
public:
  using TcxCustomGridTableItem::TcxCustomGridTableItem;
};

// Records stand for every row; a recalculated record repaints the
// rectangle of its row (20 pixels a row, 50 a visible item) and is logged.
class TTestTableView : public TcxCustomGridTableView {
  DECLARE_CLASS(TTestTableView, TcxCustomGridTableView)
public:
  using TcxCustomGridTableView::TcxCustomGridTableView;
  ~TTestTableView() override;
  TClass GetItemClass() override { return &TTestTableItem::StaticClass(); }
  TClass GetPainterClass() override;
  TClass GetViewDataClass() override;
  TClass GetViewInfoClass() override;

  // Rows shown on screen: [FirstShownRow, FirstShownRow + ShownRowCount).
  int FirstShownRow = 0;
  int ShownRowCount = 1000;
  std::vector<std::string> Log;
  TcxCustomGridRecord* GetRecordByIndex(int recordIndex) override;
  bool RecalculateRecord(TcxCustomGridRecord* record, TcxCustomGridTableItem* item, TRect& repaintBounds) override;
  void InvalidateRecord(int rowIndex) override { Log.push_back("invalidate " + std::to_string(rowIndex)); }
  void InvalidateNewItemRecord() override { Log.push_back("invalidate new item row"); }
  bool CanRecalculate() override { return true; }
  // The grid's window focus, which the tests set without windows.
  bool ControlFocused = false;
  bool IsControlFocused() override { return ControlFocused; }

private:
  std::map<int, std::unique_ptr<TcxCustomGridRecord>> FRecords;
};

// Stored objects as a tree of sections with their values, in the order
// the objects list them.
struct TStoredSection {
  std::string Name;
  std::string ClassName;
  std::vector<std::pair<std::string, Variant>> Values;
  std::vector<TStoredSection> Children;
};

class TTestLayoutStore {
public:
  // With `asText`, every value is kept as its text, as an ini file would.
  explicit TTestLayoutStore(bool asText = false) : FAsText(asText) {}
  TStoredSection Store(TcxCustomGridView* view, TcxGridStorageOptions options);
  // Children that exist are found by name; the others are made by the
  // view. Values are written in stored order.
  void Restore(TcxCustomGridView* view, const TStoredSection& section, TcxGridStorageOptions options);

private:
  TStoredSection StoreObject(IcxGridStorableObject* object, const std::string& name, TObject* instance);
  void RestoreObject(IcxGridStorableObject* object, const TStoredSection& section);
  bool FAsText;
};
