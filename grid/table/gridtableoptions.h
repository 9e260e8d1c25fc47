// The option groups, preview settings, styles, style sheet and background
// bitmaps the table view "Table" publishes.
#pragma once

#include <functional>
#include <string>

#include "grid/tableview/tableviewoptions.h"
#include "lookandfeel/styles/styles.h"
#include "grid/namespace.h"

namespace tarnel::grid {

// Declares the settings objects of a table view: option groups holding flags, sizes and colours,
// the preview, and the styles with their sheet and background bitmaps. Values sit behind setters
// where a change has to be reported, and are plain public fields where it is not. Stored colours
// may be clDefault, which separate methods with a Get prefix turn into a painter colour. Styles
// are kept by index through GetValue and SetValue, with named accessors on top, and the params
// methods combine them with the events.
class TcxCustomGridRecord;
class TcxGridColumn;
class TcxGridTableView;

// glBoth is the initial setting in TcxGridTableOptionsView.
enum TcxGridLines : uint8_t { glBoth, glNone, glVertical, glHorizontal };
enum TcxGridGroupFootersMode : uint8_t { gfInvisible, gfVisibleWhenExpanded, gfAlwaysVisible };
enum TcxGridPreviewPlace : uint8_t { ppBottom, ppTop };

// The text the new-item row shows until it is edited.
extern const char* const cxGridNewItemRowInfoText;

// Adds slots for the table's own parts to those of the base class and links them to style indexes.
class TcxGridTableBackgroundBitmaps : public TcxCustomGridTableBackgroundBitmaps {
  DECLARE_CLASS(TcxGridTableBackgroundBitmaps, TcxCustomGridTableBackgroundBitmaps)
public:
  // These have to stay consecutive, as Assign loops from bbFilterBox to bbPreview. They must also
  // keep clear of the base class's numbers, which GetBitmapStyleIndex passes on.
  static constexpr int bbFilterBox = 2, bbFooter = 3, bbHeader = 4, bbGroup = 5, bbGroupByBox = 6, bbIndicator = 7,
                       bbPreview = 8;
  using TcxCustomGridTableBackgroundBitmaps::TcxCustomGridTableBackgroundBitmaps;
  int GetBitmapStyleIndex(int index) override;
  void Assign(TPersistent* source) override;
};

class TcxGridTableOptionsBehavior : public TcxCustomGridTableOptionsBehavior {
  DECLARE_CLASS(TcxGridTableOptionsBehavior, TcxCustomGridTableOptionsBehavior)
public:
  using TcxCustomGridTableOptionsBehavior::TcxCustomGridTableOptionsBehavior;
  void Assign(TPersistent* source) override;
  // A plain field: writing it notifies nobody, so a new value takes effect when the field is next
  // read.
  bool ExpandMasterRowOnDblClick = true;
};

// Adds no members to the base class; it gives the table view's filtering settings a class of their
// own.
class TcxGridTableFiltering : public TcxCustomGridTableFiltering {
  DECLARE_CLASS(TcxGridTableFiltering, TcxCustomGridTableFiltering)
public:
  using TcxCustomGridTableFiltering::TcxCustomGridTableFiltering;
};

// Offers the customizing settings in terms of columns. Some are stored here, while others are
// second names for the base class's item settings.
class TcxGridTableOptionsCustomize : public TcxCustomGridTableOptionsCustomize {
  DECLARE_CLASS(TcxGridTableOptionsCustomize, TcxCustomGridTableOptionsCustomize)
public:
  using TcxCustomGridTableOptionsCustomize::TcxCustomGridTableOptionsCustomize;
  void Assign(TPersistent* source) override;
  bool ColumnFiltering() const { return FColumnFiltering; }
  void SetColumnFiltering(bool value);
  // ItemGrouping is the only storage, so a change through either name shows under both. The same
  // holds for ColumnMoving with ItemMoving and ColumnSorting with ItemSorting.
  bool ColumnGrouping() const { return ItemGrouping; }
  void SetColumnGrouping(bool value) { ItemGrouping = value; }
  // Writing this flag does not call Changed, unlike SetColumnFiltering and SetColumnHorzSizing.
  bool ColumnHiding = false;
  bool ColumnHidingOnGrouping = true;
  bool ColumnHorzSizing() const { return FColumnHorzSizing; }
  void SetColumnHorzSizing(bool value);
  bool ColumnMoving() const { return ItemMoving; }
  void SetColumnMoving(bool value) { ItemMoving = value; }
  bool ColumnSorting() const { return ItemSorting; }
  void SetColumnSorting(bool value) { ItemSorting = value; }
  bool DataRowSizing = false;
  bool GroupRowSizing = false;

private:
  // Private so that a change from outside has to pass through the setter, which raises Changed.
  bool FColumnFiltering = true;
  bool FColumnHorzSizing = true;
};

// Like the filtering class, a distinct type with the base class's behaviour unchanged.
class TcxGridTableOptionsData : public TcxCustomGridTableOptionsData {
  DECLARE_CLASS(TcxGridTableOptionsData, TcxCustomGridTableOptionsData)
public:
  using TcxCustomGridTableOptionsData::TcxCustomGridTableOptionsData;
};

// Also a distinct type only; its settings come from the base class.
class TcxGridTableOptionsSelection : public TcxCustomGridTableOptionsSelection {
  DECLARE_CLASS(TcxGridTableOptionsSelection, TcxCustomGridTableOptionsSelection)
public:
  using TcxCustomGridTableOptionsSelection::TcxCustomGridTableOptionsSelection;
};

// Every setter does nothing for an unchanged value; sizes below their
// least value are raised to it.
class TcxGridTableOptionsView : public TcxCustomGridTableOptionsView {
  DECLARE_CLASS(TcxGridTableOptionsView, TcxCustomGridTableOptionsView)
public:
  using TcxCustomGridTableOptionsView::TcxCustomGridTableOptionsView;
  void Assign(TPersistent* source) override;

  bool ColumnAutoWidth() const { return FColumnAutoWidth; }
  void SetColumnAutoWidth(bool value);
  // Returns the stored height, which is 0 or more because the setter raises negative values.
  int DataRowHeight() const { return FDataRowHeight; }
  void SetDataRowHeight(int value);
  bool ExpandButtonsForEmptyDetails() const { return FExpandButtonsForEmptyDetails; }
  void SetExpandButtonsForEmptyDetails(bool value);
  bool Footer() const { return FFooter; }
  void SetFooter(bool value);
  // The raw setting, possibly clDefault. Use GetGridLineColor for a colour to paint with.
  TColor GridLineColor() const { return FGridLineColor; }
  void SetGridLineColor(TColor value);
  TcxGridLines GridLines() const { return FGridLines; }
  void SetGridLines(TcxGridLines value);
  bool GroupByBox() const { return FGroupByBox; }
  void SetGroupByBox(bool value);
  TcxGridGroupFootersMode GroupFooters() const { return FGroupFooters; }
  void SetGroupFooters(TcxGridGroupFootersMode value);
  int GroupRowHeight() const { return FGroupRowHeight; }
  void SetGroupRowHeight(int value);
  bool Header() const { return FHeader; }
  void SetHeader(bool value);
  int HeaderHeight() const { return FHeaderHeight; }
  void SetHeaderHeight(int value);
  bool Indicator() const { return FIndicator; }
  void SetIndicator(bool value);
  int IndicatorWidth() const { return FIndicatorWidth; }
  void SetIndicatorWidth(int value);
  bool NewItemRow() const { return FNewItemRow; }
  void SetNewItemRow(bool value);
  const std::string& NewItemRowInfoText() const { return FNewItemRowInfoText; }
  void SetNewItemRowInfoText(const std::string& value);
  // Compares the characters, not the pointers, so a text set back to the built-in wording counts
  // as not stored.
  bool IsNewItemRowInfoTextStored() const { return FNewItemRowInfoText != cxGridNewItemRowInfoText; }
  TColor NewItemRowSeparatorColor() const { return FNewItemRowSeparatorColor; }
  void SetNewItemRowSeparatorColor(TColor value);
  int NewItemRowSeparatorWidth() const { return FNewItemRowSeparatorWidth; }
  void SetNewItemRowSeparatorWidth(int value);
  TColor RowSeparatorColor() const { return FRowSeparatorColor; }
  void SetRowSeparatorColor(TColor value);
  int RowSeparatorWidth() const { return FRowSeparatorWidth; }
  void SetRowSeparatorWidth(int value);

  // clDefault resolved through the view's look-and-feel painter.
  TColor GetGridLineColor();
  TColor GetNewItemRowSeparatorColor();
  TColor GetRowSeparatorColor();

protected:
  // Answers the base class's hook with Changed alone; the private SizeChanged is not called.
  void HeaderAutoHeightChanged() override { Changed(); }

private:
  // For settings that affect the layout. Those that affect only the look call Changed instead.
  void SizeChanged();
  // A row height changed: the scroll state follows it.
  void RowHeightChanged();
  // The initial values bypass the setters, so they have to meet the setters' limits by themselves:
  // the indicator width of 12 is above 0, and the new-item separator width of 6 is above 2.
  bool FColumnAutoWidth = false;
  int FDataRowHeight = 0;
  bool FExpandButtonsForEmptyDetails = true;
  bool FFooter = false;
  // clDefault stands for no colour chosen, which leaves the choice to the painter.
  TColor FGridLineColor = clDefault;
  TcxGridLines FGridLines = glBoth;
  bool FGroupByBox = true;
  TcxGridGroupFootersMode FGroupFooters = gfInvisible;
  int FGroupRowHeight = 0;
  bool FHeader = true;
  int FHeaderHeight = 0;
  bool FIndicator = false;
  int FIndicatorWidth = 12;
  bool FNewItemRow = false;
  // Starts as the built-in text, so IsNewItemRowInfoTextStored is false until a different text is
  // set.
  std::string FNewItemRowInfoText = cxGridNewItemRowInfoText;
  TColor FNewItemRowSeparatorColor = clDefault;
  int FNewItemRowSeparatorWidth = 6;
  TColor FRowSeparatorColor = clDefault;
  int FRowSeparatorWidth = 0;
};

// A text band of one column under (or over) each row.
class TcxGridPreview : public TcxCustomGridOptions {
  DECLARE_CLASS(TcxGridPreview, TcxCustomGridOptions)
public:
  using TcxCustomGridOptions::TcxCustomGridOptions;
  void Assign(TPersistent* source) override;
  // The cast is unchecked, so a preview may only belong to a TcxGridTableView.
  TcxGridTableView* TableView() const;

  bool AutoHeight() const { return FAutoHeight; }
  void SetAutoHeight(bool value);
  // May be null even while Visible is true; Active tests both.
  TcxGridColumn* Column() const { return FColumn; }
  // A column of another view is taken as none.
  void SetColumn(TcxGridColumn* value);
  int LeftIndent() const { return FLeftIndent; }
  void SetLeftIndent(int value);
  int MaxLineCount() const { return FMaxLineCount; }
  void SetMaxLineCount(int value);
  TcxGridPreviewPlace Place() const { return FPlace; }
  void SetPlace(TcxGridPreviewPlace value);
  int RightIndent() const { return FRightIndent; }
  void SetRightIndent(int value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool value);
  // Visible with a column.
  bool Active() const { return FVisible && FColumn; }
  // The view is losing the column.
  void ItemRemoved(TcxGridColumn* column);

private:
  void PreviewChanged();
  bool FAutoHeight = true;
  // Not owned. The view has to report a column it loses through ItemRemoved, or this pointer would
  // outlive the column.
  TcxGridColumn* FColumn = nullptr;
  int FLeftIndent = 20;
  // Never negative: the setter stores -1 as 0.
  int FMaxLineCount = 3;
  TcxGridPreviewPlace FPlace = ppBottom;
  int FRightIndent = 5;
  // Starts hidden, so the other settings can be prepared without a resize until SetVisible turns
  // the preview on.
  bool FVisible = false;
};

using TcxGridGetGroupStyleEvent =
    std::function<void(TcxGridTableView* Sender, TcxCustomGridRecord* ARecord, int ALevel, TcxStyle*& AStyle)>;
using TcxGridGetHeaderStyleEvent =
    std::function<void(TcxGridTableView* Sender, TcxGridColumn* AColumn, TcxStyle*& AStyle)>;

// Extends the base class's styles with the table's own parts. A params method first offers its
// event the chance to name a style, then passes that style and the cell's position to
// GetStyleParams.
class TcxGridTableViewStyles : public TcxCustomGridTableViewStyles {
  DECLARE_CLASS(TcxGridTableViewStyles, TcxCustomGridTableViewStyles)
public:
  // Keys for GetValue and SetValue, and also the results of GetBitmapStyleIndex. A new one needs a
  // place in the list in Assign, and a case in GetDefaultStyleParams if it has defaults of its
  // own.
  static constexpr int vsFilterBox = 7, vsFooter = 8, vsGroup = 9, vsGroupByBox = 10, vsHeader = 11,
                       vsNewItemRowInfoText = 12, vsIndicator = 13, vsPreview = 14;
  using TcxCustomGridTableViewStyles::TcxCustomGridTableViewStyles;
  void GetDefaultStyleParams(int index, TObject* data, TcxStyleDrawParams& params) override;
  void Assign(TPersistent* source) override;
  // Can be null, so callers here test it before asking for the preview. Event handlers receive it
  // as it is.
  TcxGridTableView* GridTableView();

  // Chooses in order: preview params for the preview's column, group params for a group row, and
  // the base class for the rest.
  void GetContentParams(TcxCustomGridRecord* record, TcxCustomGridTableItem* item,
                        TcxStyleDrawParams& params) override;
  // Not for the preview's column or a group row: they take their own params.
  bool ContentParamsShared(TcxCustomGridRecord* record, TcxCustomGridTableItem* item) override;
  // The record and item reach both the event and the defaults, so a handler can style a single
  // footer cell.
  void GetFooterParams(TcxCustomGridRecord* record, TcxCustomGridTableItem* item, TcxStyleDrawParams& params);
  // The level comes from the record when there is one.
  void GetGroupParams(TcxCustomGridRecord* record, int level, TcxStyleDrawParams& params);
  // Takes only a column, as a header has no record to draw content params from.
  void GetHeaderParams(TcxGridColumn* column, TcxStyleDrawParams& params);
  void GetPreviewParams(TcxCustomGridRecord* record, TcxCustomGridTableItem* item, TcxStyleDrawParams& params);

  // The named accessors wrap one index each, so FilterBox and GetValue(vsFilterBox) return the
  // same style, and a change through either is seen by both.
  TcxStyle* FilterBox() const { return GetValue(vsFilterBox); }
  void SetFilterBox(TcxStyle* value) { SetValue(vsFilterBox, value); }
  TcxStyle* Footer() const { return GetValue(vsFooter); }
  void SetFooter(TcxStyle* value) { SetValue(vsFooter, value); }
  TcxStyle* Group() const { return GetValue(vsGroup); }
  void SetGroup(TcxStyle* value) { SetValue(vsGroup, value); }
  TcxStyle* GroupByBox() const { return GetValue(vsGroupByBox); }
  void SetGroupByBox(TcxStyle* value) { SetValue(vsGroupByBox, value); }
  TcxStyle* Header() const { return GetValue(vsHeader); }
  void SetHeader(TcxStyle* value) { SetValue(vsHeader, value); }
  TcxStyle* NewItemRowInfoText() const { return GetValue(vsNewItemRowInfoText); }
  void SetNewItemRowInfoText(TcxStyle* value) { SetValue(vsNewItemRowInfoText, value); }
  TcxStyle* Indicator() const { return GetValue(vsIndicator); }
  void SetIndicator(TcxStyle* value) { SetValue(vsIndicator, value); }
  TcxStyle* Preview() const { return GetValue(vsPreview); }
  void SetPreview(TcxStyle* value) { SetValue(vsPreview, value); }

  // An unset event is skipped. A handler that makes no choice can leave AStyle null, the value it
  // starts with.
  TcxGridGetCellStyleEvent OnGetFooterStyle;
  // Gets the level as well as the record, because GetGroupParams can be called without a record.
  TcxGridGetGroupStyleEvent OnGetGroupStyle;
  TcxGridGetHeaderStyleEvent OnGetHeaderStyle;
  TcxGridGetCellStyleEvent OnGetPreviewStyle;
};

// Holds a set of table view styles and narrows the base class's general accessors to that type.
class TcxGridTableViewStyleSheet : public TcxCustomStyleSheet {
  DECLARE_CLASS(TcxGridTableViewStyleSheet, TcxCustomStyleSheet)
public:
  using TcxCustomStyleSheet::TcxCustomStyleSheet;
  TClass GetStyleSetClass() const override;
  TcxGridTableViewStyles* Styles() const;
  // Narrows the parameter type, so a set given through this class always fits the cast in Styles.
  void SetStyles(TcxGridTableViewStyles* value) { TcxCustomStyleSheet::SetStyles(value); }
};

}  // namespace tarnel::grid
