// The table view's option groups, preview, styles and style sheet.
#include "grid/table/gridtableoptions.h"

#include "grid/records/gridrecord.h"
#include "grid/site/gridcontroller.h"
#include "grid/table/gridcolumn.h"
#include "grid/table/gridtableview.h"
#include "platform/graphics/bitmap.h"
#include "platform/rtl/classcast.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/typinfo.h"
#include "grid/namespace.h"

namespace tarnel::grid {

// Copies, changes and resolves the settings of a table view. Most Assign methods copy an object of
// the same class first and then hand the source to the base class; the styles do it in the other
// order. Setters store a value only when it differs, then report it through SizeChanged or
// Changed. For painting, the styles object picks a style index for a cell, lets an event handler
// propose a style, and passes both to GetStyleParams. The preview joins the two sides: its column
// decides which cells take the preview style.
IMPLEMENT_CLASS(TcxGridTableBackgroundBitmaps)
IMPLEMENT_CLASS(TcxGridTableOptionsBehavior)
IMPLEMENT_CLASS(TcxGridTableFiltering)
IMPLEMENT_CLASS(TcxGridTableOptionsCustomize)
IMPLEMENT_CLASS(TcxGridTableOptionsData)
IMPLEMENT_CLASS(TcxGridTableOptionsSelection)
IMPLEMENT_CLASS(TcxGridTableOptionsView)
IMPLEMENT_CLASS(TcxGridPreview)
IMPLEMENT_CLASS(TcxGridTableViewStyles)
IMPLEMENT_CLASS(TcxGridTableViewStyleSheet)

const char* const cxGridNewItemRowInfoText = "Click here to add a new row";

// --- Background bitmaps ------------------------------------------------------------------------------

int TcxGridTableBackgroundBitmaps::GetBitmapStyleIndex(int index) {
  // The bitmap slots and the style indexes run in different orders, so no fixed offset would do:
  // bbFooter 3 gives vsFooter 8, but bbHeader 4 gives vsHeader 11.
  switch (index) {
  case bbFilterBox: return TcxGridTableViewStyles::vsFilterBox;
  case bbFooter: return TcxGridTableViewStyles::vsFooter;
  case bbHeader: return TcxGridTableViewStyles::vsHeader;
  case bbGroup: return TcxGridTableViewStyles::vsGroup;
  case bbGroupByBox: return TcxGridTableViewStyles::vsGroupByBox;
  case bbIndicator: return TcxGridTableViewStyles::vsIndicator;
  case bbPreview: return TcxGridTableViewStyles::vsPreview;
  // An index not listed above, such as 0 or 1, is left to the base class.
  default: return TcxCustomGridTableBackgroundBitmaps::GetBitmapStyleIndex(index);
  }
}

// Copies the seven slots from 2 to 8. A new slot has to extend this range as well as the switch in
// GetBitmapStyleIndex.
void TcxGridTableBackgroundBitmaps::Assign(TPersistent* source) {
  if (auto* other = dynamic_cast<TcxGridTableBackgroundBitmaps*>(source))
    for (int index = bbFilterBox; index <= bbPreview; ++index) SetByIndex(index, other->GetByIndex(index));
  // Runs for a source of another class too, so the base class decides what to do with it.
  TcxCustomGridTableBackgroundBitmaps::Assign(source);
}

// --- Behaviour and customizing -----------------------------------------------------------------------

void TcxGridTableOptionsBehavior::Assign(TPersistent* source) {
  if (auto* other = dynamic_cast<TcxGridTableOptionsBehavior*>(source))
    ExpandMasterRowOnDblClick = other->ExpandMasterRowOnDblClick;
  TcxCustomGridTableOptionsBehavior::Assign(source);
}

void TcxGridTableOptionsCustomize::Assign(TPersistent* source) {
  if (auto* other = dynamic_cast<TcxGridTableOptionsCustomize*>(source)) {
    // Filtering and horizontal sizing go through their setters because a change to them must reach
    // Changed; the plain fields beside them are copied silently.
    SetColumnFiltering(other->ColumnFiltering());
    ColumnHiding = other->ColumnHiding;
    ColumnHidingOnGrouping = other->ColumnHidingOnGrouping;
    SetColumnHorzSizing(other->ColumnHorzSizing());
    DataRowSizing = other->DataRowSizing;
    GroupRowSizing = other->GroupRowSizing;
  }
  // Grouping, moving and sorting are not in the list above because their accessors work on
  // inherited members: ItemGrouping, ItemMoving and ItemSorting.
  TcxCustomGridTableOptionsCustomize::Assign(source);
}

void TcxGridTableOptionsCustomize::SetColumnFiltering(bool value) {
  // The early return keeps a repeated value from raising Changed again.
  if (FColumnFiltering == value) return;
  FColumnFiltering = value;
  Changed();
}

void TcxGridTableOptionsCustomize::SetColumnHorzSizing(bool value) {
  if (FColumnHorzSizing == value) return;
  FColumnHorzSizing = value;
  Changed();
}

// --- View --------------------------------------------------------------------------------------------

void TcxGridTableOptionsView::Assign(TPersistent* source) {
  // Going through the setters applies the same limits and notifications as a single change. Equal
  // values cost nothing, while a differing header flag and a differing footer flag call
  // SizeChanged once each.
  if (auto* other = dynamic_cast<TcxGridTableOptionsView*>(source)) {
    SetColumnAutoWidth(other->ColumnAutoWidth());
    SetDataRowHeight(other->DataRowHeight());
    SetExpandButtonsForEmptyDetails(other->ExpandButtonsForEmptyDetails());
    SetFooter(other->Footer());
    // The raw colour is copied, not the resolved one from GetGridLineColor, so clDefault stays
    // clDefault and this view keeps following its own painter.
    SetGridLineColor(other->GridLineColor());
    SetGridLines(other->GridLines());
    SetGroupByBox(other->GroupByBox());
    SetGroupFooters(other->GroupFooters());
    SetGroupRowHeight(other->GroupRowHeight());
    SetHeader(other->Header());
    SetHeaderHeight(other->HeaderHeight());
    SetIndicator(other->Indicator());
    SetIndicatorWidth(other->IndicatorWidth());
    // This can do more than store a flag: a change also reaches the data controller and the view
    // data.
    SetNewItemRow(other->NewItemRow());
    SetNewItemRowInfoText(other->NewItemRowInfoText());
    SetNewItemRowSeparatorColor(other->NewItemRowSeparatorColor());
    SetNewItemRowSeparatorWidth(other->NewItemRowSeparatorWidth());
    SetRowSeparatorColor(other->RowSeparatorColor());
    SetRowSeparatorWidth(other->RowSeparatorWidth());
  }
  TcxCustomGridTableOptionsView::Assign(source);
}

void TcxGridTableOptionsView::SizeChanged() { GridView()->SizeChanged(false, false); }

void TcxGridTableOptionsView::RowHeightChanged() {
  // The view learns of the new height first, and the scroll bars are updated after that.
  SizeChanged();
  GridView()->Controller()->UpdateScrollBars();
}

void TcxGridTableOptionsView::SetColumnAutoWidth(bool value) {
  if (FColumnAutoWidth == value) return;
  FColumnAutoWidth = value;
  SizeChanged();
}

void TcxGridTableOptionsView::SetDataRowHeight(int value) {
  // The limit is applied before the comparison, so -5 on a stored 0 counts as unchanged and raises
  // nothing.
  if (value < 0) value = 0;
  if (FDataRowHeight == value) return;
  FDataRowHeight = value;
  RowHeightChanged();
}

void TcxGridTableOptionsView::SetExpandButtonsForEmptyDetails(bool value) {
  if (FExpandButtonsForEmptyDetails == value) return;
  FExpandButtonsForEmptyDetails = value;
  // Reported through Changed, so no resize is asked for, unlike the header, footer and indicator
  // flags.
  Changed();
}

void TcxGridTableOptionsView::SetFooter(bool value) {
  if (FFooter == value) return;
  FFooter = value;
  SizeChanged();
}

void TcxGridTableOptionsView::SetGridLineColor(TColor value) {
  if (FGridLineColor == value) return;
  FGridLineColor = value;
  // A new colour moves nothing, so Changed is enough; the two separator colours follow the same
  // pattern.
  Changed();
}

void TcxGridTableOptionsView::SetGridLines(TcxGridLines value) {
  if (FGridLines == value) return;
  FGridLines = value;
  // Which lines are drawn is treated as a matter of layout, so it takes the resize path that the
  // line colour avoids.
  SizeChanged();
}

void TcxGridTableOptionsView::SetGroupByBox(bool value) {
  if (FGroupByBox == value) return;
  FGroupByBox = value;
  SizeChanged();
}

void TcxGridTableOptionsView::SetGroupFooters(TcxGridGroupFootersMode value) {
  if (FGroupFooters == value) return;
  FGroupFooters = value;
  SizeChanged();
}

void TcxGridTableOptionsView::SetGroupRowHeight(int value) {
  if (value < 0) value = 0;
  if (FGroupRowHeight == value) return;
  FGroupRowHeight = value;
  RowHeightChanged();
}

void TcxGridTableOptionsView::SetHeader(bool value) {
  if (FHeader == value) return;
  FHeader = value;
  SizeChanged();
}

void TcxGridTableOptionsView::SetHeaderHeight(int value) {
  if (value < 0) value = 0;
  if (FHeaderHeight == value) return;
  FHeaderHeight = value;
  // Only the data and group row heights go through RowHeightChanged; the header height asks for
  // the resize alone.
  SizeChanged();
}

void TcxGridTableOptionsView::SetIndicator(bool value) {
  if (FIndicator == value) return;
  FIndicator = value;
  SizeChanged();
}

void TcxGridTableOptionsView::SetIndicatorWidth(int value) {
  if (value < 0) value = 0;
  if (FIndicatorWidth == value) return;
  FIndicatorWidth = value;
  SizeChanged();
}

void TcxGridTableOptionsView::SetNewItemRow(bool value) {
  if (FNewItemRow == value) return;
  FNewItemRow = value;
  auto* view = static_cast<TcxCustomGridTableView*>(GridView());
  // The setting is held both here and in the data controller. This setter writes both, so
  // assigning the field alone would let them drift apart.
  view->DataController()->SetNewItemRow(value);
  // The view data asks the data controller whether there is a new-item
  // row: it makes or drops that record once the flag is set.
  view->ViewData()->CheckNewItemRecord();
}

void TcxGridTableOptionsView::SetNewItemRowInfoText(const std::string& value) {
  // Strings compare by content, so the same text from another buffer changes nothing.
  if (FNewItemRowInfoText == value) return;
  FNewItemRowInfoText = value;
  Changed();
}

void TcxGridTableOptionsView::SetNewItemRowSeparatorColor(TColor value) {
  if (FNewItemRowSeparatorColor == value) return;
  FNewItemRowSeparatorColor = value;
  Changed();
}

void TcxGridTableOptionsView::SetNewItemRowSeparatorWidth(int value) {
  // The least width is 2, where the other sizes go down to 0. A request for 0 or 1 is stored as 2,
  // so this separator cannot be removed by its width.
  if (value < 2) value = 2;
  if (FNewItemRowSeparatorWidth == value) return;
  FNewItemRowSeparatorWidth = value;
  SizeChanged();
}

void TcxGridTableOptionsView::SetRowSeparatorColor(TColor value) {
  if (FRowSeparatorColor == value) return;
  FRowSeparatorColor = value;
  Changed();
}

void TcxGridTableOptionsView::SetRowSeparatorWidth(int value) {
  if (value < 0) value = 0;
  if (FRowSeparatorWidth == value) return;
  FRowSeparatorWidth = value;
  SizeChanged();
}

TColor TcxGridTableOptionsView::GetGridLineColor() {
  // Resolved at the time of the call, so a stored clDefault picks up a later change of painter.
  // The setter compares raw values and never sees the resolved colour.
  return FGridLineColor != clDefault ? FGridLineColor : GetLookAndFeelPainter()->DefaultGridLineColor();
}

TColor TcxGridTableOptionsView::GetNewItemRowSeparatorColor() {
  // Falls back to the same painter colour that GetDefaultStyleParams uses for vsHeader, so an
  // unset separator matches the default column headers.
  return FNewItemRowSeparatorColor != clDefault ? FNewItemRowSeparatorColor
                                                : GetLookAndFeelPainter()->DefaultHeaderColor();
}

TColor TcxGridTableOptionsView::GetRowSeparatorColor() {
  return FRowSeparatorColor != clDefault ? FRowSeparatorColor : GetLookAndFeelPainter()->DefaultRowSeparatorColor();
}

// --- Preview -----------------------------------------------------------------------------------------

TcxGridTableView* TcxGridPreview::TableView() const { return static_cast<TcxGridTableView*>(GridView()); }

void TcxGridPreview::Assign(TPersistent* source) {
  if (auto* other = dynamic_cast<TcxGridPreview*>(source)) {
    SetAutoHeight(other->AutoHeight());
    TcxGridColumn* column = other->Column();
    // Assigned from another view: the column at the same place here.
    if (column && column->GridView() != GridView()) {
      // Columns are matched by position only. With Index 4 and a ColumnCount of 3 there is no
      // match, and the preview here ends up without a column.
      int index = column->Index();
      TcxGridTableView* view = TableView();
      column = index >= 0 && index < view->ColumnCount() ? view->Columns(index) : nullptr;
    }
    // The column has to be swapped for a local one before this call, since SetColumn would turn a
    // column of another view into none.
    SetColumn(column);
    SetLeftIndent(other->LeftIndent());
    SetMaxLineCount(other->MaxLineCount());
    SetPlace(other->Place());
    SetRightIndent(other->RightIndent());
    SetVisible(other->Visible());
  }
  TcxCustomGridOptions::Assign(source);
}

void TcxGridPreview::PreviewChanged() {
  // A hidden preview has nothing to lay out, so the new value is only stored; SetVisible asks for
  // the resize once the preview is shown.
  if (FVisible) GridView()->SizeChanged(false, false);
}

void TcxGridPreview::SetAutoHeight(bool value) {
  if (FAutoHeight == value) return;
  FAutoHeight = value;
  PreviewChanged();
}

void TcxGridPreview::SetColumn(TcxGridColumn* value) {
  // Done before the comparison, so a column of another view clears the present column, and does
  // nothing if there was none.
  if (value && value->GridView() != GridView()) value = nullptr;
  if (FColumn == value) return;
  TcxGridTableView* view = TableView();
  // Groups the notifications for the old and the new column into one update. The scope exit keeps
  // BeginUpdate and EndUpdate paired even if a notification throws.
  view->BeginUpdate();
  auto done = TScopeExit([view] { view->EndUpdate(); });
  TcxGridColumn* prev = FColumn;
  // The field changes before the notifications go out, so code they reach already sees the new
  // preview column.
  FColumn = value;
  if (prev) {
    // The old column is an ordinary column again, so its own Visible setting counts once more.
    view->ItemVisibilityChanged(prev, prev->Visible());
    prev->HiddenChanged();
  }
  if (value) {
    // Reported as not visible whatever its own Visible says, because the preview takes it over.
    view->ItemVisibilityChanged(value, false);
    value->HiddenChanged();
  }
}

void TcxGridPreview::SetLeftIndent(int value) {
  // A negative indent becomes 0 before the comparison; the right indent and the line count are
  // limited in the same way.
  if (value < 0) value = 0;
  if (FLeftIndent == value) return;
  FLeftIndent = value;
  PreviewChanged();
}

void TcxGridPreview::SetMaxLineCount(int value) {
  if (value < 0) value = 0;
  if (FMaxLineCount == value) return;
  FMaxLineCount = value;
  PreviewChanged();
}

void TcxGridPreview::SetPlace(TcxGridPreviewPlace value) {
  if (FPlace == value) return;
  FPlace = value;
  PreviewChanged();
}

void TcxGridPreview::SetRightIndent(int value) {
  if (value < 0) value = 0;
  if (FRightIndent == value) return;
  FRightIndent = value;
  PreviewChanged();
}

void TcxGridPreview::SetVisible(bool value) {
  if (FVisible == value) return;
  FVisible = value;
  // Calls SizeChanged directly. PreviewChanged tests FVisible, which is already false when the
  // preview is being hidden, and would skip the resize that closes the band.
  GridView()->SizeChanged(false, false);
}

void TcxGridPreview::ItemRemoved(TcxGridColumn* column) {
  // Clears the field without SetColumn, which would call ItemVisibilityChanged and HiddenChanged
  // for a column that is leaving. Other columns are ignored.
  if (FColumn == column) FColumn = nullptr;
}

// --- Styles ------------------------------------------------------------------------------------------

// Asked for each painted cell's content: the class chain, not a dynamic_cast.
TcxGridTableView* TcxGridTableViewStyles::GridTableView() { return ClassCast<TcxGridTableView>(GetGridView()); }

void TcxGridTableViewStyles::GetDefaultStyleParams(int index, TObject* data, TcxStyleDrawParams& params) {
  // The base class fills params first, and the cases then overwrite only what they name. The
  // indicator sets no text colour, for example, so that part stays as the base class left it.
  TcxCustomGridTableViewStyles::GetDefaultStyleParams(index, data, params);
  TcxCustomLookAndFeelPainterClass painter = GetLookAndFeelPainter();
  auto* pos = ClassCast<TcxGridDataCellPos>(data);
  // When data is not a cell position there is no record, and the cases below skip the record's
  // content.
  TcxCustomGridRecord* record = pos ? pos->Record : nullptr;
  switch (index) {
  case vsFilterBox:
    params.Color = painter->DefaultFilterBoxColor();
    params.TextColor = painter->DefaultFilterBoxTextColor();
    break;
  case vsFooter:
    params.Color = painter->DefaultFooterColor();
    params.TextColor = painter->DefaultFooterTextColor();
    break;
  case vsGroup:
    // Content params come first, then the group colours replace Color and TextColor and leave the
    // rest. The qualified call is needed: this class's own GetContentParams sends a group row to
    // GetGroupParams, which asks for vsGroup again.
    if (record) TcxCustomGridTableViewStyles::GetContentParams(record, nullptr, params);
    params.Color = painter->DefaultGroupColor();
    params.TextColor = painter->DefaultGroupTextColor();
    break;
  case vsGroupByBox:
    params.Color = painter->DefaultGroupByBoxColor();
    params.TextColor = painter->DefaultGroupByBoxTextColor();
    break;
  case vsHeader:
    params.Color = painter->DefaultHeaderColor();
    params.TextColor = painter->DefaultHeaderTextColor();
    break;
  case vsNewItemRowInfoText:
    if (record) TcxCustomGridTableViewStyles::GetContentParams(record, nullptr, params);
    // Only the text colour is replaced, so the hint keeps the background taken from the row's
    // content.
    params.TextColor = clGrayText;
    break;
  case vsIndicator:
    params.Color = painter->DefaultHeaderColor();
    break;
  case vsPreview: {
    TcxGridTableView* view = GridTableView();
    TcxGridColumn* column = view ? view->Preview()->Column() : nullptr;
    // Qualified as for vsGroup, since the override would send the preview column back to
    // GetPreviewParams. The background stays that of the content.
    if (record) TcxCustomGridTableViewStyles::GetContentParams(record, column, params);
    params.TextColor = painter->DefaultPreviewTextColor();
    break;
  }
  default:
    break;
  }
}

void TcxGridTableViewStyles::Assign(TPersistent* source) {
  TcxCustomGridTableViewStyles::Assign(source);
  if (auto* other = dynamic_cast<TcxGridTableViewStyles*>(source)) {
    // A style index added to the class has to be added to this list as well, or Assign leaves that
    // style behind.
    for (int index : {vsFilterBox, vsFooter, vsGroup, vsGroupByBox, vsHeader, vsIndicator, vsNewItemRowInfoText,
                      vsPreview})
      SetValue(index, other->GetValue(index));
    // The handlers are copied along with the styles, so the target calls copies of the source's
    // handlers from then on.
    OnGetFooterStyle = other->OnGetFooterStyle;
    OnGetGroupStyle = other->OnGetGroupStyle;
    OnGetHeaderStyle = other->OnGetHeaderStyle;
    OnGetPreviewStyle = other->OnGetPreviewStyle;
  }
}

void TcxGridTableViewStyles::GetContentParams(TcxCustomGridRecord* record, TcxCustomGridTableItem* item,
                                              TcxStyleDrawParams& params) {
  TcxGridTableView* view = GridTableView();
  // The preview test comes first, so the preview's column wins even on a group row. The check on
  // item matters: without it, no item and no preview column would both be null and compare equal.
  if (item && view && item == view->Preview()->Column()) {
    GetPreviewParams(record, item, params);
  } else if (ClassCast<TcxGridGroupRow>(record)) {
    GetGroupParams(record, record->Level(), params);
  } else {
    TcxCustomGridTableViewStyles::GetContentParams(record, item, params);
  }
}

bool TcxGridTableViewStyles::ContentParamsShared(TcxCustomGridRecord* record, TcxCustomGridTableItem* item) {
  // Mirrors the branches of GetContentParams. Another special branch there needs a matching false
  // here, or params worked out for one cell could be reused for a cell that takes different ones.
  if (!TcxCustomGridTableViewStyles::ContentParamsShared(record, item) || ClassCast<TcxGridGroupRow>(record))
    return false;
  TcxGridTableView* view = GridTableView();
  return !item || !view || item != view->Preview()->Column();
}

void TcxGridTableViewStyles::GetFooterParams(TcxCustomGridRecord* record, TcxCustomGridTableItem* item,
                                             TcxStyleDrawParams& params) {
  // Stays null when there is no handler or the handler picks nothing, and is passed on as null.
  TcxStyle* style = nullptr;
  if (OnGetFooterStyle) OnGetFooterStyle(GridTableView(), record, item, style);
  // The position lives on the stack and is passed by address, so it is valid only during the call.
  // GetDefaultStyleParams reads the record back from it.
  TcxGridDataCellPos pos(record, item);
  GetStyleParams(vsFooter, &pos, style, params);
}

void TcxGridTableViewStyles::GetGroupParams(TcxCustomGridRecord* record, int level, TcxStyleDrawParams& params) {
  // The caller's level counts only without a record: for a record at level 2, passing 0 still
  // gives 2.
  if (record) level = record->Level();
  TcxStyle* style = nullptr;
  if (OnGetGroupStyle) OnGetGroupStyle(GridTableView(), record, level, style);
  TcxGridDataCellPos pos(record, nullptr);
  GetStyleParams(vsGroup, &pos, style, params);
}

void TcxGridTableViewStyles::GetHeaderParams(TcxGridColumn* column, TcxStyleDrawParams& params) {
  TcxStyle* style = nullptr;
  if (OnGetHeaderStyle) OnGetHeaderStyle(GridTableView(), column, style);
  // A header belongs to no record, so the position carries the column alone.
  TcxGridDataCellPos pos(nullptr, column);
  GetStyleParams(vsHeader, &pos, style, params);
}

void TcxGridTableViewStyles::GetPreviewParams(TcxCustomGridRecord* record, TcxCustomGridTableItem* item,
                                              TcxStyleDrawParams& params) {
  TcxStyle* style = nullptr;
  if (OnGetPreviewStyle) OnGetPreviewStyle(GridTableView(), record, item, style);
  // The handler and the position get the item passed in, while the default params look up the
  // view's current preview column.
  TcxGridDataCellPos pos(record, item);
  GetStyleParams(vsPreview, &pos, style, params);
}

// --- Style sheet -------------------------------------------------------------------------------------

TClass TcxGridTableViewStyleSheet::GetStyleSetClass() const { return &TcxGridTableViewStyles::StaticClass(); }

TcxGridTableViewStyles* TcxGridTableViewStyleSheet::Styles() const {
  // The cast is unchecked and relies on GetStyleSetClass naming this same class.
  return static_cast<TcxGridTableViewStyles*>(GetStyles());
}

}  // namespace tarnel::grid
