// The option groups, styles and background bitmaps common to the views
// that show records as rows of items.
#pragma once

#include <cstdint>

#include "grid/items/gridtableitem.h"
#include "grid/options/gridoptions.h"
#include "grid/namespace.h"

namespace tarnel::grid {

class TcxCustomGridTableView;

enum TcxGridTableFilterVisible : uint8_t { fvNever, fvNonEmpty, fvAlways };
enum TcxGridDragFocusing : uint8_t { dfNone, dfDragOver, dfDragDrop };
enum TcxGridShowEditButtons : uint8_t { gsebNever, gsebForFocusedRecord, gsebAlways };

class TcxCustomGridTableFiltering : public TcxCustomGridOptions {
  DECLARE_CLASS(TcxCustomGridTableFiltering, TcxCustomGridOptions)
public:
  using TcxCustomGridOptions::TcxCustomGridOptions;
  void Assign(TPersistent* source) override;
  TcxCustomGridTableView* TableView() const;
  bool CustomizeDialog() const { return FCustomizeDialog; }
  void SetCustomizeDialog(bool value);
  int DropDownWidth() const { return FDropDownWidth; }
  void SetDropDownWidth(int value) { FDropDownWidth = value < 0 ? 0 : value; }
  int MaxDropDownCount() const { return FMaxDropDownCount; }
  void SetMaxDropDownCount(int value) { FMaxDropDownCount = value < 0 ? 0 : value; }
  TcxGridTableFilterVisible Visible() const { return FVisible; }
  void SetVisible(TcxGridTableFilterVisible value);
  int GetDropDownCount(int count) const;
  // The filter-control dialog for a nil item or a filter the one-item
  // dialog cannot show, else the one-item dialog; true when accepted.
  bool RunCustomizeDialog(TcxCustomGridTableItem* item);

private:
  bool FCustomizeDialog = true;
  int FDropDownWidth = 0;
  int FMaxDropDownCount = 15;
  TcxGridTableFilterVisible FVisible = fvNonEmpty;
};

class TcxCustomGridTableOptionsBehavior : public TcxCustomGridOptions {
  DECLARE_CLASS(TcxCustomGridTableOptionsBehavior, TcxCustomGridOptions)
public:
  using TcxCustomGridOptions::TcxCustomGridOptions;
  void Assign(TPersistent* source) override;
  TcxCustomGridTableView* TableView() const;
  bool AlwaysShowEditor = false;
  int BestFitMaxRecordCount() const { return FBestFitMaxRecordCount; }
  void SetBestFitMaxRecordCount(int value) { FBestFitMaxRecordCount = value < 0 ? 0 : value; }
  bool CellHints = false;
  TcxGridDragFocusing DragFocusing = dfNone;
  bool DragHighlighting = true;
  bool DragOpening = true;
  bool DragScrolling = true;
  bool FocusCellOnCycle = false;
  bool FocusCellOnTab() const { return FFocusCellOnTab; }
  // Asks the grid control for the Tab key, or stops asking.
  void SetFocusCellOnTab(bool value);
  bool FocusFirstCellOnNewRecord = false;
  bool GoToNextCellOnEnter = false;
  bool ImmediateEditor = true;
  bool IncSearch() const { return FIncSearch; }
  void SetIncSearch(bool value);
  TcxCustomGridTableItem* IncSearchItem = nullptr;
  bool NavigatorHints = false;
  bool PullFocusing = false;

private:
  int FBestFitMaxRecordCount = 0;
  bool FFocusCellOnTab = false;
  bool FIncSearch = false;
};

class TcxCustomGridTableOptionsCustomize : public TcxCustomGridOptions {
  DECLARE_CLASS(TcxCustomGridTableOptionsCustomize, TcxCustomGridOptions)
public:
  using TcxCustomGridOptions::TcxCustomGridOptions;
  void Assign(TPersistent* source) override;
  bool ItemGrouping = true;
  bool ItemMoving = true;
  bool ItemSorting = true;
};

class TcxCustomGridTableOptionsData : public TcxCustomGridOptions {
  DECLARE_CLASS(TcxCustomGridTableOptionsData, TcxCustomGridOptions)
public:
  using TcxCustomGridOptions::TcxCustomGridOptions;
  void Assign(TPersistent* source) override;
  bool Appending = false;
  bool CancelOnExit = true;
  bool Deleting() const { return FDeleting; }
  void SetDeleting(bool value);
  bool DeletingConfirmation = true;
  bool Editing() const { return FEditing; }
  void SetEditing(bool value);
  bool Inserting() const { return FInserting; }
  void SetInserting(bool value);

private:
  bool FDeleting = true;
  bool FEditing = true;
  bool FInserting = true;
};

class TcxCustomGridTableOptionsSelection : public TcxCustomGridOptionsSelection {
  DECLARE_CLASS(TcxCustomGridTableOptionsSelection, TcxCustomGridOptionsSelection)
public:
  using TcxCustomGridOptionsSelection::TcxCustomGridOptionsSelection;
  void Assign(TPersistent* source) override;
  bool CellSelect() const { return FCellSelect; }
  void SetCellSelect(bool value);
  bool HideFocusRect() const { return FHideFocusRect; }
  void SetHideFocusRect(bool value);
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool value);
  bool InvertSelect() const { return FInvertSelect; }
  void SetInvertSelect(bool value);
  // Kept by the data controller.
  bool MultiSelect() const;
  void SetMultiSelect(bool value);
  bool UnselectFocusedRecordOnExit = true;

private:
  bool FCellSelect = true;
  bool FHideFocusRect = true;
  bool FHideSelection = false;
  bool FInvertSelect = true;
};

class TcxCustomGridTableOptionsView : public TcxCustomGridOptionsView {
  DECLARE_CLASS(TcxCustomGridTableOptionsView, TcxCustomGridOptionsView)
public:
  using TcxCustomGridOptionsView::TcxCustomGridOptionsView;
  void Assign(TPersistent* source) override;
  bool CellAutoHeight() const { return FCellAutoHeight; }
  void SetCellAutoHeight(bool value);
  bool CellEndEllipsis() const { return FCellEndEllipsis; }
  void SetCellEndEllipsis(bool value);
  int CellTextMaxLineCount() const { return FCellTextMaxLineCount; }
  void SetCellTextMaxLineCount(int value);
  bool HeaderAutoHeight() const { return FHeaderAutoHeight; }
  void SetHeaderAutoHeight(bool value);
  bool HeaderEndEllipsis() const { return FHeaderEndEllipsis; }
  void SetHeaderEndEllipsis(bool value);
  bool Navigator() const { return FNavigator; }
  void SetNavigator(bool value);
  int NavigatorOffset() const { return FNavigatorOffset; }
  void SetNavigatorOffset(int value);
  TcxGridShowEditButtons ShowEditButtons() const { return FShowEditButtons; }
  void SetShowEditButtons(TcxGridShowEditButtons value);

protected:
  // A size change here; a view whose headers wrap their texts relays out.
  virtual void HeaderAutoHeightChanged();

private:
  void SizeChanged();
  bool FCellAutoHeight = false;
  bool FCellEndEllipsis = false;
  int FCellTextMaxLineCount = 0;
  bool FHeaderAutoHeight = false;
  bool FHeaderEndEllipsis = false;
  bool FNavigator = false;
  int FNavigatorOffset = 50;
  TcxGridShowEditButtons FShowEditButtons = gsebNever;
};

class TcxCustomGridTableViewStyles : public TcxCustomGridViewStyles {
  DECLARE_CLASS(TcxCustomGridTableViewStyles, TcxCustomGridViewStyles)
public:
  static constexpr int vsContent = 1, vsContentEven = 2, vsContentOdd = 3, vsInactive = 4, vsIncSearch = 5,
                       vsSelection = 6;
  using TcxCustomGridViewStyles::TcxCustomGridViewStyles;
  void GetDefaultStyleParams(int index, TObject* data, TcxStyleDrawParams& params) override;
  void Assign(TPersistent* source) override;
  TcxCustomGridTableView* TableView();
  // ContentEven or ContentOdd by the record's index when that one is
  // assigned, else Content; the event's style takes precedence.
  virtual void GetContentParams(TcxCustomGridRecord* record, TcxCustomGridTableItem* item,
                                TcxStyleDrawParams& params);
  void GetDataCellContentParams(TcxCustomGridRecord* record, TcxCustomGridTableItem* item,
                                TcxStyleDrawParams& params);
  // Whether the content params of `item` in `record` are those of any other
  // record of the same index parity: no content event is assigned and the
  // record or item takes no params of its own kind. The items keep such
  // params from cell to cell.
  virtual bool ContentParamsShared(TcxCustomGridRecord* record, TcxCustomGridTableItem* item);
  TcxGridGetCellStyleEvent OnGetContentStyle;
};

// The data for the default parameters of an index: the record and item
// the parameters are asked for.
struct TcxGridDataCellPos : public TObject {
  // Its own class, so that the style sets, which take the data as any
  // object, recognise it by the class chain.
  DECLARE_CLASS(TcxGridDataCellPos, TObject)

public:
  TcxGridDataCellPos(TcxCustomGridRecord* record, TcxCustomGridTableItem* item) : Record(record), Item(item) {}
  TcxCustomGridRecord* Record;
  TcxCustomGridTableItem* Item;
};

class TcxCustomGridTableBackgroundBitmaps : public TcxCustomGridBackgroundBitmaps {
  DECLARE_CLASS(TcxCustomGridTableBackgroundBitmaps, TcxCustomGridBackgroundBitmaps)
public:
  static constexpr int bbContent = 1;
  using TcxCustomGridBackgroundBitmaps::TcxCustomGridBackgroundBitmaps;
  int GetBitmapStyleIndex(int index) override;
  TBitmap* Content() { return GetByIndex(bbContent); }
  void SetContent(TBitmap* value) { SetByIndex(bbContent, value); }
};

}  // namespace tarnel::grid
