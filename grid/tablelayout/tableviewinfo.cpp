// The table view info, the rows area, the indicator and the row cache.
#include "grid/tablelayout/tableviewinfo.h"

#include <algorithm>

#include "editors/properties/classinstance.h"
#include "grid/controller/gridtablecontroller.h"
#include "grid/controller/tablecontroller.h"
#include "grid/customization/customizationform.h"
#include "grid/filterbar/filterbar.h"
#include "grid/footers/footers.h"
#include "grid/rows/gridrows.h"
#include "grid/site/gridsite.h"
#include "grid/tablelayout/tablepainter.h"
#include "grid/tableparts/columnhittest.h"
#include "lookandfeel/painters/painters.h"
#include "platform/controls/screen.h"
#include "platform/graphics/font.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/typinfo.h"
#include "grid/namespace.h"

namespace tarnel::grid {

namespace {
// The data controller's edit state bit of an insertion.
constexpr int kEditStateInserting = 1;
// The height of the layout a detail's natural height is measured on.
constexpr int cxGridMeasuringHeight = 30000;
}  // namespace

// Lays out a table view: strips are stacked along the top and bottom edges, the indicator column
// takes the left, and the rows fill the client area that remains. A calculation first recreates
// the view infos, then measures the strips, sets the client bounds, places strips and indicator,
// and finally counts and places the rows. Plain data rows outlive this in a pool of spare rows,
// from which the rows area takes them back. Painting, hit testing and scrolling then read the
// stored bounds and heights, so they depend on a finished layout.
IMPLEMENT_CLASS(TcxGridTableViewInfo)
IMPLEMENT_CLASS(TcxGridRowsViewInfo)
IMPLEMENT_CLASS(TcxGridIndicatorViewInfo)
IMPLEMENT_CLASS(TcxCustomGridIndicatorItemViewInfo)
IMPLEMENT_CLASS(TcxGridIndicatorHeaderItemViewInfo)
IMPLEMENT_CLASS(TcxGridIndicatorRowItemViewInfo)
IMPLEMENT_CLASS(TcxGridIndicatorFooterItemViewInfo)
IMPLEMENT_CLASS(TcxGridTableViewInfoCacheItem)
IMPLEMENT_CLASS(TcxGridMasterTableViewInfoCacheItem)
IMPLEMENT_CLASS(TcxGridTableViewInfoCache)

// --- Table view info ----------------------------------------------------------------------------

TcxGridTableViewInfo::TcxGridTableViewInfo(TcxCustomGridView* gridView) : TcxCustomGridTableViewInfo(gridView) {}

// Called here because in a base destructor virtual calls would no longer reach the overrides of
// this class.
TcxGridTableViewInfo::~TcxGridTableViewInfo() { BeforeDestruction(); }

TcxGridTableView* TcxGridTableViewInfo::GridTableView() const { return static_cast<TcxGridTableView*>(GridView()); }

// The cast is unchecked: an override of GetRecordsViewInfoClass has to return a descendant of
// TcxGridRowsViewInfo. The result can be null, which several callers test for.
TcxGridRowsViewInfo* TcxGridTableViewInfo::RowsViewInfo() const {
  return static_cast<TcxGridRowsViewInfo*>(TcxCustomGridTableViewInfo::RecordsViewInfo());
}

// A null class makes no part, so the strip members may be null. The list and the member point to
// the same object; DestroyViewInfos frees it through the member and merely clears the list.
TcxCustomGridPartViewInfo* TcxGridTableViewInfo::AddPart(TClass cls) {
  if (!cls) return nullptr;
  auto* part = cxNewInstance<TcxCustomGridPartViewInfo>(cls, ClassName(), this).release();
  FParts.push_back(part);
  return part;
}

// The order of the AddPart calls is the stacking order: of two strips on the same side, the one
// added earlier lies further out. The casts are unchecked, so the class functions for the group-by
// box and the header must return descendants of those types.
void TcxGridTableViewInfo::CreateViewInfos() {
  FGroupByBox = static_cast<TcxGridGroupByBoxViewInfo*>(AddPart(GetGroupByBoxViewInfoClass()));
  FHeader = static_cast<TcxGridHeaderViewInfo*>(AddPart(GetHeaderViewInfoClass()));
  FFilter = AddPart(GetFilterViewInfoClass());
  FFooter = AddPart(GetFooterViewInfoClass());
  // Runs parallel to FParts, index for index. The zeros stand until CalculateParts measures the
  // strips.
  FPartHeights.assign(FParts.size(), 0);
  FIndicator = cxNewInstance<TcxGridIndicatorViewInfo>(GetIndicatorViewInfoClass(), ClassName(), this).release();
  TcxCustomGridTableViewInfo::CreateViewInfos();
}

// When recreating, plain data rows are saved in the spare pool before the base class destroys the
// rest; otherwise the pool itself is emptied. The rows have to go before the indicator, because
// the destructor of an indicator item calls back into the indicator to take itself off its list.
void TcxGridTableViewInfo::DestroyViewInfos(bool recreating) {
  if (TcxGridRowsViewInfo* rows = RowsViewInfo(); rows && recreating) rows->ReleaseDataRows();
  if (!recreating) DeleteSpareRows();
  TcxCustomGridTableViewInfo::DestroyViewInfos(recreating);
  delete FIndicator;
  FIndicator = nullptr;
  for (TcxCustomGridPartViewInfo* part : {FFooter, static_cast<TcxCustomGridPartViewInfo*>(FHeader),
                                          static_cast<TcxCustomGridPartViewInfo*>(FGroupByBox), FFilter})
    delete part;
  FParts.clear();
  FPartHeights.clear();
  FGroupByBox = nullptr;
  FHeader = nullptr;
  FFilter = FFooter = nullptr;
  // Makes GetPartBounds refuse until the next CalculateParts, since the heights it adds up are
  // gone.
  FPartsCalculated = false;
}

void TcxGridTableViewInfo::DeleteSpareRows() {
  for (TcxGridDataRowViewInfo* row : FSpareRows) delete row;
  FSpareRows.clear();
}

// Takes over ownership of the row. It is unbound before it is stored because the rows area and the
// record it belonged to may be gone by the time it is used again.
void TcxGridTableViewInfo::AddSpareRow(TcxGridDataRowViewInfo* row) {
  row->Unbind();
  FSpareRows.push_back(row);
}

// Hands the row last stored back to the caller, ownership included, bound to its new rows area and
// record. Null means the pool is empty and the caller has to create a row.
TcxGridDataRowViewInfo* TcxGridTableViewInfo::TakeSpareRow(TcxGridRowsViewInfo* rows, TcxCustomGridRecord* record) {
  if (FSpareRows.empty()) return nullptr;
  TcxGridDataRowViewInfo* row = FSpareRows.back();
  FSpareRows.pop_back();
  row->Rebind(rows, record);
  return row;
}

void TcxGridTableViewInfo::RecreateViewInfos() {
  // Zero means not measured yet, so the next DataWidth call asks the new header.
  FDataWidth = 0;
  TcxCustomGridTableViewInfo::RecreateViewInfos();
}

// With automatic column widths a header that measures zero, or no header at all, gives the client
// width instead. Without them the width may really be zero.
int TcxGridTableViewInfo::CalculateDataWidth() {
  int width = FHeader ? FHeader->CalculateWidth() : 0;
  if (width == 0 && GridTableView()->OptionsView()->ColumnAutoWidth()) width = GetClientWidth();
  return width;
}

// A controller of another kind has no horizontal scroll position, so the view counts as
// unscrolled.
int TcxGridTableViewInfo::LeftPos() {
  auto* controller = dynamic_cast<TcxGridTableController*>(GridView()->Controller());
  return controller ? controller->LeftPos() : 0;
}

// Measured on first use and kept until RecreateViewInfos. A width that is truly zero looks
// unmeasured and is worked out again at the next call.
int TcxGridTableViewInfo::DataWidth() {
  if (FDataWidth == 0) FDataWidth = CalculateDataWidth();
  return FDataWidth;
}

// Works outwards from the client area, giving back the heights CalculateParts took from it.
// Returns false and leaves r alone for a part that is not listed or before the heights are known.
bool TcxGridTableViewInfo::GetPartBounds(TcxCustomGridPartViewInfo* part, TRect& r) {
  auto it = std::find(FParts.begin(), FParts.end(), part);
  if (it == FParts.end() || !FPartsCalculated) return false;
  int index = static_cast<int>(it - FParts.begin());
  r = GetClientBounds();
  // A scrollable strip moves left with the columns, so part of it may lie under the indicator
  // column. A full-width strip that does not scroll spans the view's bounds, indicator column
  // included.
  if (part->IsScrollable())
    OffsetRect(r, -LeftPos(), 0);
  else if (part->IsFullWidth()) {
    r.Left = Bounds.Left;
    r.Right = Bounds.Right;
  }
  // Replaces the right edge of the client area by the strip's own width, counted from its possibly
  // shifted left edge.
  if (!part->IsFullWidth()) r.Right = r.Left + part->CalculateWidth();
  // From the innermost strip out to this one, its own height included. With a group-by box of 30
  // and a header of 20, both at the top, and a client top of 50, the header gets 50 - 20 = 30 and
  // the box 30 - 30 = 0.
  for (int i = PartCount() - 1; i >= index; --i) {
    if (FParts[static_cast<size_t>(i)]->GetAlignment() == TcxCustomGridPartViewInfo::gpaTop)
      r.Top -= FPartHeights[static_cast<size_t>(i)];
    else
      r.Bottom += FPartHeights[static_cast<size_t>(i)];
  }
  // The rectangle still reaches across the client area to the far side, so it is cut to the
  // strip's height from its outer edge.
  int height = FPartHeights[static_cast<size_t>(index)];
  if (part->GetAlignment() == TcxCustomGridPartViewInfo::gpaTop)
    r.Bottom = r.Top + height;
  else
    r.Top = r.Bottom - height;
  return true;
}

TClass TcxGridTableViewInfo::GetFilterViewInfoClass() { return &TcxGridFilterViewInfo::StaticClass(); }

// One indent for each grouped item and one more in a master view: two groupings in a master view
// give three times LevelIndent.
int TcxGridTableViewInfo::GetFirstColumnIndent() {
  TcxGridTableView* view = GridTableView();
  return LevelIndent * (view->GroupedItemCount() + (view->IsMaster() ? 1 : 0));
}

// CreateViewInfos asks these functions for the classes of the strips; a null class leaves that
// strip out.
TClass TcxGridTableViewInfo::GetGroupByBoxViewInfoClass() { return &TcxGridGroupByBoxViewInfo::StaticClass(); }
TClass TcxGridTableViewInfo::GetHeaderViewInfoClass() { return &TcxGridHeaderViewInfo::StaticClass(); }
TClass TcxGridTableViewInfo::GetFooterViewInfoClass() { return &TcxGridFooterViewInfo::StaticClass(); }
TClass TcxGridTableViewInfo::GetIndicatorViewInfoClass() { return &TcxGridIndicatorViewInfo::StaticClass(); }
TClass TcxGridTableViewInfo::GetHeaderViewInfoSpecificClass() { return &TcxGridHeaderViewInfoSpecific::StaticClass(); }
TClass TcxGridTableViewInfo::GetRecordsViewInfoClass() { return &TcxGridRowsViewInfo::StaticClass(); }

TColor TcxGridTableViewInfo::GetGridLineColor() { return GridTableView()->OptionsView()->GetGridLineColor(); }

bool TcxGridTableViewInfo::HasGridLinesHorz() {
  TcxGridLines lines = GridTableView()->OptionsView()->GridLines();
  return lines == glBoth || lines == glHorizontal;
}

// With horizontal lines alone the rightmost cell still gets a right border, which closes the grid
// at its right edge.
TcxBorders TcxGridTableViewInfo::GetCellBorders(bool isRightmost) {
  switch (GridTableView()->OptionsView()->GridLines()) {
    case glBoth:
      return TcxBorders{bRight, bBottom};
    case glNone:
      return TcxBorders{};
    case glVertical:
      return TcxBorders{bRight};
    case glHorizontal:
      return isRightmost ? TcxBorders{bRight, bBottom} : TcxBorders{bBottom};
  }
  return TcxBorders{};
}

// Adds up the strip heights of the last CalculateParts, where hidden strips count as zero, and the
// new-item row, which lies in the client area but is no scrolling record. Before the first layout
// the strips add nothing.
int TcxGridTableViewInfo::GetNonRecordsAreaHeight(bool withExtra) {
  int height = 0;
  for (int h : FPartHeights) height += h;
  if (TcxGridRowsViewInfo* rows = RowsViewInfo(); rows && rows->NewItemRow()) height += rows->NewItemRow()->GetHeight();
  if (withExtra) AddScrollBarHeight(height);
  return height;
}

void TcxGridTableViewInfo::CalculateParts() {
  // Heights first: the client area lies between the strips, and each
  // strip's bounds come from the heights of the strips stacked on it.
  TRect client = Bounds;
  client.Left += FIndicator->CalculateWidth();
  // A provisional client area: its width is final, since the indicator column is already taken
  // off, but its height is still that of the whole view. Code that measures by the client width
  // can run from here on.
  SetClientBounds(client);
  if (FHeader) FHeader->CheckAutoWidths();
  for (size_t i = 0; i < FParts.size(); ++i) {
    TcxCustomGridPartViewInfo* part = FParts[i];
    int height = 0;
    // A hidden strip keeps its place in the list with height zero, so the indices of FParts and
    // FPartHeights stay in step.
    if (part->GetVisible()) {
      part->CalculateParamsOnce();
      height = part->CalculateHeight();
    }
    FPartHeights[i] = height;
    // In a view from 0 to 400 with 30 and 20 at the top and 20 at the bottom, the client area ends
    // up from 50 to 380.
    if (part->GetAlignment() == TcxCustomGridPartViewInfo::gpaTop)
      client.Top += height;
    else
      client.Bottom -= height;
  }
  // Strips taller than the view would turn the area inside out. It becomes empty at its top edge
  // instead, and GetPartBounds then places the bottom strips below that edge, possibly outside the
  // view.
  if (client.Bottom < client.Top) client.Bottom = client.Top;
  SetClientBounds(client);
  // Set before the strips are placed, because GetPartBounds answers false until then.
  FPartsCalculated = true;
  for (TcxCustomGridPartViewInfo* part : FParts) part->CalculatePart();
  int headerHeight = FHeader ? FHeader->Height() : 0;
  // The column starts level with the header, so strips stacked above the header are not cut by it.
  // Without a header it starts at the top of the client area.
  FIndicator->Calculate(Bounds.Left, client.Top - headerHeight);
}

// A calculation begins with new view infos, so pointers to strips, indicator items or rows taken
// before it must not be used after it.
void TcxGridTableViewInfo::BeforeCalculating() {
  TcxCustomGridTableViewInfo::BeforeCalculating();
  RecreateViewInfos();
}

void TcxGridTableViewInfo::CalculateContent() {
  // The rows are laid out even when a strip fails.
  try {
    CalculateParts();
  } catch (...) {
    // The error of the strip is passed on once the rows have been laid out, so the caller still
    // hears of it.
    TcxCustomGridTableViewInfo::CalculateContent();
    throw;
  }
  TcxCustomGridTableViewInfo::CalculateContent();
}

void TcxGridTableViewInfo::AfterCalculating() {
  TcxCustomGridTableViewInfo::AfterCalculating();
  // Layouts made merely to measure a size must not change the remembered row height or start an
  // update of the buffer.
  if (IsInternalUseChain() || IsCalculatingSize()) return;
  TcxGridRowsViewInfo* rows = RowsViewInfo();
  int height = rows ? rows->DataRowHeight() : 0;
  // The number of records buffered in grid mode follows from the row height, so an update is
  // started when that height has changed and not after each layout.
  if (height != FPrevDataRowHeight) {
    FPrevDataRowHeight = height;
    if (GridTableView()->DataController()->IsGridMode()) GridTableView()->Controller()->StartGridModeBufferCountUpdate();
  }
}

// The client area before any strip is measured: the view's bounds less the indicator column, if
// the indicator exists at this moment.
void TcxGridTableViewInfo::GetDefaultClientBounds(TRect& r) {
  r = Bounds;
  if (FIndicator) r.Left += FIndicator->CalculateWidth();
}

void TcxGridTableViewInfo::GetHeight(int maxHeight, int& height, bool& fullyVisible) {
  // Measured on a layout as tall as any detail may be, at the width the
  // site has; the caller lays the view out at its real bounds afterwards.
  if (!IsCalculating()) {
    // During a calculation the layout in progress is used as it is; starting another one here
    // would recreate the view infos being laid out.
    TcxGridSite* site = Site();
    TRect r = site->BoundsRect();
    // A site that has no width yet is measured at the natural width of the indicator and the
    // columns.
    if (r.Width() <= 0) r.Right = r.Left + (FIndicator ? FIndicator->CalculateWidth() : 0) + CalculateDataWidth();
    r.Bottom = r.Top + cxGridMeasuringHeight;
    // A parked site keeps its place: only its size changes. The window
    // gets its bounds back: only the layout is the measuring one.
    TRect saved = site->BoundsRect();
    if (site->IsParked()) site->SetBoundsRect(r);
    Calculate(r);
    site->SetBoundsRect(saved);
  }
  // The height runs to the bottom of the last row shown whole, plus the strips below the rows.
  // With no such row it is that of the strips, the new-item row and one data row.
  TcxGridRowsViewInfo* rows = RowsViewInfo();
  int bottomParts = 0;
  for (size_t i = 0; i < FParts.size(); ++i)
    if (FParts[i]->GetAlignment() == TcxCustomGridPartViewInfo::gpaBottom) bottomParts += FPartHeights[i];
  int visible = rows->FullyVisibleRowCount();
  if (rows->RowCount() > 0 && visible > 0 && rows->Rows(visible - 1))
    height = rows->Rows(visible - 1)->Bounds.Bottom + bottomParts;
  else
    height = GetNonRecordsAreaHeight(false) + rows->DataRowHeight();
  int count = TableView()->ViewData()->RecordCount();
  // True for a view without rows, or when the rows shown whole reach the last record: first index
  // 0 with 5 rows visible out of 5 records passes, out of 6 it does not. The controller must agree
  // as well.
  fullyVisible = rows->RowCount() == 0 ||
                 (FirstRecordIndex() + visible == count && TableView()->Controller()->IsDataFullyVisible());
  TcxCustomGridTableViewInfo::GetHeight(maxHeight, height, fullyVisible);
}

// Columns that adapt to the width have no natural width of their own, so the site's client width
// is the answer. Otherwise it is the indicator plus the columns.
void TcxGridTableViewInfo::GetWidth(int maxWidth, int& width) {
  if (GridTableView()->OptionsView()->ColumnAutoWidth())
    width = Site()->ClientWidth();
  else
    width = (FIndicator ? FIndicator->CalculateWidth() : 0) + DataWidth();
  TcxCustomGridTableViewInfo::GetWidth(maxWidth, width);
}

// The order decides who gets a point: the customization form, the indicator, the strips in list
// order, and last the base class.
TcxCustomGridHitTest* TcxGridTableViewInfo::GetHitTest(const TPoint& p) {
  // The customization form floats above the site: a point over it is
  // the form's, whatever lies below.
  if (auto* controller = dynamic_cast<TcxGridTableController*>(GridTableView()->Controller()))
    if (TcxGridTableCustomizationForm* form = controller->CustomizationForm();
        form && form->Visible() && Site() && PtInRect(form->BoundsRect(), Site()->ClientToScreen(p))) {
      auto* hitTest = GetSharedHitTest<TcxGridCustomozationFormHitTest>(p);
      // The hit test object is shared and may still hold the view info of an earlier hit, so it is
      // cleared here.
      hitTest->ViewInfo = nullptr;
      hitTest->GridView = GridTableView();
      return hitTest;
    }
  if (PtInRect(Bounds, p)) {
    // Asked before the strips, because a strip scrolled sideways has bounds that reach under the
    // indicator column.
    if (FIndicator && FIndicator->GetVisible())
      if (TcxCustomGridHitTest* hitTest = FIndicator->GetHitTest(p)) return hitTest;
    for (TcxCustomGridPartViewInfo* part : FParts)
      if (part->GetVisible())
        if (TcxCustomGridHitTest* hitTest = part->GetHitTest(p)) return hitTest;
  }
  return TcxCustomGridTableViewInfo::GetHitTest(p);
}

// Counts the whole rows that fit if all have the same height: a view 400 high with 70 taken by
// strips and new-item row and a step of 20 gives 330 / 20 = 16. Returns -1 when there is no rows
// area or no usable step.
int TcxGridTableViewInfo::GetFixedVisibleRecordCount() {
  TcxGridRowsViewInfo* rows = RowsViewInfo();
  if (!rows) return -1;
  if (rows->RowHeight() == 0) rows->PrepareHeights();
  int step = rows->GetRowStepHeight();
  if (step <= 0) return -1;
  return std::max(0, (Bounds.Height() - GetNonRecordsAreaHeight(false)) / step);
}

// Enough rows to fill the whole screen whatever the size of the view: 1080 / 20 + 2 = 56. While no
// row height has been measured the answer is 0, and an update is started so that the count is
// worked out again.
int TcxGridTableViewInfo::GetDefaultGridModeBufferCount() {
  TcxGridRowsViewInfo* rows = RowsViewInfo();
  int height = rows ? rows->DataRowHeight() : 0;
  if (height == 0) {
    GridTableView()->Controller()->StartGridModeBufferCountUpdate();
    return 0;
  }
  return Screen->Height() / height + 2;
}

void TcxGridTableViewInfo::GetScrollableAreaBounds(TRect& r) { r = GetClientBounds(); }

// Unlike the scrollable area, this begins below the new-item row.
void TcxGridTableViewInfo::GetDataAreaBounds(TRect& r) {
  TcxGridRowsViewInfo* rows = RowsViewInfo();
  r = rows ? rows->RowsAreaBounds() : GetClientBounds();
}

// Header and footer follow the columns sideways but take no vertical shift; the other strips are
// left where they are. A strip not yet calculated has no bounds to move.
void TcxGridTableViewInfo::Offset(int dx, int dy) {
  if (FHeader && FHeader->Calculated) FHeader->DoOffset(dx, 0);
  if (FFooter && FFooter->Calculated) FFooter->DoOffset(dx, 0);
  TcxCustomGridTableViewInfo::Offset(dx, dy);
}

// Rounds down to whole rows: 400 available with 70 fixed and rows of 20 gives 16 rows and a height
// of 70 + 320 = 390. At least one row is allowed for, unless the records and extraCount together
// come to none. The rows area must exist.
int TcxGridTableViewInfo::GetHeightForAvailableHeight(int height, int extraCount) {
  int rowHeight = RowsViewInfo()->RowHeight();
  int fixed = GetNonRecordsAreaHeight(true);
  int rows = rowHeight > 0 ? (height - fixed) / rowHeight : 1;
  rows = std::max(rows, 1);
  rows = std::min(rows, extraCount + TableView()->ViewData()->RecordCount());
  return fixed + std::max(rows, 0) * rowHeight;
}

int TcxGridTableViewInfo::GetHeightForRecordCount(int count) {
  return GetNonRecordsAreaHeight(true) + count * RowsViewInfo()->RowHeight();
}

// The moved part leaves out a row at the edge where rows come in, and that row is repainted. For
// an area from 50 to 350 with 15 rows of 20, a distance of -20 moves 70 to 330 and repaints 310 to
// 350; a distance of 20 moves 70 to 330 and repaints 50 to 90.
void TcxGridTableViewInfo::GetVScrollRects(int distance, TRect& source, TRect& repaint) {
  TcxGridRowsViewInfo* rows = RowsViewInfo();
  source = rows->RowsAreaBounds();
  // Widened over the indicator column, whose row items have to move together with their rows.
  source.Left = FIndicator ? FIndicator->Bounds.Left : Bounds.Left;
  int visible = rows->FullyVisibleRowCount();
  if (distance < 0) {
    source.Top -= distance;
    if (visible > 1 && rows->Rows(visible - 2)) source.Bottom = rows->Rows(visible - 2)->Bounds.Bottom;
    repaint = source;
    repaint.Top = source.Bottom + distance;
    repaint.Bottom = rows->RowsAreaBounds().Bottom;
  } else {
    source.Bottom -= distance;
    if (rows->RowCount() > 1 && rows->Rows(1)) source.Top = rows->Rows(1)->Bounds.Top;
    repaint = source;
    repaint.Bottom = source.Top + distance;
    repaint.Top = rows->RowsAreaBounds().Top;
  }
}

// A client area from 12 to 412 with a distance of -30 moves 42 to 412 and repaints 382 to 412; a
// distance of 30 moves 12 to 382 and repaints 12 to 42. The indicator column lies outside and
// stays put.
void TcxGridTableViewInfo::GetHScrollRects(int distance, TRect& source, TRect& repaint) {
  source = GetClientBounds();
  // Visible header and footer scroll with the columns, so the rectangle is stretched over both.
  if (FHeader && FHeader->GetVisible()) source.Top = FHeader->Bounds.Top;
  if (FFooter && FFooter->GetVisible()) source.Bottom = FFooter->Bounds.Bottom;
  repaint = source;
  if (distance < 0) {
    source.Left -= distance;
    repaint.Left = source.Right + distance;
  } else {
    source.Right -= distance;
    repaint.Right = source.Left + distance;
  }
}

// --- Rows area ----------------------------------------------------------------------------------

TcxGridRowsViewInfo::TcxGridRowsViewInfo(TcxCustomGridTableViewInfo* gridViewInfo)
    : TcxCustomGridRecordsViewInfo(gridViewInfo) {}

// The new-item row is not in the item list, so it is freed here.
TcxGridRowsViewInfo::~TcxGridRowsViewInfo() { delete FNewItemRow; }

TcxGridTableView* TcxGridRowsViewInfo::TableView() const { return static_cast<TcxGridTableView*>(GridView()); }

// Tried once in the life of the rows area. The flag is set before the tests, so a view without a
// new-item row is not asked again at each CalculateBounds; turning the option on takes effect with
// a new rows area.
void TcxGridRowsViewInfo::CreateNewItemRow() {
  if (FNewItemRowChecked) return;
  FNewItemRowChecked = true;
  TcxCustomGridRecord* record = TableView()->ViewData()->NewItemRecord();
  if (!HasNewItemRow() || !record) return;
  auto cls = static_cast<const TcxCustomGridRecordViewInfoMeta*>(GetNewItemRowViewInfoClass());
  FNewItemRow = static_cast<TcxGridNewItemRowViewInfo*>(cls->CreateRecordViewInfo(this, record));
}

// An assigned height of zero means automatic. The group height is then measured from the group
// style without a record and at level 0, and serves for group rows of all levels.
void TcxGridRowsViewInfo::PrepareHeights() {
  FDataRowHeight = CalculateDataRowHeight();
  FRowHeight = FDataRowHeight;
  if (TableView()->OptionsView()->GroupRowHeight() != 0) {
    FGroupRowHeight = TableView()->OptionsView()->GroupRowHeight();
  } else {
    TcxStyleDrawParams params;
    TableView()->Styles()->GetGroupParams(nullptr, 0, params);
    FGroupRowHeight = CalculateGroupRowHeight(params);
  }
}

// An assigned height is taken as it is, without adding a grid line. Otherwise the tallest visible
// column decides, measured in its style without a record: columns of 17 and 21 with a line of 1
// give 22.
int TcxGridRowsViewInfo::CalculateDataRowHeight() {
  TcxGridTableView* view = TableView();
  if (view->OptionsView()->DataRowHeight() != 0) return view->OptionsView()->DataRowHeight();
  TcxGridTableViewInfo* viewInfo = TableViewInfo();
  TcxCanvas* canvas = viewInfo->GetCanvas();
  int height = 0;
  for (int i = 0; i < view->VisibleColumnCount(); ++i) {
    TcxGridColumn* column = view->VisibleColumns(i);
    TcxStyleDrawParams params;
    view->Styles()->GetContentParams(nullptr, column, params);
    height = std::max(height, column->CalculateDefaultCellHeight(canvas, params.Font));
  }
  // Without visible columns the loop leaves zero, which would make rows without height, so the
  // font of the content style gives the height.
  if (view->VisibleColumnCount() == 0) {
    TcxStyleDrawParams params;
    view->Styles()->GetContentParams(nullptr, nullptr, params);
    height = viewInfo->GetFontHeight(params.Font) + 4;
  }
  if (viewInfo->HasGridLinesHorz()) height += viewInfo->GetGridLineWidth();
  return height;
}

// The row has to hold its text and its expand button: a font of 13 and a button of 15 give 15 + 4
// = 19, or 20 with a horizontal line of 1.
int TcxGridRowsViewInfo::CalculateGroupRowHeight(const TcxStyleDrawParams& params) {
  TcxGridTableViewInfo* viewInfo = TableViewInfo();
  int height = std::max(viewInfo->GetFontHeight(params.Font), viewInfo->ExpandButtonSize()) + 4;
  if (viewInfo->HasGridLinesHorz()) height += viewInfo->GetGridLineWidth();
  return height;
}

TBitmap* TcxGridRowsViewInfo::GetGroupBackgroundBitmap() {
  return TableView()->BackgroundBitmaps()->GetBitmap(TcxGridTableBackgroundBitmaps::bbGroup);
}

TClass TcxGridRowsViewInfo::GetNewItemRowViewInfoClass() { return &TcxGridNewItemRowViewInfo::StaticClass(); }
int TcxGridRowsViewInfo::GetSeparatorWidth() { return TableView()->OptionsView()->RowSeparatorWidth(); }
bool TcxGridRowsViewInfo::HasNewItemRow() { return TableView()->OptionsView()->NewItemRow(); }
bool TcxGridRowsViewInfo::CanDataRowSize() { return TableView()->OptionsCustomize()->DataRowSizing; }
TClass TcxGridRowsViewInfo::GetCellsAreaViewInfoClass() { return &TcxGridDataRowCellsAreaViewInfo::StaticClass(); }
bool TcxGridRowsViewInfo::IsDataRowHeightAssigned() { return TableView()->OptionsView()->DataRowHeight() != 0; }

// With vertical lines alone and no separators, nothing would close the grid at the bottom, so the
// last record gets a line there. A record with a negative index is not in the list and gets none.
bool TcxGridRowsViewInfo::HasLastHorzGridLine(TcxCustomGridRowViewInfo* row) {
  TcxCustomGridRecord* record = row ? row->GridRecord() : nullptr;
  return TableView()->OptionsView()->GridLines() == glVertical && GetSeparatorWidth() == 0 && record &&
         record->Index() >= 0 && record->IsLast();
}

int TcxGridRowsViewInfo::AdjustCellHeight(int height) {
  TcxGridTableViewInfo* viewInfo = TableViewInfo();
  return viewInfo->HasGridLinesHorz() ? height + viewInfo->GetGridLineWidth() : height;
}

bool TcxGridRowsViewInfo::GetAutoHeight() {
  return TcxCustomGridRecordsViewInfo::GetAutoHeight() && TableView()->OptionsView()->DataRowHeight() == 0;
}

// The area is as wide as the columns and shifted by the scroll position: a client left of 12, a
// LeftPos of 50 and a data width of 600 give -38 to 562.
void TcxGridRowsViewInfo::GetBounds(TRect& r) {
  TcxCustomGridRecordsViewInfo::GetBounds(r);
  r.Left -= TableViewInfo()->LeftPos();
  r.Right = r.Left + GetDataWidth();
}

void TcxGridRowsViewInfo::CalculateBounds() {
  // The heights come first, since the steps after this measure rows with them.
  PrepareHeights();
  TcxCustomGridRecordsViewInfo::CalculateBounds();
  CreateNewItemRow();
  FRowsAreaBounds = Bounds;
  TRect client = GridViewInfo()->GetClientBounds();
  FRowsAreaBounds.Top = client.Top;
  FRowsAreaBounds.Bottom = client.Bottom;
  // When this is off the rows are counted but not positioned, so their bounds must not be relied
  // on.
  bool down = GridViewInfo()->CalculateDown;
  if (FNewItemRow) {
    FRowsAreaBounds.Top += FNewItemRow->GetHeight();
    // A new-item row taller than the client area leaves an empty area for the rows instead of one
    // with a negative height.
    if (FRowsAreaBounds.Top > FRowsAreaBounds.Bottom) FRowsAreaBounds.Top = FRowsAreaBounds.Bottom;
    if (down) FNewItemRow->Calculate(Bounds.Left, client.Top);
  }
  // Count the rows that fit: the last one may be cut.
  FRowCount = 0;
  VisibleCount = 0;
  int top = FRowsAreaBounds.Top, bottom = FRowsAreaBounds.Bottom;
  // In an area of 100, rows of 30 give a row count of 4 and a visible count of 3, as the fourth is
  // cut. In an area of 90 both are 3, and the loop stops before a fourth row is created.
  for (int i = 0, count = MaxCount(); i < count; ++i) {
    TcxCustomGridRecordViewInfo* row = Items(i);
    if (!row) break;
    ++FRowCount;
    // The room left for this row, noted before the row is asked for its height.
    FAvailableHeight = bottom - top;
    top += static_cast<TcxCustomGridRowViewInfo*>(row)->GetFullHeight();
    if (top > bottom) break;
    ++VisibleCount;
    if (top == bottom) break;
  }
  // A first row taller than the whole area still counts as visible, so the visible count is not
  // zero while there are rows.
  if (VisibleCount == 0 && FRowCount > 0) VisibleCount = 1;
  if (!down) return;
  // Strictly from the top down: GetItemTopBound takes the bottom of the row before, which must
  // already be placed.
  for (int i = 0; i < FRowCount; ++i)
    if (TcxCustomGridRowViewInfo* row = Rows(i)) row->Calculate(FRowsAreaBounds.Left, GetItemTopBound(i));
}

// Counts like CalculateBounds but keeps the rows that are in the list and their positions.
void TcxGridRowsViewInfo::CalculateVisibleCount() {
  FRowCount = 0;
  VisibleCount = 0;
  int top = FRowsAreaBounds.Top, bottom = FRowsAreaBounds.Bottom;
  // After a shift by records of unequal heights the kept rows may end short
  // of the bottom or run past it: the gap gets new rows (positioned by the
  // caller) and rows wholly below go, as a full layout would have them.
  bool filled = false;
  for (int i = 0, count = MaxCount(); i < count; ++i) {
    auto* row = static_cast<TcxCustomGridRowViewInfo*>(i < Count() ? FindItem(i) : Items(i));
    if (!row) break;
    ++FRowCount;
    top += row->GetFullHeight();
    // Also true when a row ends exactly at the bottom, so the loop stops there without asking for
    // one more row.
    filled = top >= bottom;
    if (top > bottom) break;
    ++VisibleCount;
    if (filled) break;
  }
  if (filled) {
    std::vector<TcxCustomGridRecordViewInfo*>& items = ItemList();
    // Taken from the end, so the rows that stay keep their indices. FRowCount includes a row that
    // is cut, which is therefore kept.
    while (static_cast<int>(items.size()) > FRowCount) {
      DropItem(items.back());
      items.pop_back();
    }
  }
  if (VisibleCount == 0 && FRowCount > 0) VisibleCount = 1;
}

// Empties the list before the rows area is destroyed, so that plain rows reach the spare pool.
// Each slot is cleared as its row is given up, so the list holds no pointer to a freed row while
// the next ones are dropped.
void TcxGridRowsViewInfo::ReleaseDataRows() {
  for (TcxCustomGridRecordViewInfo*& item : ItemList()) {
    DropItem(item);
    item = nullptr;
  }
  ItemList().clear();
}

// Takes over ownership of the item. The exact class is compared, so descendants of the plain row
// are deleted too, and null does nothing.
void TcxGridRowsViewInfo::DropItem(TcxCustomGridRecordViewInfo* item) {
  // Only the plain kind: the others hold more (details, group cells) than
  // a new record would reset.
  if (item && item->ClassType() == &TcxGridDataRowViewInfo::StaticClass())
    TableViewInfo()->AddSpareRow(static_cast<TcxGridDataRowViewInfo*>(item));
  else
    delete item;
}

// The counterpart of DropItem: a plain row is taken from the pool if there is one. Other kinds are
// not pooled and go straight to the base class.
TcxCustomGridRecordViewInfo* TcxGridRowsViewInfo::CreateItem(TClass cls, TcxCustomGridRecord* record) {
  if (cls == &TcxGridDataRowViewInfo::StaticClass())
    if (TcxGridDataRowViewInfo* row = TableViewInfo()->TakeSpareRow(this, record)) return row;
  return TcxCustomGridRecordsViewInfo::CreateItem(cls, record);
}

// Scrolling forward moves the pixels up, hence the negative sign: a count of 2 over rows of 20 and
// 30 gives -50, a count of -1 gives 20. Rows beyond the laid-out ones add nothing.
int TcxGridRowsViewInfo::GetPixelScrollSize(int count) {
  int size = 0;
  for (int i = 0; i < std::abs(count) && i < Count(); ++i)
    if (TcxCustomGridRowViewInfo* row = Rows(i)) size += row->GetHeight();
  return count > 0 ? -size : size;
}

// Correct only when the row before is already placed; if that row is missing, the top of the area
// is returned.
int TcxGridRowsViewInfo::GetItemTopBound(int index) {
  if (index <= 0) return FRowsAreaBounds.Top;
  TcxCustomGridRowViewInfo* previous = Rows(index - 1);
  return previous ? previous->Bounds.Bottom : FRowsAreaBounds.Top;
}

void TcxGridRowsViewInfo::OffsetItem(int index, int offset) {
  if (TcxCustomGridRowViewInfo* row = Rows(index)) row->DoOffset(0, offset);
}

// The plain data row is the fallback, for a missing record as well, so the special kinds are
// tested before it.
TClass TcxGridRowsViewInfo::GetItemClass(TcxCustomGridRecord* record) {
  // Asked for every row that comes in: the class chain, not dynamic_casts.
  if (!record) return &TcxGridDataRowViewInfo::StaticClass();
  if (record->InheritsFrom(&TcxGridGroupRow::StaticClass())) return &TcxGridGroupRowViewInfo::StaticClass();
  if (record->InheritsFrom(&TcxGridNewItemRow::StaticClass())) return GetNewItemRowViewInfoClass();
  if (record->InheritsFrom(&TcxGridMasterDataRow::StaticClass())) return &TcxGridMasterDataRowViewInfo::StaticClass();
  return &TcxGridDataRowViewInfo::StaticClass();
}

// The new-item row lies outside the item list, so the base class cannot find it and it is asked
// separately.
TcxCustomGridHitTest* TcxGridRowsViewInfo::GetHitTest(const TPoint& p) {
  if (TcxCustomGridHitTest* hitTest = TcxCustomGridRecordsViewInfo::GetHitTest(p)) return hitTest;
  return FNewItemRow && FNewItemRow->Calculated ? FNewItemRow->GetHitTest(p) : nullptr;
}

// Index -1 stands for the new-item record. The result is null if that record exists but its row
// was not made.
TcxCustomGridRecordViewInfo* TcxGridRowsViewInfo::GetRealItem(TcxCustomGridRecord* record, int recordIndex) {
  if (recordIndex == -1 && TableView()->ViewData()->HasNewItemRecord()) return FNewItemRow;
  return TcxCustomGridRecordsViewInfo::GetRealItem(record, recordIndex);
}

// Shifts the area, the new-item row and the calculated rows sideways; dy is passed to the base
// class and not applied here. The area keeps its top and bottom because it is the frame in which
// the rows scroll.
void TcxGridRowsViewInfo::Offset(int dx, int dy) {
  TcxCustomGridRecordsViewInfo::Offset(dx, dy);
  OffsetRect(FRowsAreaBounds, dx, 0);
  if (FNewItemRow && FNewItemRow->Calculated) FNewItemRow->DoOffset(dx, 0);
  for (int i = 0; i < Count(); ++i)
    if (TcxCustomGridRowViewInfo* row = Rows(i); row && row->Calculated) row->DoOffset(dx, 0);
}

void TcxGridRowsViewInfo::Paint(TcxCanvas* canvas) {
  if (FNewItemRow && FNewItemRow->Calculated) FNewItemRow->Paint(canvas);
  TcxCustomGridRecordsViewInfo::Paint(canvas);
}

// --- Indicator ----------------------------------------------------------------------------------

TcxGridIndicatorViewInfo::TcxGridIndicatorViewInfo(TcxGridTableViewInfo* gridViewInfo)
    : TcxCustomGridViewCellViewInfo(gridViewInfo) {}

// The destructor of an item removes it from FItems, which ends the loop; iterating over the list
// while deleting would use invalid iterators.
TcxGridIndicatorViewInfo::~TcxGridIndicatorViewInfo() {
  MarkDestroying();
  // Row items go with their rows, which are freed first; the header and
  // footer items are left.
  while (!FItems.empty()) delete FItems.back();
}

TcxGridTableView* TcxGridIndicatorViewInfo::GridView() const {
  return static_cast<TcxGridTableView*>(GetGridView());
}

// The list merely refers to the item, which is freed together with its row and then leaves the
// list by itself.
TcxGridIndicatorRowItemViewInfo* TcxGridIndicatorViewInfo::AddRowItem(TcxCustomGridRowViewInfo* row) {
  auto* item = new TcxGridIndicatorRowItemViewInfo(this, row);
  FItems.push_back(item);
  return item;
}

// Unlinks without freeing, as it is called from the destructor of the item. An item that is not
// listed is ignored.
void TcxGridIndicatorViewInfo::RemoveItem(TcxCustomGridIndicatorItemViewInfo* item) {
  auto it = std::find(FItems.begin(), FItems.end(), item);
  if (it != FItems.end()) FItems.erase(it);
}

// Returns an empty rectangle for a record that has no row item at present.
TRect TcxGridIndicatorViewInfo::GetRowItemBounds(TcxCustomGridRecord* record) {
  for (TcxCustomGridIndicatorItemViewInfo* item : FItems)
    if (auto* rowItem = dynamic_cast<TcxGridIndicatorRowItemViewInfo*>(item))
      if (rowItem->RowViewInfo() && rowItem->RowViewInfo()->GridRecord() == record) return rowItem->Bounds;
  return TRect{};
}

// Zero when the indicator is switched off, so callers can subtract the width without testing for
// visibility.
int TcxGridIndicatorViewInfo::CalculateWidth() {
  TcxGridTableOptionsView* options = GridView()->OptionsView();
  return options->Indicator() ? options->IndicatorWidth() : 0;
}

// Reaches from the top of the header to the bottom of the footer: a client height of 330 with a
// header and a footer of 20 gives 370. Calculate relies on this when it puts the footer item at
// the bottom.
int TcxGridIndicatorViewInfo::CalculateHeight() {
  TcxGridTableViewInfo* viewInfo = TableViewInfo();
  int height = viewInfo->GetClientHeight();
  if (viewInfo->HeaderViewInfo()) height += viewInfo->HeaderViewInfo()->Height();
  if (viewInfo->FooterViewInfo()) height += viewInfo->FooterViewInfo()->Height();
  return height;
}

bool TcxGridIndicatorViewInfo::GetVisible() { return GridView()->OptionsView()->Indicator(); }

TClass TcxGridIndicatorViewInfo::GetHitTestClass() { return &TcxGridIndicatorHitTest::StaticClass(); }

void TcxGridIndicatorViewInfo::GetViewParams(TcxStyleDrawParams& params) {
  params.Color = GridViewInfo()->GetBackgroundColor();
}

// Items come first, so the column itself answers just for points that no calculated item takes.
TcxCustomGridHitTest* TcxGridIndicatorViewInfo::GetHitTest(const TPoint& p) {
  for (TcxCustomGridIndicatorItemViewInfo* item : FItems)
    if (item->Calculated)
      if (TcxCustomGridHitTest* hitTest = item->GetHitTest(p)) return hitTest;
  return TcxCustomGridViewCellViewInfo::GetHitTest(p);
}

TcxCustomGridCellPainterClass TcxGridIndicatorViewInfo::GetPainterClass() {
  return &TcxGridIndicatorPainter::StaticClass();
}

// The bounds are set first, because the corner items are placed from them. The old corner items
// are deleted from the end of the list backwards, since each one removes itself and would shift
// the items behind it; row items belong to their rows and stay.
void TcxGridIndicatorViewInfo::Calculate(int leftBound, int topBound, int width, int height) {
  TcxCustomGridViewCellViewInfo::Calculate(leftBound, topBound, width, height);
  // A recalculation makes the header and footer items anew.
  for (size_t i = FItems.size(); i-- > 0;)
    if (!dynamic_cast<TcxGridIndicatorRowItemViewInfo*>(FItems[i])) delete FItems[i];
  TcxGridTableViewInfo* viewInfo = TableViewInfo();
  TcxCustomGridPartViewInfo* header = viewInfo->HeaderViewInfo();
  if (header && header->GetVisible()) {
    auto* item = new TcxGridIndicatorHeaderItemViewInfo(this);
    FItems.push_back(item);
    item->Calculate(Bounds.Left, Bounds.Top, Bounds.Width(), header->Height());
  }
  TcxCustomGridPartViewInfo* footer = viewInfo->FooterViewInfo();
  if (footer && footer->GetVisible()) {
    auto* item = new TcxGridIndicatorFooterItemViewInfo(this);
    FItems.push_back(item);
    // Aligned to the bottom of the column, which puts the item level with the footer strip.
    item->Calculate(Bounds.Left, Bounds.Bottom - footer->Height(), Bounds.Width(), footer->Height());
  }
}

TcxCustomGridIndicatorItemViewInfo::TcxCustomGridIndicatorItemViewInfo(TcxGridIndicatorViewInfo* indicator)
    : TcxCustomGridViewCellViewInfo(indicator->GridViewInfo()), FIndicator(indicator) {}

TcxCustomGridIndicatorItemViewInfo::~TcxCustomGridIndicatorItemViewInfo() {
  MarkDestroying();
  // The indicator has to be alive at this point, so it must be destroyed after all its items.
  FIndicator->RemoveItem(this);
}

void TcxCustomGridIndicatorItemViewInfo::GetViewParams(TcxStyleDrawParams& params) {
  GridView()->Styles()->GetStyleParams(TcxGridTableViewStyles::vsIndicator, nullptr, nullptr, params);
}

bool TcxCustomGridIndicatorItemViewInfo::HasCustomDraw() {
  return static_cast<bool>(GridView()->OnCustomDrawIndicatorCell);
}

// The indicator cell event is raised only if the base class has not already drawn the cell.
bool TcxCustomGridIndicatorItemViewInfo::DoCustomDraw(TcxCanvas* canvas) {
  return TcxCustomGridViewCellViewInfo::DoCustomDraw(canvas) || GridView()->DoCustomDrawIndicatorCell(canvas, this);
}

TClass TcxCustomGridIndicatorItemViewInfo::GetHitTestClass() { return &TcxGridIndicatorHitTest::StaticClass(); }

TcxCustomGridCellPainterClass TcxCustomGridIndicatorItemViewInfo::GetPainterClass() {
  return &TcxCustomGridIndicatorItemPainter::StaticClass();
}

TcxCustomGridCellPainterClass TcxGridIndicatorHeaderItemViewInfo::GetPainterClass() {
  return &TcxGridIndicatorHeaderItemPainter::StaticClass();
}

TcxCustomGridCellPainterClass TcxGridIndicatorRowItemViewInfo::GetPainterClass() {
  return &TcxGridIndicatorRowItemPainter::StaticClass();
}

namespace {
// Gives null for a missing footer and also for one of another class; both count as having no
// separator.
TcxGridFooterViewInfo* FooterOf(TcxCustomGridIndicatorItemViewInfo* item) {
  return dynamic_cast<TcxGridFooterViewInfo*>(item->IndicatorViewInfo()->TableViewInfo()->FooterViewInfo());
}
}  // namespace

// This and GetSeparatorFreeBounds divide the item between them: bounds from 380 to 400 with a
// separator of 3 give 380 to 383 for the separator and 383 to 400 for the rest. Without a
// separator this part is empty and the other is the whole item.
TRect TcxGridIndicatorFooterItemViewInfo::GetSeparatorBounds() {
  TcxGridFooterViewInfo* footer = FooterOf(this);
  if (!footer || !footer->HasSeparator()) return TRect{};
  return TRect{Bounds.Left, Bounds.Top, Bounds.Right, Bounds.Top + footer->GetSeparatorWidth()};
}

TRect TcxGridIndicatorFooterItemViewInfo::GetSeparatorFreeBounds() {
  TRect r = Bounds;
  TcxGridFooterViewInfo* footer = FooterOf(this);
  if (footer && footer->HasSeparator()) r.Top += footer->GetSeparatorWidth();
  return r;
}

TBitmap* TcxGridIndicatorFooterItemViewInfo::GetBackgroundBitmap() {
  return GridView()->BackgroundBitmaps()->GetBitmap(TcxGridTableBackgroundBitmaps::bbFooter);
}

TcxCustomGridCellPainterClass TcxGridIndicatorFooterItemViewInfo::GetPainterClass() {
  return &TcxGridIndicatorFooterItemPainter::StaticClass();
}

TcxGridIndicatorRowItemViewInfo::TcxGridIndicatorRowItemViewInfo(TcxGridIndicatorViewInfo* indicator,
                                                                 TcxCustomGridRowViewInfo* row)
    : TcxCustomGridIndicatorItemViewInfo(indicator), FRow(row) {}

TcxGridIndicatorRowItemViewInfo::~TcxGridIndicatorRowItemViewInfo() {
  MarkDestroying();
  // Tells the row that its item is gone, so that it does not go on using it.
  if (FRow) FRow->IndicatorItemDestroyed();
}

// The first match wins: new-item record, editing, focus, selection. Selection shows in
// multi-select views only: a focused and selected row gives ikMultiArrow there and ikArrow
// elsewhere, and a selected row without focus gives ikMultiDot or ikNone.
TcxIndicatorKind TcxGridIndicatorRowItemViewInfo::GetIndicatorKind() {
  TcxCustomGridRecord* record = FRow ? FRow->GridRecord() : nullptr;
  if (!record) return ikNone;
  if (record->IsNewItemRecord()) return ikInsert;
  TcxGridTableView* view = GridView();
  bool multiSelect = view->OptionsSelection()->MultiSelect();
  if (record->IsEditing())
    return (view->DataController()->GetEditState() & kEditStateInserting) ? ikInsert : ikEdit;
  if (record->Focused()) return multiSelect && record->Selected() ? ikMultiArrow : ikArrow;
  return multiSelect && record->Selected() ? ikMultiDot : ikNone;
}

// A band of 8 pixels around the bottom edge: for a bottom of 70 it runs from 66 to 74, so its
// lower half lies over the next row's item.
TRect TcxGridIndicatorRowItemViewInfo::GetRowSizingEdgeBounds() {
  return TRect{Bounds.Left, Bounds.Bottom - 4, Bounds.Right, Bounds.Bottom + 4};
}

TBitmap* TcxGridIndicatorRowItemViewInfo::GetBackgroundBitmap() {
  return GridView()->BackgroundBitmaps()->GetBitmap(TcxGridTableBackgroundBitmaps::bbIndicator);
}

TClass TcxGridIndicatorRowItemViewInfo::GetHitTestClass() { return &TcxGridRowIndicatorHitTest::StaticClass(); }

void TcxGridIndicatorRowItemViewInfo::InitHitTest(TcxCustomGridHitTest* hitTest) {
  TcxCustomGridIndicatorItemViewInfo::InitHitTest(hitTest);
  if (auto* rowHitTest = dynamic_cast<TcxGridRowIndicatorHitTest*>(hitTest)) {
    // Written even when there is no row, because a shared hit test object may still hold the
    // record and row of an earlier hit.
    rowHitTest->SetGridRecord(FRow ? FRow->GridRecord() : nullptr);
    rowHitTest->RowViewInfo = FRow;
  }
}

TcxCustomGridHitTest* TcxGridIndicatorRowItemViewInfo::GetHitTest(const TPoint& p) {
  // The edge is tested before the item's own area, which contains its upper half. In the lower
  // half, which overlaps the next item, the item that the indicator asks first gets the point.
  if (FRow && FRow->CanSize() && PtInRect(GetRowSizingEdgeBounds(), p)) {
    auto* hitTest = GetSharedHitTest<TcxGridRowSizingEdgeHitTest>(p);
    InitHitTest(hitTest);
    return hitTest;
  }
  return TcxCustomGridIndicatorItemViewInfo::GetHitTest(p);
}

bool TcxGridIndicatorRowItemViewInfo::MouseDown(TcxCustomGridHitTest* hitTest, TMouseButton button,
                                                TShiftState shift) {
  // A double click on the sizing edge goes back to the automatic height.
  if (button == mbLeft && shift.Contains(ssDouble) && FRow && hitTest &&
      hitTest->ClassType() == &TcxGridRowSizingEdgeHitTest::StaticClass()) {
    FRow->SetRowHeight(0);
    // Reported as handled, so the base class does not treat the double click as a click on the
    // row.
    return true;
  }
  return TcxCustomGridIndicatorItemViewInfo::MouseDown(hitTest, button, shift);
}

// --- Cache --------------------------------------------------------------------------------------

void TcxGridTableViewInfoCacheItem::UnassignValues(bool keepMaster) {
  TcxCustomGridTableViewInfoCacheItem::UnassignValues(keepMaster);
  // Clearing the flag is enough to have the preview height worked out again.
  IsPreviewHeightAssigned = false;
}

void TcxGridMasterTableViewInfoCacheItem::UnassignValues(bool keepMaster) {
  // Breaks the circle when clearing the detail's cache leads back to this item. The flag is reset
  // on leaving, even if an exception is raised.
  if (FUnassigning) return;
  FUnassigning = true;
  auto done = TScopeExit([this] { FUnassigning = false; });
  TcxGridTableViewInfoCacheItem::UnassignValues(keepMaster);
  IsDetailsSiteHeightAssigned = IsDetailsSiteNormalHeightAssigned = IsDetailsSiteWidthAssigned = false;
  auto* row = dynamic_cast<TcxGridMasterDataRow*>(GridRecord());
  // Sizes of an open detail go stale together with those of its master row, so they are dropped
  // too. A detail view that does not exist is not created for this.
  if (row && row->ActiveDetailGridViewExists()) row->ActiveDetailGridView()->ViewInfoCache()->UnassignValues(true);
}

// Master views need the larger item, which also remembers the height and width of the details
// site.
TClass TcxGridTableViewInfoCache::GetItemClass() {
  if (GridView()->IsMaster()) return &TcxGridMasterTableViewInfoCacheItem::StaticClass();
  return &TcxGridTableViewInfoCacheItem::StaticClass();
}

}  // namespace tarnel::grid
