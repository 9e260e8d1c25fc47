// The lookup grid: a light read-only table over its own data controller,
// with columns whose cells are drawn by editors, an optional header row,
// grid lines, a focused row, header-click sorting, a vertical scroll bar
// and mouse hot tracking. Inside a drop-down (popup mode) it is the list
// of a lookup editor.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "datacontroller/controller/datacontroller.h"
#include "editors/properties/defaultvaluesprovider.h"
#include "editors/properties/editrepository.h"
#include "lookandfeel/control/cxcontrol.h"
#include "platform/classes/collection.h"
#include "editors_ext/namespace.h"

class TTimer;

namespace tarnel::editors {
class TcxCustomEditProperties;
}

namespace tarnel::editors_ext {

class TcxCustomLookupGrid;
class TcxLookupGridColumns;
class TcxLookupGridPainter;
class TcxLookupGridViewInfo;

enum TcxGridLines : uint8_t { glBoth, glNone, glVertical, glHorizontal };
DECLARE_ENUM_INFO(TcxGridLines)
// The data controller names no texts for its sort orders; columns stream
// theirs by these.

using TcxLookupGridCloseUpEvent = std::function<void(TObject* Sender, bool AAccept)>;

// Answers whether the data controller keeps the column's display texts.
class TcxLookupGridDefaultValuesProvider : public TcxCustomEditDefaultValuesProvider {
  DECLARE_CLASS(TcxLookupGridDefaultValuesProvider, TcxCustomEditDefaultValuesProvider)
public:
  explicit TcxLookupGridDefaultValuesProvider(TPersistent* owner) : TcxCustomEditDefaultValuesProvider(owner) {}
  bool IsDisplayFormatDefined(bool) override;
};

// One column: a data-controller item shown through a repository item's
// editor (the default editor of its value type when none is set).
class TcxLookupGridColumn : public TCollectionItem, public IcxEditRepositoryItemListener {
  DECLARE_CLASS(TcxLookupGridColumn, TCollectionItem)
public:
  using CreateArgType = TCollection;
  explicit TcxLookupGridColumn(TCollection* collection);
  ~TcxLookupGridColumn() override;
  void Assign(TPersistent* source) override;
  void SetIndex(int value) override;

  TcxCustomLookupGrid* Grid() const;
  std::string Caption() const { return FCaptionAssigned ? FCaption : GetDefaultCaption(); }
  void SetCaption(const std::string& value);
  bool Fixed() const { return FFixed; }
  void SetFixed(bool value);
  TAlignment HeaderAlignment() const { return FHeaderAlignment; }
  void SetHeaderAlignment(TAlignment value);
  int MinWidth() const { return FMinWidth; }
  // Negative becomes 0; above Width raises Width.
  void SetMinWidth(int value);
  bool Sorting() const { return FSorting; }
  void SetSorting(bool value);
  TcxDataSortOrder SortOrder() const;
  void SetSortOrder(TcxDataSortOrder value);
  TcxEditRepositoryItem* RepositoryItem() const { return FRepositoryItem; }
  void SetRepositoryItem(TcxEditRepositoryItem* value);
  int Width() const { return FWidthAssigned ? FWidth : GetDefaultWidth(); }
  // Below MinWidth becomes MinWidth.
  void SetWidth(int value);
  bool IsCaptionStored() const { return FCaptionAssigned; }
  bool IsWidthStored() const { return FWidthAssigned; }
  TcxCustomEditDefaultValuesProvider* DefaultValuesProvider() const { return FDefaultValuesProvider.get(); }

  // The listener side: a removed item is forgotten; a changed one relays.
  void ItemRemoved(TcxEditRepositoryItem* sender) override;
  void PropertiesChanged(TcxEditRepositoryItem* sender) override;

  virtual void CheckWidthValue(int& value);
  virtual TClass GetDefaultValuesProviderClass() const;
  virtual TcxValueTypeClass GetValueTypeClass() const;
  virtual void SetValueTypeClass(TcxValueTypeClass value);
  virtual std::string GetDefaultCaption() const { return {}; }
  virtual TcxEditRepositoryItem* GetDefaultRepositoryItem() const;
  virtual int GetDefaultWidth() const { return 64; }
  virtual TFont* GetContentFont() const;
  virtual TcxEditRepositoryItem* GetInternalDefaultRepositoryItem();
  virtual TcxEditRepositoryItem* GetActualRepositoryItem();
  TcxCustomEditProperties* GetProperties() { return GetActualRepositoryItem()->Properties(); }
  virtual bool IsLeft() const { return Index() == 0; }
  virtual bool IsRight() const;
  virtual void RestoreDefaults();

protected:
  // A constructor cannot reach a descendant's provider class: descendants
  // call this from theirs.
  void RecreateDefaultValuesProvider();

private:
  void Changed() { TCollectionItem::Changed(false); }
  std::string FCaption;
  bool FCaptionAssigned = false;
  int32_t FWidth = 0;
  bool FWidthAssigned = false;
  TAlignment FHeaderAlignment = taLeftJustify;
  int32_t FMinWidth = 20;
  bool FFixed = false;
  bool FSorting = true;
  TcxEditRepositoryItem* FRepositoryItem = nullptr;
  std::unique_ptr<TcxEditRepositoryItem> FInternalDefaultRepositoryItem;
  std::unique_ptr<TcxCustomEditDefaultValuesProvider> FDefaultValuesProvider;
};

class TcxLookupGridColumns : public TCollection {
  DECLARE_CLASS(TcxLookupGridColumns, TCollection)
public:
  TcxLookupGridColumns(TcxCustomLookupGrid* grid, TClass itemClass);
  TcxCustomLookupGrid* Grid() const { return FGrid; }
  TPersistent* GetOwner() override;
  TcxLookupGridColumn* Add() { return static_cast<TcxLookupGridColumn*>(TCollection::Add()); }
  TcxLookupGridColumn* Items(int index) const { return static_cast<TcxLookupGridColumn*>(TCollection::Items(index)); }
  virtual void RestoreDefaults();

protected:
  void Update(TCollectionItem* item) override;

private:
  TcxCustomLookupGrid* FGrid;
};

class TcxLookupGridOptions : public TPersistent {
  DECLARE_CLASS(TcxLookupGridOptions, TPersistent)
public:
  explicit TcxLookupGridOptions(TcxCustomLookupGrid* grid) : FGrid(grid) {}
  void Assign(TPersistent* source) override;
  bool AnsiSort() const;
  void SetAnsiSort(bool value);
  bool CaseInsensitive() const;
  void SetCaseInsensitive(bool value);
  bool ColumnSorting() const { return FColumnSorting; }
  void SetColumnSorting(bool value) { FColumnSorting = value; }
  TcxGridLines GridLines() const { return FGridLines; }
  void SetGridLines(TcxGridLines value);
  bool RowSelect() const { return FRowSelect; }
  void SetRowSelect(bool value);
  bool ShowHeader() const { return FShowHeader; }
  void SetShowHeader(bool value);
  virtual void Changed();
  // The lookup editor's settings hear of every change.
  TNotifyEvent OnChanged;

private:
  bool DataOption(TcxDataControllerOption option) const;
  void SetDataOption(TcxDataControllerOption option, bool value);
  TcxCustomLookupGrid* FGrid;
  bool FColumnSorting = true;
  TcxGridLines FGridLines = glBoth;
  bool FRowSelect = true;
  bool FShowHeader = true;
};

// The grid's own data controller: its items are the grid's columns.
class TcxLookupGridDataController : public TcxDataController {
  DECLARE_CLASS(TcxLookupGridDataController, TcxDataController)
public:
  using CreateArgType = TComponent;
  explicit TcxLookupGridDataController(TComponent* owner) : TcxDataController(owner) {}
  TcxCustomLookupGrid* Grid() const;
  TObject* GetItem(int index) override;
};

// Tells the controller whether its focused row counts as selected, and
// sends the notice of the change at once.
void cxSetFocusedRowSelected(TcxCustomDataController* dataController, bool selected);

// What lies under a point: nothing, a header or a row.
enum TcxLookupGridHitTest : uint8_t { htNone, htHeader, htRow };
struct TcxLookupGridHitInfo {
  TcxLookupGridHitTest HitTest = htNone;
  int RowIndex = -1;
  int ColumnIndex = -1;
};

class TcxCustomLookupGrid : public TcxControl {
  DECLARE_CLASS(TcxCustomLookupGrid, TcxControl)
public:
  explicit TcxCustomLookupGrid(TComponent* owner);
  ~TcxCustomLookupGrid() override;

  void BeginUpdate();
  void EndUpdate();
  void CheckChanges();
  TcxLookupGridHitInfo GetHitInfo(const TPoint& p);
  int GetNearestPopupHeight(int height);
  int GetPopupHeight(int rowCount);
  bool IsMouseOverList(const TPoint& p);
  bool IsRowVisible(int rowIndex);
  void MakeFocusedRowVisible();
  void MakeRowVisible(int rowIndex);
  void SetTopRowIndex(int value);
  void FocusNextRow(bool forward);
  void FocusNextPage();
  void FocusPrevPage();
  void ScrollPageDown();
  void ScrollPageUp();
  void FocusColumn(int index);

  TcxCustomDataController* DataController() const { return FDataController.get(); }
  TcxLookupGridColumn* FocusedColumn() const { return FFocusedColumn; }
  void SetFocusedColumn(TcxLookupGridColumn* value);
  int FocusedColumnIndex() const { return FFocusedColumn ? FFocusedColumn->Index() : -1; }
  int FocusedRowIndex() const { return FDataController->GetFocusedRowIndex(); }
  void SetFocusedRowIndex(int value) { FDataController->ChangeFocusedRowIndex(value); }
  int RowCount() const { return FDataController->GetRowCount(); }
  int TopRowIndex() const { return FTopRowIndex; }
  bool IsPopup() const { return FPopup; }
  void SetIsPopup(bool value);
  TcxLookupGridColumns* Columns() const { return FColumns.get(); }
  void SetColumns(TcxLookupGridColumns* value) { FColumns->Assign(value); }
  TcxLookupGridOptions* Options() const { return FOptions.get(); }
  TcxLookupGridViewInfo* ViewInfo() const { return FViewInfo.get(); }
  TcxLookupGridPainter* Painter() const { return FPainter.get(); }
  bool TopRowChanging() const { return FTopRowChanging; }
  void SetTopRowChanging(bool value) { FTopRowChanging = value; }
  bool IsLoadingOrDestroying() const;
  // A scroll tick while the pressed mouse is held above or below the rows.
  void ScrollTimerTick();
  uint8_t ScrollMode() const { return FScrollMode; }

  TNotifyEvent OnClick;
  TcxLookupGridCloseUpEvent OnCloseUp;
  TNotifyEvent OnDataChanged;
  // Wired by the lookup editor: the grid has news for it. Never fired by
  // the grid itself.
  TNotifyEvent OnNotify;

  virtual void AddColumn(TcxLookupGridColumn* column);
  virtual void Changed(uint8_t changes);
  virtual void DoClick();
  virtual void DoCloseUp(bool accept);
  virtual void DoNotify();
  virtual void DoRowMouseDown(int rowIndex, int columnIndex, TShiftState shift);
  virtual void DoHeaderClick(int columnIndex, TShiftState shift);
  virtual TClass GetColumnClass() const;
  virtual TClass GetDataControllerClass() const;
  virtual int GetScrollBarOffsetBegin();
  virtual int GetScrollBarOffsetEnd();
  virtual void RemoveColumn(TcxLookupGridColumn* column);
  virtual void SetScrollMode(uint8_t mode);
  virtual void InvalidateFocusedRow();
  virtual void InvalidateRow(int rowIndex, bool recalculate);
  virtual void RecalculateView();
  virtual void DataChanged();
  virtual void DataLayoutChanged() { LayoutChanged(); }
  virtual void FocusedRowChanged(int prevFocusedRowIndex, int focusedRowIndex);
  virtual void LayoutChanged();
  virtual void SelectionChanged(TcxSelectionChangedInfo* info);
  virtual void UpdateControl(TcxUpdateControlInfo* info);
  virtual void SyncSelected(bool selected);

  // --- Overrides ------------------------------------------------------------------------------
  void Loaded() override;
  int GetBorderWidth() override;
  bool AllowMouseDownWithoutFocus() override { return true; }
  void CancelMouseOperations() override;
  void InitScrollBarsParameters() override;
  void Scroll(TScrollBarKind kind, TScrollCode code, int& position) override;
  void BoundsChanged() override;
  void FocusChanged() override;
  void FontChanged() override;
  void ColorChanged() override;
  void SetScrollBarsParent() override;
  void LookAndFeelChanged(TcxLookAndFeel* sender, TcxLookAndFeelValues changedValues) override;

protected:
  // The classes a descendant's grid is made of: a constructor cannot reach
  // the descendant's class-returning overrides.
  struct TGridClasses {
    std::unique_ptr<TcxLookupGridColumns> (*NewColumns)(TcxCustomLookupGrid* grid, TClass columnClass);
    TClass ColumnClass;
    TClass DataControllerClass;
  };
  TcxCustomLookupGrid(TComponent* owner, const TGridClasses& classes);

  void Paint() override;
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void CreateWnd() override;

private:
  void InternalSetTopRowIndex(int value, bool silent);
  void CheckTopRowIndex(int& value);
  void FocusRow(int rowIndex);

  uint8_t FChanges = 0;
  std::unique_ptr<TcxLookupGridColumns> FColumns;
  TcxLookupGridColumn* FFocusedColumn = nullptr;
  bool FPopup = false;
  int32_t FLockCount = 0;
  std::unique_ptr<TcxLookupGridOptions> FOptions;
  std::unique_ptr<TcxLookupGridPainter> FPainter;
  bool FTopRowChanging = false;
  bool FMousePressedInRow = false;
  uint8_t FScrollMode = 0;
  std::unique_ptr<TTimer> FScrollTimer;
  int32_t FTopRowIndex = 0;
  std::unique_ptr<TcxLookupGridViewInfo> FViewInfo;
  std::unique_ptr<TcxCustomDataController> FDataController;
  bool FDestroying = false;
};

}  // namespace tarnel::editors_ext
