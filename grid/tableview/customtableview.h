// The base of the views that show records as rows of items: it owns the
// items, keeps them indexed, counted and filtered into lists, gives them
// IDs, routes the data controller's notices to its handlers and answers
// the filter dialogs.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "grid/data/griddatacontroller.h"
#include "grid/items/gridtableitem.h"
#include "grid/controller/tablecontroller.h"
#include "grid/storing/gridstoring.h"
#include "grid/tableview/filterdialogs.h"
#include "grid/tableview/tableviewoptions.h"
#include "grid/namespace.h"

namespace tarnel::editors {
class TcxCustomEdit;
}

namespace tarnel::editors_ext {
class TcxNavigatorControlNotifier;
class TcxNavigatorControlButtons;
}

namespace tarnel::grid {

class TcxCustomGridRecord;
class TcxCustomGridTableViewData;
class TcxCustomGridTableView;
class TcxGridTableViewNavigatorTarget;

using TcxGridCanSelectRecordEvent =
    std::function<void(TcxCustomGridTableView* Sender, TcxCustomGridRecord* ARecord, bool& AAllow)>;
using TcxGridCellClickEvent = std::function<void(TcxCustomGridTableView* Sender, TcxGridTableDataCellViewInfo* ACell,
                                                 TMouseButton AButton, TShiftState AShift, bool& AHandled)>;
using TcxGridEditingEvent =
    std::function<void(TcxCustomGridTableView* Sender, TcxCustomGridTableItem* AItem, bool& AAllow)>;
using TcxGridCustomTableItemEvent = std::function<void(TcxCustomGridTableView* Sender, TcxCustomGridTableItem* AItem)>;
using TcxGridFocusedItemChangedEvent = std::function<void(TcxCustomGridTableView* Sender,
                                                          TcxCustomGridTableItem* APrevFocusedItem,
                                                          TcxCustomGridTableItem* AFocusedItem)>;
using TcxGridFocusedRecordChangedEvent =
    std::function<void(TcxCustomGridTableView* Sender, TcxCustomGridRecord* APrevFocusedRecord,
                       TcxCustomGridRecord* AFocusedRecord, bool ANewItemRecordFocusingChanged)>;
using TcxGridInitEditEvent =
    std::function<void(TcxCustomGridTableView* Sender, TcxCustomGridTableItem* AItem, TcxCustomEdit* AEdit)>;
using TcxGridCustomTableViewEvent = std::function<void(TcxCustomGridTableView* Sender)>;

enum TcxGridStorageOption : uint8_t { gsoUseFilter, gsoUseSummary };
using TcxGridStorageOptions = TSet<TcxGridStorageOption>;

class TcxCustomGridTableView : public TcxCustomGridView, public IcxFilterableComponent {
  DECLARE_CLASS(TcxCustomGridTableView, TcxCustomGridView)
public:
  explicit TcxCustomGridTableView(TComponent* owner);
  explicit TcxCustomGridTableView(TcxControl* control);
  ~TcxCustomGridTableView() override;

  // The unbound grid data controller, or the dataset-bound one of the
  // views over datasets: both answer the grid's services.
  TcxCustomDataController* DataController() { return TcxCustomGridView::DataController(); }
  // Raises EInvalidOperation when the view's data controller class does
  // not answer them.
  IcxGridDataControllerServices* DataControllerServices();
  TcxCustomGridTableController* Controller();
  // Copied into the own data controller.
  void SetDataController(TcxCustomDataController* value);
  // The item at a data controller item index; nullptr outside.
  TcxCustomGridTableItem* ItemByIndex(int itemIndex) const;

  // --- Items -------------------------------------------------------------------------
  int ItemCount() const { return static_cast<int>(FItems.size()); }
  TcxCustomGridTableItem* Items(int index) const;
  int VisibleItemCount() const { return static_cast<int>(FVisibleItems.size()); }
  TcxCustomGridTableItem* VisibleItems(int index) const;
  int FilterableItemCount() const { return static_cast<int>(FFilterableItems.size()); }
  TcxCustomGridTableItem* FilterableItems(int index) const;
  // An item of GetItemClass owned by the view's owner, added.
  TcxCustomGridTableItem* CreateItem();
  void ClearItems();
  TcxCustomGridTableItem* FindItemByName(const std::string& name) const;
  TcxCustomGridTableItem* FindItemByID(int id) const;
  int IndexOfItem(TcxCustomGridTableItem* item) const;
  int NextID() const { return FNextID; }
  int GetNextID() { return FNextID++; }
  void ReleaseID(int id);
  int GroupedItemCount();
  TcxCustomGridTableItem* GroupedItems(int index);

  // --- Option groups -----------------------------------------------------------------
  TcxCustomGridTableFiltering* Filtering();
  TcxCustomGridTableOptionsBehavior* OptionsBehavior();
  TcxCustomGridTableOptionsCustomize* OptionsCustomize();
  TcxCustomGridTableOptionsData* OptionsData();
  TcxCustomGridTableOptionsSelection* OptionsSelection();
  TcxCustomGridTableOptionsView* OptionsView();
  TcxCustomGridTableViewStyles* Styles();
  TcxCustomGridTableBackgroundBitmaps* BackgroundBitmaps();
  TcxGridStorageOptions StorageOptions;

  // --- Events ------------------------------------------------------------------------
  TcxGridCanSelectRecordEvent OnCanSelectRecord;
  TcxGridCellClickEvent OnCellClick;
  TcxGridTableDataCellCustomDrawEvent OnCustomDrawCell;
  TcxGridEditingEvent OnEditing;
  TcxGridCustomTableItemEvent OnEditChanged;
  TcxGridCustomTableItemEvent OnEditValueChanged;
  TNotifyEvent OnFilterControlDialogShow;
  TcxGridFocusedItemChangedEvent OnFocusedItemChanged;
  TcxGridFocusedRecordChangedEvent OnFocusedRecordChanged;
  TcxGridInitEditEvent OnInitEdit;
  TcxGridCustomTableViewEvent OnSelectionChanged;
  TNotifyEvent OnTopRecordIndexChanged;

  // --- Filterable component ----------------------------------------------------------
  std::string GetItemCaption(int index) override;
  int GetItemCount() override { return FilterableItemCount(); }
  TcxFilterCriteria* GetCriteria() override;
  TObject* GetItemLink(int index) override;
  int GetItemLinkID(int index) override;
  std::string GetItemFieldName(int) override { return {}; }
  TcxCustomEditProperties* GetItemProperties(int index) override;
  TcxValueTypeClass GetItemValueTypeClass(int index) override;

  // --- Stored layout -----------------------------------------------------------------
  bool GetStoredProperties(std::vector<std::string>& names) override;
  Variant GetStoredPropertyValue(const std::string& name) override;
  void SetStoredPropertyValue(const std::string& name, const Variant& value) override;
  TObject* CreateStoredObject(const std::string& objectName, const std::string& className) override;
  void GetStoredChildren(std::vector<TcxGridStoredChild>& children) override;
  // Items a restore made whose stored field the data does not have are
  // left out: each goes once the engine has moved on from it (to the next
  // child or to the view's own properties).
  void SetPropertyValue(const std::string& name, const Variant& value) override;
  void DropStoredItemsWithoutData();
  // A sorted item's stored sort index, read back by a restore.
  void RestoreSortIndex(TcxCustomGridTableItem* item, int index);

  // --- Virtual operations ------------------------------------------------------------
  // Whether the view allows shifting its calculated records instead of
  // laying them out anew; whether the records area holds enough rows for
  // that shift is its own question (CanOffsetView).
  virtual bool CanOffset(int recordCountDelta);
  virtual bool DoCanSelectRecord(int recordIndex);
  virtual void StartItemEditing(int itemIndex, bool& editing);
  virtual int GetDefaultActiveDetailIndex();
  // False where rows take the height their cells' texts need.
  virtual bool IsEqualHeightRecords();
  // The editor's value into the data.
  virtual void PostEditingData();
  // Shifts the calculated layout by whole records (recordCountDelta > 0
  // towards the end) or, with no records, by pixels, and moves the painted
  // pixels along; where the painter cannot move them the view is laid out
  // and painted anew.
  virtual void Offset(int recordCountDelta, int deltaX, int deltaY);
  virtual void AddItem(TcxCustomGridTableItem* item);
  virtual void RemoveItem(TcxCustomGridTableItem* item);
  virtual void ChangeItemIndex(TcxCustomGridTableItem* item, int index);
  virtual void ItemVisibilityChanged(TcxCustomGridTableItem* item, bool visible);
  virtual void RefreshVisibleItemsList();
  void RefreshFilterableItemsList();
  virtual TClass GetItemClass() = 0;
  virtual TClass GetItemDataBindingClass();
  virtual void DataChanged();
  // The data controller's layout notice.
  virtual void DataLayoutChanged();
  virtual bool DoCellClick(TcxGridTableDataCellViewInfo* cell, TMouseButton button, TShiftState shift);
  virtual bool DoEditing(TcxCustomGridTableItem* item);
  virtual void DoGetDisplayText(TcxCustomGridRecord* record, int itemIndex, std::string& text);
  virtual void DoTopRecordIndexChanged();
  virtual void DoFocusedItemChanged(TcxCustomGridTableItem* prev, TcxCustomGridTableItem* focused);
  virtual void FocusedRecordChanged(int prevIndex, int index, bool newItemRecordFocusingChanged);
  virtual void ItemValueTypeClassChanged(int itemIndex);
  virtual void RecordChanged(int recordIndex);
  void RecordCountChanged() override;
  virtual void SearchChanged();
  virtual void SelectionChanged(TcxSelectionChangedInfo* info);
  virtual void DoCustomDrawCell(TcxCanvas* canvas, TcxGridTableDataCellViewInfo* viewInfo, bool& done);
  virtual void DoEditChanged(TcxCustomGridTableItem* item);
  virtual void DoEditValueChanged(TcxCustomGridTableItem* item);
  virtual void DoInitEdit(TcxCustomGridTableItem* item, TcxCustomEdit* edit);
  virtual TClass GetFilteringClass();
  virtual TClass GetOptionsBehaviorClass();
  virtual TClass GetOptionsCustomizeClass();
  virtual TClass GetOptionsDataClass();
  virtual TClass GetSummaryGroupItemLinkClass() { return nullptr; }
  virtual TClass GetSummaryItemClass() { return nullptr; }
  // The record object of a row of the view data, made on first request;
  // nullptr outside the rows.
  virtual TcxCustomGridRecord* GetRecordByIndex(int index);
  TcxCustomGridTableViewData* ViewData();
  // Recalculates the shown record's layout and gives what to repaint for
  // the item (the whole record for nullptr); false when it is not shown.
  virtual bool RecalculateRecord(TcxCustomGridRecord* record, TcxCustomGridTableItem* item, TRect& repaintBounds);
  // Asks for the record's layout to be recalculated and repainted.
  virtual void InvalidateRecord(int rowIndex);
  // Whether a data cell of `item` in `record` paints in the selection (or
  // inactive) style; cells of kinds that never show selection are left to
  // their view infos.
  virtual bool DrawRecordItemSelected(TcxCustomGridRecord* record, TcxCustomGridTableItem* item);
  virtual bool DrawSelectionActive(TcxCustomGridRecord* record);
  virtual bool DrawRecordFocused(TcxCustomGridRecord* record);
  virtual bool DrawRecordSelected(TcxCustomGridRecord* record);
  // Selection when selected and active, Inactive when selected and not,
  // the item's content parameters otherwise.
  void GetDataCellParams(TcxCustomGridRecord* record, TcxCustomGridTableItem* item, TcxStyleDrawParams& params);
  virtual void InvalidateNewItemRecord();

  void UpdateControl(TcxUpdateControlInfo* info) override;
  // Detached from its grid, the view ends an edit without validating it.
  void SetControl(TcxControl* value) override;
  // Not while an in-place editor is active.
  bool CanTabStop() override;
  // Also while the in-place editor holds the focus.
  bool IsControlFocused() override;
  // Asks the layout of the detail's master record.
  bool IsDetailVisible(TcxCustomGridView* detail) override;
  void UpdateItems() override;
  void SetName(const std::string& newName) override;
  void GetFakeComponentLinks(std::vector<TComponent*>& list) override;
  void AfterRestoring() override;
  void DetailVisibleCountChanged(TcxGridLevel* level, int prevCount, int count) override;
  TClass GetDataControllerClass() override;
  TClass GetControllerClass() override;
  TClass GetBackgroundBitmapsClass() override;
  TClass GetOptionsSelectionClass() override;
  TClass GetOptionsViewClass() override;
  TClass GetStylesClass() override;
  // The external navigators linked to the view.
  TcxNavigatorControlNotifier* NavigatorNotifier() const { return FNavigatorNotifier; }
  // The buttons of the view's own navigator (OptionsView.Navigator); they
  // act on the view's records. Setting them assigns.
  TcxNavigatorControlButtons* NavigatorButtons() const { return FNavigatorButtons; }
  void SetNavigatorButtons(TcxNavigatorControlButtons* value);
  // The navigators that follow the view re-read their button states; so
  // do the grid's when the view is its focused view.
  void UpdateNavigator();

protected:
  void CreateHandlers() override;
  void DestroyHandlers() override;
  void CreateOptions() override;
  void DestroyOptions() override;
  void AssignLayout(TcxCustomGridView* source) override;
  void LoadedUpdate() override;

private:
  void ReindexItems();
  bool IsDestroyingOrLoading();

  std::vector<TcxCustomGridTableItem*> FItems;
  std::vector<TcxCustomGridTableItem*> FVisibleItems;
  std::vector<TcxCustomGridTableItem*> FFilterableItems;
  // The items the running restore made, until it moves on from them.
  std::vector<TcxCustomGridTableItem*> FStoredItems;
  // The sort indexes the running restore read back, by item, until it
  // moves on to the view's own properties.
  std::vector<std::pair<TcxCustomGridTableItem*, int>> FRestoredSortIndexes;
  int FNextID = 0;
  TcxCustomGridTableFiltering* FFiltering = nullptr;
  TcxCustomGridTableOptionsBehavior* FOptionsBehavior = nullptr;
  TcxCustomGridTableOptionsCustomize* FOptionsCustomize = nullptr;
  TcxCustomGridTableOptionsData* FOptionsData = nullptr;
  bool FTableDestroying = false;
  TcxNavigatorControlNotifier* FNavigatorNotifier = nullptr;
  TcxNavigatorControlButtons* FNavigatorButtons = nullptr;
  TcxGridTableViewNavigatorTarget* FNavigatorTarget = nullptr;
};

}  // namespace tarnel::grid
