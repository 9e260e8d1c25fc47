// The table view "Table": records as rows under a header of columns, with
// its option groups, preview, styles and events; the summary item and
// group link that point at its columns; and the start-up step that
// registers the view kind.
#pragma once

#include <functional>

#include "datacontroller/grouping/datasummary.h"
#include "grid/storing/gridstoring.h"
#include "grid/table/gridcolumn.h"
#include "grid/table/gridtableoptions.h"
#include "grid/tableview/customtableview.h"
#include "platform/rtl/startup.h"
#include "grid/namespace.h"

namespace tarnel::grid {

class TcxCustomGridIndicatorItemViewInfo;
class TcxGridTableController;
class TcxGridTableDataCellViewInfo;

using TcxGridColumnEvent = std::function<void(TcxGridTableView* Sender, TcxGridColumn* AColumn)>;
using TcxGridTableCellCustomDrawEvent = std::function<void(TcxGridTableView* Sender, TcxCanvas* ACanvas,
                                                           TcxCustomGridCellViewInfo* AViewInfo, bool& ADone)>;
using TcxGridIndicatorCellCustomDrawEvent = std::function<void(
    TcxGridTableView* Sender, TcxCanvas* ACanvas, TcxCustomGridIndicatorItemViewInfo* AViewInfo, bool& ADone)>;

class TcxGridTableView : public TcxCustomGridTableView {
  DECLARE_CLASS(TcxGridTableView, TcxCustomGridTableView)
public:
  explicit TcxGridTableView(TComponent* owner);
  explicit TcxGridTableView(TcxControl* control);
  ~TcxGridTableView() override;
  void Assign(TPersistent* source) override;

  int ColumnCount() const { return ItemCount(); }
  TcxGridColumn* Columns(int index) const { return static_cast<TcxGridColumn*>(Items(index)); }
  int VisibleColumnCount() const { return VisibleItemCount(); }
  TcxGridColumn* VisibleColumns(int index) const { return static_cast<TcxGridColumn*>(VisibleItems(index)); }
  TcxGridColumn* CreateColumn() { return static_cast<TcxGridColumn*>(CreateItem()); }

  // --- Option groups (setters copy into the view's own) ------------------------------
  TcxGridTableBackgroundBitmaps* BackgroundBitmaps() {
    return static_cast<TcxGridTableBackgroundBitmaps*>(TcxCustomGridTableView::BackgroundBitmaps());
  }
  TcxGridTableFiltering* Filtering() {
    return static_cast<TcxGridTableFiltering*>(TcxCustomGridTableView::Filtering());
  }
  TcxGridTableOptionsBehavior* OptionsBehavior() {
    return static_cast<TcxGridTableOptionsBehavior*>(TcxCustomGridTableView::OptionsBehavior());
  }
  TcxGridTableOptionsCustomize* OptionsCustomize() {
    return static_cast<TcxGridTableOptionsCustomize*>(TcxCustomGridTableView::OptionsCustomize());
  }
  TcxGridTableOptionsData* OptionsData() {
    return static_cast<TcxGridTableOptionsData*>(TcxCustomGridTableView::OptionsData());
  }
  TcxGridTableOptionsSelection* OptionsSelection() {
    return static_cast<TcxGridTableOptionsSelection*>(TcxCustomGridTableView::OptionsSelection());
  }
  TcxGridTableOptionsView* OptionsView() {
    return static_cast<TcxGridTableOptionsView*>(TcxCustomGridTableView::OptionsView());
  }
  TcxGridTableViewStyles* Styles() { return static_cast<TcxGridTableViewStyles*>(TcxCustomGridTableView::Styles()); }
  TcxGridPreview* Preview();
  void SetPreview(TcxGridPreview* value) { Preview()->Assign(value); }
  void SetFiltering(TcxGridTableFiltering* value) { Filtering()->Assign(value); }
  void SetOptionsBehavior(TcxGridTableOptionsBehavior* value) { OptionsBehavior()->Assign(value); }
  void SetOptionsCustomize(TcxGridTableOptionsCustomize* value) { OptionsCustomize()->Assign(value); }
  void SetOptionsData(TcxGridTableOptionsData* value) { OptionsData()->Assign(value); }

  // --- Events ------------------------------------------------------------------------
  TcxGridColumnEvent OnColumnHeaderClick;
  TcxGridColumnEvent OnColumnPosChanged;
  TcxGridColumnEvent OnColumnSizeChanged;
  TcxGridColumnCustomDrawHeaderEvent OnCustomDrawColumnHeader;
  TcxGridColumnCustomDrawHeaderEvent OnCustomDrawFooterCell;
  TcxGridTableCellCustomDrawEvent OnCustomDrawGroupCell;
  TcxGridIndicatorCellCustomDrawEvent OnCustomDrawIndicatorCell;
  TcxGridTableCellCustomDrawEvent OnCustomDrawPartBackground;
  TNotifyEvent OnCustomization;
  TNotifyEvent OnLeftPosChanged;

  // --- Virtual operations ------------------------------------------------------------
  // A horizontal scroll moves the calculated layout unless the grid is
  // inside an update bracket.
  virtual bool CanOffsetHorizontally();
  virtual TClass GetPreviewClass();
  virtual void DoColumnHeaderClick(TcxGridColumn* column);
  virtual void DoColumnPosChanged(TcxGridColumn* column);
  virtual void DoColumnSizeChanged(TcxGridColumn* column);
  // Each custom-draw operation answers false when its event is not set.
  virtual bool DoCustomDrawColumnHeader(TcxCanvas* canvas, TcxGridColumnHeaderViewInfo* viewInfo);
  virtual bool DoCustomDrawFooterCell(TcxCanvas* canvas, TcxGridColumnHeaderViewInfo* viewInfo);
  virtual bool DoCustomDrawGroupCell(TcxCanvas* canvas, TcxCustomGridCellViewInfo* viewInfo);
  virtual bool DoCustomDrawIndicatorCell(TcxCanvas* canvas, TcxCustomGridIndicatorItemViewInfo* viewInfo);
  virtual bool DoCustomDrawPartBackground(TcxCanvas* canvas, TcxCustomGridCellViewInfo* viewInfo);
  virtual void DoCustomization();
  virtual void DoLeftPosChanged();

  // --- Overrides ---------------------------------------------------------------------
  bool GetStoredProperties(std::vector<std::string>& names) override;
  Variant GetStoredPropertyValue(const std::string& name) override;
  void SetStoredPropertyValue(const std::string& name, const Variant& value) override;
  bool HasSizeDependentLayout() override;
  // Also while the view's filter popup is open.
  bool IsControlFocused() override;
  bool CanOffset(int recordCountDelta) override;
  bool IsEqualHeightRecords() override;
  void RemoveItem(TcxCustomGridTableItem* item) override;
  void ItemVisibilityChanged(TcxCustomGridTableItem* item, bool visible) override;
  void BroadcastToClones() override;
  TClass GetItemClass() override;
  TClass GetControllerClass() override;
  TClass GetFilteringClass() override;
  TClass GetOptionsBehaviorClass() override;
  TClass GetOptionsCustomizeClass() override;
  TClass GetOptionsDataClass() override;
  TClass GetSummaryGroupItemLinkClass() override;
  TClass GetSummaryItemClass() override;
  TClass GetPainterClass() override;
  TClass GetViewDataClass() override;
  TClass GetViewInfoClass() override;
  TClass GetViewInfoCacheClass() override;
  TClass GetBackgroundBitmapsClass() override;
  TClass GetOptionsSelectionClass() override;
  TClass GetOptionsViewClass() override;
  TClass GetStylesClass() override;

  // A click that waits for the mouse release to change the selection is
  // dropped once the columns it was made over change.
  void CancelClickSelection();
  // The controller when the handlers exist, else nullptr.
  TcxGridTableController* TableController();
  // Lists the hidden columns anew on an open customization form.
  void RefreshCustomizationForm();
  // Cancels a drag that moves or sizes `item`.
  void CancelColumnDrag(TcxCustomGridTableItem* item);

protected:
  void CreateOptions() override;
  void DestroyOptions() override;
  void AssignLayout(TcxCustomGridView* source) override;

private:
  TcxGridPreview* FPreview = nullptr;
};

// A summary item bound to a column: stored as the column's name.
class TcxGridTableSummaryItem : public TcxDataSummaryItem, public IcxGridStorableObject {
  DECLARE_CLASS(TcxGridTableSummaryItem, TcxDataSummaryItem)
public:
  using TcxDataSummaryItem::TcxDataSummaryItem;
  TcxGridColumn* Column() const;
  void SetColumn(TcxGridColumn* value) { SetItemLink(value); }
  std::string GetObjectName() override { return {}; }
  bool GetProperties(std::vector<std::string>& properties) override;
  void GetPropertyValue(const std::string& name, Variant& value) override;
  // A name that matches no column leaves the link empty.
  void SetPropertyValue(const std::string& name, const Variant& value) override;
};

class TcxGridTableSummaryGroupItemLink : public TcxDataSummaryGroupItemLink, public IcxGridStorableObject {
  DECLARE_CLASS(TcxGridTableSummaryGroupItemLink, TcxDataSummaryGroupItemLink)
public:
  using TcxDataSummaryGroupItemLink::TcxDataSummaryGroupItemLink;
  TcxGridColumn* Column() const;
  void SetColumn(TcxGridColumn* value) { SetItemLink(value); }
  std::string GetObjectName() override { return {}; }
  bool GetProperties(std::vector<std::string>& properties) override;
  void GetPropertyValue(const std::string& name, Variant& value) override;
  void SetPropertyValue(const std::string& name, const Variant& value) override;
};

// Registers the view kind "Table" and streams its column and style sheet.
const TModuleStep& GridTableViewModule();

}  // namespace tarnel::grid
