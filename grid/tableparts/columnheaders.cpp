/*
 * Lays out, hit-tests and supplies drawing data for a grid's column header row and its group-by
 * box. Both are parts holding lazily created column headers, and a header in turn owns small areas
 * such as the filter button, sorting mark and glyph. Layout runs from the part down: parameters,
 * then height, then bounds, after which the part places its headers and each header places its
 * areas, leaving the rest for the caption. Hit testing goes the other way, asking the innermost
 * element first. Widths and the shared item height are cached with -1 meaning not yet computed.
 */
#include "grid/tableparts/columnheaders.h"

#include <algorithm>

#include "editors/properties/classinstance.h"
#include "grid/controller/gridtablecontroller.h"
#include "grid/filterbar/filterpopup.h"
#include "grid/table/gridtableoptions.h"
#include "grid/tablepainters/columnheaderpainters.h"
#include "grid/tablepainters/partpainters.h"
#include "grid/tableparts/columnhittest.h"
#include "grid/tableviewinfo/customtableviewinfo.h"
#include "grid/viewinfo/gridviewinfo.h"
#include "lookandfeel/classes/autowidth.h"
#include "lookandfeel/painters/painters.h"
#include "platform/graphics/bitmap.h"
#include "platform/rtl/classcast.h"
#include "platform/rtl/exceptions.h"
#include "grid/namespace.h"

namespace tarnel::grid {

IMPLEMENT_CLASS(TcxCustomGridPartViewInfo)
IMPLEMENT_CLASS(TcxGridColumnContainerZone)
IMPLEMENT_CLASS(TcxGridColumnContainerViewInfo)
IMPLEMENT_CLASS(TcxGridColumnHeaderAreaViewInfo)
IMPLEMENT_CLASS(TcxGridColumnHeaderHorzSizingEdgeViewInfo)
IMPLEMENT_CLASS(TcxGridColumnHeaderFilterButtonViewInfo)
IMPLEMENT_CLASS(TcxGridColumnHeaderSortingMarkViewInfo)
IMPLEMENT_CLASS(TcxGridColumnHeaderGlyphViewInfo)
IMPLEMENT_CLASS(TcxGridColumnHeaderViewInfo)
IMPLEMENT_CLASS(TcxGridHeaderViewInfoSpecific)
IMPLEMENT_CLASS(TcxGridHeaderViewInfo)
IMPLEMENT_CLASS(TcxGridGroupByBoxColumnHeaderViewInfo)
IMPLEMENT_CLASS(TcxGridGroupByBoxViewInfo)

namespace {

// The box's headers start this far from its top-left corner.
constexpr int cGroupByBoxLeftOffset = 6, cGroupByBoxTopOffset = 8;
// The horizontal gap between neighbouring headers in the box. GetLinkLineBounds bridges the same
// gap with a literal 4, so the two have to change together.
constexpr int cGroupByBoxItemSpacing = 4;
// The header's drop zones reach this far above and below it.
constexpr int cHeaderZoneExtent = 15;

// The height of a single-line column header drawn by `cell`'s painter in `font`.
int SingleLineHeaderHeight(TcxCustomGridViewCellViewInfo* cell, TFont* font) {
  // Four pixels of padding plus a border above and below: a font height of 13 and a border of 2
  // give 13 + 4 + 4 = 21.
  return cell->GridViewInfo()->GetFontHeight(font) + 4 +
         2 * TcxGridColumnHeaderViewInfo::GetBorderWidthFromPainter(cell->GetLookAndFeelPainter());
}

// `cls` must describe TcxGridColumnHeaderViewInfo or a descendant, since its class object is cast
// without a check.
TcxGridColumnHeaderViewInfo* NewHeader(TClass cls, TcxGridColumnContainerViewInfo* container, TcxGridColumn* column) {
  TcxGridColumnHeaderViewInfo* header =
      static_cast<const TcxGridColumnHeaderViewInfoMeta*>(cls)->CreateHeader(container, column);
  // Done after construction has finished, so that virtual calls made while choosing the areas
  // reach the derived header class; inside the base constructor they would not.
  header->CreateAreaViewInfos();
  return header;
}

}  // namespace

// --- Part ---------------------------------------------------------------------------------------

TcxCustomGridPartViewInfo::TcxCustomGridPartViewInfo(TcxCustomGridViewInfo* gridViewInfo)
    : TcxCustomGridViewCellViewInfo(gridViewInfo) {}

// A table view info gets the first say on where the part goes. Otherwise the part sits at the
// client area's top-left corner. That fallback reads FHeight, so the height has to be computed
// before this is called.
TRect TcxCustomGridPartViewInfo::GetPartBounds() {
  if (auto* viewInfo = dynamic_cast<TcxCustomGridTableViewInfo*>(GridViewInfo())) {
    TRect r;
    if (viewInfo->GetPartBounds(this, r)) return r;
  }
  TRect client = GridViewInfo()->GetClientBounds();
  int width = IsFullWidth() ? client.Width() : CalculateWidth();
  return TRect{client.Left, client.Top, client.Left + width, client.Top + FHeight};
}

// Clearing both values makes Height() answer 0, so a hidden part takes up no room.
void TcxCustomGridPartViewInfo::CalculateInvisible() {
  FHeight = 0;
  Bounds = TRect{};
}

// The order matters: the height may depend on the font in the parameters, and the bounds depend on
// the height.
void TcxCustomGridPartViewInfo::CalculateVisible() {
  CalculateParamsOnce();
  FHeight = CalculateHeight();
  Calculate(GetPartBounds());
}

void TcxCustomGridPartViewInfo::CalculatePart() {
  if (GetVisible())
    CalculateVisible();
  else
    CalculateInvisible();
}

// Until the part has been placed, Bounds is empty and the computed FHeight is answered; afterwards
// the real rectangle decides.
int TcxCustomGridPartViewInfo::Height() { return IsRectEmpty(Bounds) ? FHeight : Bounds.Height(); }

// The view's handler is asked only when the inherited custom drawing has not already dealt with
// the background. True means that no default background is needed.
bool TcxCustomGridPartViewInfo::DoCustomDrawBackground(TcxCanvas* canvas) {
  if (TcxCustomGridViewCellViewInfo::DoCustomDrawBackground(canvas)) return true;
  return GridView()->DoCustomDrawPartBackground(canvas, this);
}

bool TcxCustomGridPartViewInfo::HasCustomDrawBackground() {
  return static_cast<bool>(GridView()->OnCustomDrawPartBackground);
}

TcxCustomGridCellPainterClass TcxCustomGridPartViewInfo::GetPainterClass() {
  return &TcxCustomGridPartPainter::StaticClass();
}

// --- Column container ---------------------------------------------------------------------------

TcxGridColumnContainerViewInfo::TcxGridColumnContainerViewInfo(TcxCustomGridViewInfo* gridViewInfo)
    : TcxCustomGridPartViewInfo(gridViewInfo) {}

// The container owns its headers. Slots that were never asked for are null, which delete accepts.
// The destroying mark is set first, so it is already in place while the headers go.
TcxGridColumnContainerViewInfo::~TcxGridColumnContainerViewInfo() {
  MarkDestroying();
  for (TcxGridColumnHeaderViewInfo* item : FItems) delete item;
}

// Headers are created on first request and cached by position. The column is looked up only when
// the slot is empty, so a cached header keeps the column it was created with. An index outside
// 0..count-1 throws EListError.
TcxGridColumnHeaderViewInfo* TcxGridColumnContainerViewInfo::Items(int index) {
  int count = GetItemCount();
  if (index < 0 || index >= count)
    throw EListError("Column header index " + std::to_string(index) + " is out of range 0.." +
                     std::to_string(count - 1) + " of " + ClassName());
  // The cache grows to the full count in one step, which leaves null slots for headers nobody has
  // asked for yet. Loops over FItems must therefore test for null.
  if (static_cast<int>(FItems.size()) < count) FItems.resize(static_cast<size_t>(count), nullptr);
  TcxGridColumnHeaderViewInfo*& item = FItems[static_cast<size_t>(index)];
  if (!item) item = NewHeader(GetItemClass(), this, GetItem(index));
  return item;
}

// Computed once per layout and shared by the container's headers; BeforeRecalculation puts back
// the -1 that forces a new computation.
int TcxGridColumnContainerViewInfo::ItemHeight() {
  if (FItemHeight == -1) FItemHeight = CalculateItemHeight();
  return FItemHeight;
}

// The tallest header sets the height for the whole container. With no headers the maximum stays 0
// and the default height is used instead.
int TcxGridColumnContainerViewInfo::CalculateItemHeight() {
  int result = 0;
  for (int i = 0; i < GetItemCount(); ++i) result = std::max(result, Items(i)->CalculateHeight());
  return result ? result : DefaultItemHeight();
}

// Measures with the container's own font, as there may be no header whose font could be used.
int TcxGridColumnContainerViewInfo::DefaultItemHeight() {
  CalculateParamsOnce();
  return SingleLineHeaderHeight(this, Params.Font);
}

// The leftmost column also covers the container's extra leading width, so its minimum grows by the
// same amount as its width in GetItemWidth. A minimum of 20 with 12 extra gives 32.
int TcxGridColumnContainerViewInfo::GetItemMinWidth(TcxGridColumn* column) {
  int result = column->MinWidth();
  if (column->IsMostLeft()) result += GetFirstItemAdditionalWidth();
  return result;
}

// The result includes the extra leading width for the leftmost column. RealWidth takes it off
// again before a width goes back to the column.
int TcxGridColumnContainerViewInfo::GetItemWidth(TcxGridColumn* column) {
  int result = column->Width();
  if (column->IsMostLeft()) result += GetFirstItemAdditionalWidth();
  return result;
}

TClass TcxGridColumnContainerViewInfo::GetItemClass() { return &TcxGridColumnHeaderViewInfo::StaticClass(); }

// Stretched to the client area's right edge, so that a point beyond the last header still finds a
// zone.
TRect TcxGridColumnContainerViewInfo::GetZonesAreaBounds() {
  TRect r = Bounds;
  r.Right = GridViewInfo()->GetClientBounds().Right;
  return r;
}

// Turns a point into an insertion position, comparing X with the middle of each header from left
// to right. With headers at 0..100 and 100..160, X = 40 gives 0, X = 60 gives 1 and X = 140 gives
// 2, the position after the last. A point exactly on a middle counts as past it. The headers must
// already be placed, and a hit returns a newly allocated zone.
TcxGridColumnContainerZone* TcxGridColumnContainerViewInfo::GetZone(const TPoint& p) {
  TRect zones = GetZonesAreaBounds();
  if (!GetVisible() || !PtInRect(zones, p)) return nullptr;
  int count = GetItemCount();
  for (int i = 0; i < count; ++i) {
    TRect r = Items(i)->Bounds;
    if (p.X < (r.Left + r.Right) / 2) return new TcxGridColumnContainerZone(i);
  }
  return new TcxGridColumnContainerZone(count);
}

TcxCustomGridCellPainterClass TcxGridColumnContainerViewInfo::GetPainterClass() {
  return &TcxGridColumnContainerPainter::StaticClass();
}

// Hit tests that carry no column information pass through with just the inherited setup.
void TcxGridColumnContainerViewInfo::InitHitTest(TcxCustomGridHitTest* hitTest) {
  TcxCustomGridPartViewInfo::InitHitTest(hitTest);
  if (auto* columnHitTest = dynamic_cast<TcxCustomGridColumnHitTest*>(hitTest))
    columnHitTest->ColumnContainerKind = GetKind();
}

// Moves the headers that exist along with the container; empty slots have nothing to move.
void TcxGridColumnContainerViewInfo::Offset(int dx, int dy) {
  TcxCustomGridPartViewInfo::Offset(dx, dy);
  for (TcxGridColumnHeaderViewInfo* item : FItems)
    if (item) item->Offset(dx, dy);
}

// Drops the cached item height, since fonts, captions or widths may have changed, and passes the
// notice on to the headers created so far.
void TcxGridColumnContainerViewInfo::BeforeRecalculation() {
  TcxCustomGridPartViewInfo::BeforeRecalculation();
  FItemHeight = -1;
  for (TcxGridColumnHeaderViewInfo* item : FItems)
    if (item) item->BeforeRecalculation();
}

// Headers are asked before the container, which would otherwise claim the points lying over them.
// Headers created merely for measuring have no valid bounds yet and are skipped through
// Calculated.
TcxCustomGridHitTest* TcxGridColumnContainerViewInfo::GetHitTest(const TPoint& p) {
  for (TcxGridColumnHeaderViewInfo* item : FItems)
    if (item && item->Calculated)
      if (TcxCustomGridHitTest* hitTest = item->GetHitTest(p)) return hitTest;
  return TcxCustomGridPartViewInfo::GetHitTest(p);
}

// --- Header areas -------------------------------------------------------------------------------

TcxGridColumnHeaderAreaViewInfo::TcxGridColumnHeaderAreaViewInfo(TcxGridColumnHeaderViewInfo* columnHeaderViewInfo)
    : TcxCustomGridViewCellViewInfo(columnHeaderViewInfo->GridViewInfo()),
      FColumnHeaderViewInfo(columnHeaderViewInfo) {}

TcxGridColumn* TcxGridColumnHeaderAreaViewInfo::Column() const { return FColumnHeaderViewInfo->Column(); }

TcxCanvas* TcxGridColumnHeaderAreaViewInfo::GetCanvas() { return FColumnHeaderViewInfo->GetCanvas(); }

// Places one area and, if it occupies space, cuts its width off the remaining text area. With a
// text area of 0..100, a right-aligned area 16 wide takes 84..100 and leaves 0..84, so a following
// one 10 wide takes 74..84. Areas that occupy no space are placed against the whole header and
// leave the text alone.
void TcxGridColumnHeaderAreaViewInfo::CalculateArea(const TRect& headerBounds, TRect& textAreaBounds) {
  bool occupies = OccupiesSpace();
  TRect r = occupies ? textAreaBounds : headerBounds;
  // A width of 0 keeps the full horizontal extent; the vertical step below treats a height of 0
  // the same way.
  if (int width = GetWidth()) {
    switch (GetAlignmentHorz()) {
      case taLeftJustify:
        r.Right = r.Left + width;
        if (occupies) textAreaBounds.Left = r.Right;
        break;
      case taRightJustify:
        r.Left = r.Right - width;
        if (occupies) textAreaBounds.Right = r.Left;
        break;
      // A centred area takes nothing from the text area, even when it occupies space, because
      // there is no single side to cut.
      case taCenter:
        r.Left += (r.Width() - width) / 2;
        r.Right = r.Left + width;
        break;
    }
  }
  if (int height = GetHeight()) {
    switch (GetAlignmentVert()) {
      case vaTop:
        r.Bottom = r.Top + height;
        break;
      case vaBottom:
        r.Top = r.Bottom - height;
        break;
      case vaCenter:
        r.Top += (r.Height() - height) / 2;
        r.Bottom = r.Top + height;
        break;
    }
  }
  Calculate(r);
}

// The column alone is not enough to identify an area, since a column's header in the row and its
// header in the group-by box differ only by container kind. Both must match.
bool TcxGridColumnHeaderAreaViewInfo::IsOwnHitTest(TcxCustomGridHitTest* hitTest) {
  if (!TcxCustomGridViewCellViewInfo::IsOwnHitTest(hitTest)) return false;
  auto* columnHitTest = dynamic_cast<TcxCustomGridColumnHitTest*>(hitTest);
  return columnHitTest && columnHitTest->Column == Column() &&
         columnHitTest->ColumnContainerKind == FColumnHeaderViewInfo->Container()->GetKind();
}

// The header goes first and fills in the column and container kind. The area's own inherited call
// comes last, so what it records about the element under the mouse refers to the area.
void TcxGridColumnHeaderAreaViewInfo::InitHitTest(TcxCustomGridHitTest* hitTest) {
  FColumnHeaderViewInfo->InitHitTest(hitTest);
  TcxCustomGridViewCellViewInfo::InitHitTest(hitTest);
}

void TcxGridColumnHeaderHorzSizingEdgeViewInfo::CalculateArea(const TRect& headerBounds, TRect& textAreaBounds) {
  TcxGridColumnHeaderAreaViewInfo::CalculateArea(headerBounds, textAreaBounds);
  // Straddles the header's right edge.
  Offset(CalculateWidth() / 2, 0);
}

TClass TcxGridColumnHeaderHorzSizingEdgeViewInfo::GetHitTestClass() {
  return &TcxGridColumnHeaderHorzSizingEdgeHitTest::StaticClass();
}

// DropDown hands this button to the popup, so a popup that exists is told before the button
// disappears.
TcxGridColumnHeaderFilterButtonViewInfo::~TcxGridColumnHeaderFilterButtonViewInfo() {
  auto* view = static_cast<TcxGridTableView*>(GetGridView());
  if (TcxGridFilterPopup* popup = cxGridFilterPopup(view, false)) popup->FilterButtonDestroyed(this);
}

bool TcxGridColumnHeaderFilterButtonViewInfo::Active() { return Column()->Filtered(); }

void TcxGridColumnHeaderFilterButtonViewInfo::DropDown() {
  if (TcxGridFilterPopup* popup = cxGridFilterPopup(ColumnHeaderViewInfo()->GridView())) popup->PopupForButton(this);
}

// StateChanged opens the popup only for the pressed state, so going back to normal here does not
// open it again.
void TcxGridColumnHeaderFilterButtonViewInfo::CloseUp() { SetState(gcsNormal); }

int TcxGridColumnHeaderFilterButtonViewInfo::CalculateHeight() {
  return GetLookAndFeelPainter()->GetFilterDropDownGlyphSize().cy;
}

int TcxGridColumnHeaderFilterButtonViewInfo::CalculateWidth() {
  return GetLookAndFeelPainter()->GetFilterDropDownGlyphSize().cx;
}

TClass TcxGridColumnHeaderFilterButtonViewInfo::GetHitTestClass() {
  return &TcxGridColumnHeaderFilterButtonHitTest::StaticClass();
}

TcxCustomGridCellPainterClass TcxGridColumnHeaderFilterButtonViewInfo::GetPainterClass() {
  return &TcxGridColumnHeaderFilterButtonPainter::StaticClass();
}

// Opening the popup hangs on the state rather than on a mouse handler, so whatever brings the
// button to the pressed state opens it.
void TcxGridColumnHeaderFilterButtonViewInfo::StateChanged() {
  TcxGridColumnHeaderAreaViewInfo::StateChanged();
  if (State() == gcsPressed) DropDown();
}

bool TcxGridColumnHeaderSortingMarkViewInfo::SortAscending() { return Column()->SortOrder() == soAscending; }

int TcxGridColumnHeaderSortingMarkViewInfo::CalculateHeight() {
  return GetLookAndFeelPainter()->GetSortArrowAreaSize().cy;
}

TcxCustomGridCellPainterClass TcxGridColumnHeaderSortingMarkViewInfo::GetPainterClass() {
  return &TcxGridColumnHeaderSortingMarkPainter::StaticClass();
}

// The glyph must exist when this is called: EnumAreaClasses adds the area only if HasGlyph finds a
// non-empty bitmap.
int TcxGridColumnHeaderGlyphViewInfo::CalculateHeight() { return Column()->HeaderGlyph()->Height(); }
int TcxGridColumnHeaderGlyphViewInfo::CalculateWidth() { return Column()->HeaderGlyph()->Width(); }
TAlignment TcxGridColumnHeaderGlyphViewInfo::GetAlignmentHorz() { return Column()->HeaderGlyphAlignmentHorz(); }
TcxAlignmentVert TcxGridColumnHeaderGlyphViewInfo::GetAlignmentVert() {
  return Column()->HeaderGlyphAlignmentVert();
}
TcxCustomGridCellPainterClass TcxGridColumnHeaderGlyphViewInfo::GetPainterClass() {
  return &TcxGridColumnHeaderGlyphPainter::StaticClass();
}

// --- Column header ------------------------------------------------------------------------------

TcxGridColumnHeaderViewInfo* TcxGridColumnHeaderViewInfoMeta::CreateHeader(TcxGridColumnContainerViewInfo* container,
                                                                           TcxGridColumn* column) const {
  return new TcxGridColumnHeaderViewInfo(container, column);
}

TcxGridColumnHeaderViewInfo::TcxGridColumnHeaderViewInfo(TcxGridColumnContainerViewInfo* container,
                                                         TcxGridColumn* column)
    : TcxCustomGridViewCellViewInfo(container->GridViewInfo()), FContainer(container), FColumn(column) {}

// The areas are members and are destroyed after this body has run, so the header is already marked
// as being destroyed when they go.
TcxGridColumnHeaderViewInfo::~TcxGridColumnHeaderViewInfo() { MarkDestroying(); }

TcxGridTableView* TcxGridColumnHeaderViewInfo::GridView() const {
  return static_cast<TcxGridTableView*>(GetGridView());
}

// The order carries meaning. Earlier areas are hit-tested first, so the sizing edge wins where it
// overlaps another area. Among areas that occupy space on the same side, the earlier one gets the
// outer position.
void TcxGridColumnHeaderViewInfo::EnumAreaClasses(std::vector<TClass>& classes) {
  if (HasSizingEdge()) classes.push_back(&TcxGridColumnHeaderHorzSizingEdgeViewInfo::StaticClass());
  if (HasFilterButton()) classes.push_back(&TcxGridColumnHeaderFilterButtonViewInfo::StaticClass());
  if (HasSortingMark()) classes.push_back(&TcxGridColumnHeaderSortingMarkViewInfo::StaticClass());
  if (HasGlyph()) classes.push_back(&TcxGridColumnHeaderGlyphViewInfo::StaticClass());
}

// The flag, rather than an empty list, records that the work is done, as a header may rightly have
// no areas. The column is examined at this moment; calling again after its sort order or filter
// has changed adds nothing.
void TcxGridColumnHeaderViewInfo::CreateAreaViewInfos() {
  if (FAreasCreated) return;
  FAreasCreated = true;
  std::vector<TClass> classes;
  EnumAreaClasses(classes);
  for (TClass cls : classes)
    FAreaViewInfos.push_back(cxNewInstance<TcxGridColumnHeaderAreaViewInfo>(cls, ClassName(), this));
}

// Matches the exact class, so an area of a derived class is not found through its base. Null means
// that the header has no such area.
TcxGridColumnHeaderAreaViewInfo* TcxGridColumnHeaderViewInfo::FindArea(TClass cls) const {
  for (const auto& area : FAreaViewInfos)
    if (area->ClassType() == cls) return area.get();
  return nullptr;
}

// Columns are resized from the header row only; a header in the group-by box gets no sizing edge.
bool TcxGridColumnHeaderViewInfo::HasSizingEdge() {
  return FColumn->CanHorzSize() && FContainer->GetKind() == ckHeader;
}
bool TcxGridColumnHeaderViewInfo::HasFilterButton() { return FColumn->CanFilter(true); }
// The header also counts as pressed while the controller holds its column as the pressed or the
// moving one, whatever the header's own state.
bool TcxGridColumnHeaderViewInfo::IsPressed() {
  if (State() == gcsPressed) return true;
  // Asked for each header painted: the class chain, not a dynamic_cast.
  auto* controller = ClassCast<TcxGridTableController>(GridView()->Controller());
  return controller && (controller->PressedColumn() == FColumn || controller->MovingColumn() == FColumn);
}

bool TcxGridColumnHeaderViewInfo::HasSortingMark() { return FColumn->SortOrder() != soNone; }
bool TcxGridColumnHeaderViewInfo::HasGlyph() {
  TBitmap* glyph = FColumn->HeaderGlyph();
  return glyph && !glyph->Empty();
}

// Centred areas do not count for either side. The answer decides whether a gap is needed between
// the caption and the areas on that side.
bool TcxGridColumnHeaderViewInfo::HasOccupyingArea(TAlignment side) const {
  for (const auto& area : FAreaViewInfos)
    if (area->OccupiesSpace() && area->GetAlignmentHorz() == side) return true;
  return false;
}

bool TcxGridColumnHeaderViewInfo::HasLeftOccupyingArea() { return HasOccupyingArea(taLeftJustify); }
bool TcxGridColumnHeaderViewInfo::HasRightOccupyingArea() { return HasOccupyingArea(taRightJustify); }

// Must agree with CalculateTextAreaBounds, which removes the same 2-pixel gap for each side
// holding an area. A 16-pixel and a 10-pixel area, both on the right, give 16 + 10 + 2 = 28. The
// side flags come from CalculateParams, so the parameters have to be calculated first.
int TcxGridColumnHeaderViewInfo::OccupiedAreasWidth() const {
  int result = 0;
  for (const auto& area : FAreaViewInfos)
    if (area->OccupiesSpace()) result += area->GetWidth();
  if (FHasLeftOccupyingArea) result += 2;
  if (FHasRightOccupyingArea) result += 2;
  return result;
}

int TcxGridColumnHeaderViewInfo::GetBorderWidthFromPainter(TcxCustomLookAndFeelPainterClass painter) {
  return painter->GetHeaderBorderWidth();
}

// The neighbours and side flags are stored before the inherited call, so that they are ready if it
// asks for something derived from them, such as the borders.
void TcxGridColumnHeaderViewInfo::CalculateParams() {
  FNeighbors = FContainer->GetItemNeighbors(this);
  FHasLeftOccupyingArea = HasLeftOccupyingArea();
  FHasRightOccupyingArea = HasRightOccupyingArea();
  TcxCustomGridViewCellViewInfo::CalculateParams();
}

// Starts from the inherited text rectangle and lets the areas cut it down one after another, then
// adds the gaps. A text area of 2..98 with a 16-pixel area on the right becomes 2..82 and finally
// 2..80.
void TcxGridColumnHeaderViewInfo::CalculateTextAreaBounds() {
  TcxCustomGridViewCellViewInfo::GetTextAreaBounds(FTextAreaBounds);
  for (const auto& area : FAreaViewInfos) area->CalculateArea(Bounds, FTextAreaBounds);
  if (FHasLeftOccupyingArea) FTextAreaBounds.Left += 2;
  if (FHasRightOccupyingArea) FTextAreaBounds.Right -= 2;
}

// The header is visible if it overlaps the client area by at least one pixel. With a client area
// of 0..500, a header starting at 500 is not visible, nor is one 80 wide starting at -80.
void TcxGridColumnHeaderViewInfo::CalculateVisibility(int left, int width) {
  TRect client = GridViewInfo()->GetClientBounds();
  Visible = left < client.Right && client.Left < left + width;
}

// A width of -1 asks for the header's own width. It is resolved before the visibility test, which
// needs the real number. The text area comes last because the areas are placed within the final
// Bounds.
void TcxGridColumnHeaderViewInfo::Calculate(int leftBound, int topBound, int width, int height) {
  CalculateParamsOnce();
  if (width == -1) width = CalculateWidth();
  CalculateVisibility(leftBound, width);
  TcxCustomGridViewCellViewInfo::Calculate(leftBound, topBound, width, height);
  CalculateTextAreaBounds();
}

int TcxGridColumnHeaderViewInfo::SingleLineHeight(TFont* font) { return SingleLineHeaderHeight(this, font); }

// A multi-line height depends on the header's width, so widths have to be settled before heights
// are asked for.
int TcxGridColumnHeaderViewInfo::CalculateHeight() {
  CalculateParamsOnce();
  if (!MultiLine) return SingleLineHeight(Params.Font);
  // The caption broken into lines at the text area's width.
  int border = GetBorderWidthFromPainter(GetLookAndFeelPainter());
  // What remains for the caption after borders, padding and areas: a width of 100, borders of 2
  // and areas of 28 leave 100 - 4 - 4 - 28 = 64.
  int textWidth = CalculateWidth() - 2 * border - 4 - OccupiedAreasWidth();
  TcxCanvas* canvas = GetCanvas();
  if (Params.Font) canvas->SetFont(Params.Font);
  // Areas wider than the header would make the width zero or negative, so at least one pixel is
  // kept for measuring.
  TRect r{0, 0, std::max(textWidth, 1), 0};
  canvas->CalcTextRect(Text, r, GetTextAttributes(false));
  return r.Height() + 4 + 2 * border;
}

// The container is asked once; after that the cached value stands until SetWidth replaces it.
int TcxGridColumnHeaderViewInfo::CalculateWidth() {
  if (FWidth == -1) FWidth = FContainer->GetItemWidth(FColumn);
  return FWidth;
}

// Overrides the width taken from the column for this header alone. The cached real width derives
// from it and has to be dropped too.
void TcxGridColumnHeaderViewInfo::SetWidth(int value) {
  FWidth = value;
  FRealWidth = -1;
  TcxCustomGridViewCellViewInfo::SetWidth(value);
}

// The width as the column itself stores it, without the extra leading part: a leftmost header 112
// wide with an indent of 12 gives 100.
int TcxGridColumnHeaderViewInfo::RealWidth() {
  if (FRealWidth == -1) {
    int indent = FColumn->IsMostLeft() ? FContainer->GetFirstItemAdditionalWidth() : 0;
    FRealWidth = CalculateWidth() - indent;
  }
  return FRealWidth;
}

// The width needed to show the caption on one line. Borders count only on the sides that are
// drawn, while the padding and the areas are added in full.
int TcxGridColumnHeaderViewInfo::GetNaturalWidth() {
  CalculateParamsOnce();
  TcxCanvas* canvas = GetCanvas();
  if (Params.Font) canvas->SetFont(Params.Font);
  return GetBorderWidthIfBordered(bLeft) + GetBorderWidthIfBordered(bRight) + canvas->TextWidth(Text) + 4 +
         OccupiedAreasWidth();
}

int TcxGridColumnHeaderViewInfo::GetMinWidth() { return FContainer->GetItemMinWidth(FColumn); }

// With automatic widths the columns share the client width, so one column can grow only as far as
// the others can give way. Without them there is no limit.
int TcxGridColumnHeaderViewInfo::GetMaxWidth() {
  TcxGridTableView* view = GridView();
  if (!view->OptionsView()->ColumnAutoWidth()) return INT_MAX;
  int result = GridViewInfo()->GetClientWidth();
  int index = FColumn->VisibleIndex();
  int count = FContainer->Count();
  // The last column may squeeze all the columns before it to their minimum. With a client width of
  // 500 and three columns whose minimum is 20, it can reach 500 - 20 - 20 = 460.
  if (index == count - 1) {
    for (int i = 0; i < index; ++i) result -= FContainer->Items(i)->GetMinWidth();
  } else {
    // Columns to the left keep their present width, and only those to the right can shrink. In the
    // same grid, the middle column next to a left one 100 wide can reach 500 - 100 - 20 = 380.
    for (int i = 0; i < index; ++i) result -= FContainer->Items(i)->CalculateWidth();
    for (int i = index + 1; i < count; ++i) result -= FContainer->Items(i)->GetMinWidth();
  }
  // Keeps the maximum from falling below the minimum when the client area is too narrow, which
  // CheckWidth relies on.
  return std::max(result, GetMinWidth());
}

// The maximum is never below the minimum, so the order of the two limits does not affect the
// result.
void TcxGridColumnHeaderViewInfo::CheckWidth(int& value) {
  value = std::max(value, GetMinWidth());
  value = std::min(value, GetMaxWidth());
}

TAlignment TcxGridColumnHeaderViewInfo::GetAlignmentHorz() { return FColumn->HeaderAlignmentHorz(); }
TcxAlignmentVert TcxGridColumnHeaderViewInfo::GetAlignmentVert() { return FColumn->HeaderAlignmentVert(); }

TBitmap* TcxGridColumnHeaderViewInfo::GetBackgroundBitmap() {
  return GridView()->BackgroundBitmaps()->GetBitmap(TcxGridTableBackgroundBitmaps::bbHeader);
}

// Which sides are drawn depends on the neighbours stored by CalculateParams.
TcxBorders TcxGridColumnHeaderViewInfo::GetBorders() {
  return GetLookAndFeelPainter()->HeaderBorderSides(FNeighbors);
}

int TcxGridColumnHeaderViewInfo::GetBorderWidth(TcxBorder) {
  return GetBorderWidthFromPainter(GetLookAndFeelPainter());
}

TClass TcxGridColumnHeaderViewInfo::GetHitTestClass() { return &TcxGridColumnHeaderHitTest::StaticClass(); }

bool TcxGridColumnHeaderViewInfo::HasMouseStates() { return GetLookAndFeelPainter()->HeadersHotTrack(); }

bool TcxGridColumnHeaderViewInfo::GetMultiLine() { return FContainer->ItemsMultiLine(); }

// The container can ask for wrapped painting even when the height is not measured from wrapped
// text, as the header row does when its height is assigned.
bool TcxGridColumnHeaderViewInfo::GetMultiLinePainting() {
  return TcxCustomGridViewCellViewInfo::GetMultiLinePainting() || FContainer->GetItemMultiLinePainting();
}

TcxCustomGridCellPainterClass TcxGridColumnHeaderViewInfo::GetPainterClass() {
  return &TcxGridColumnHeaderPainter::StaticClass();
}

bool TcxGridColumnHeaderViewInfo::GetShowEndEllipsis() { return GridView()->OptionsView()->HeaderEndEllipsis(); }

void TcxGridColumnHeaderViewInfo::GetText(std::string& text) { text = FColumn->Caption(); }

void TcxGridColumnHeaderViewInfo::GetViewParams(TcxStyleDrawParams& params) {
  FColumn->Styles()->GetHeaderParams(params);
}

bool TcxGridColumnHeaderViewInfo::HasCustomDraw() {
  return static_cast<bool>(FColumn->OnCustomDrawHeader) || static_cast<bool>(GridView()->OnCustomDrawColumnHeader);
}

// The inherited drawing comes first, then the column's handler, then the view's. The first one to
// report the drawing as done keeps the later ones from running.
bool TcxGridColumnHeaderViewInfo::DoCustomDraw(TcxCanvas* canvas) {
  bool done = TcxCustomGridViewCellViewInfo::DoCustomDraw(canvas);
  if (!done) FColumn->DoCustomDrawHeader(canvas, this, done);
  if (!done) done = GridView()->DoCustomDrawColumnHeader(canvas, this);
  return done;
}

// The container sets its kind first, then the header makes its own inherited call, and the column
// is filled in last if the hit test can hold one.
void TcxGridColumnHeaderViewInfo::InitHitTest(TcxCustomGridHitTest* hitTest) {
  FContainer->InitHitTest(hitTest);
  TcxCustomGridViewCellViewInfo::InitHitTest(hitTest);
  if (auto* columnHitTest = dynamic_cast<TcxCustomGridColumnHitTest*>(hitTest)) columnHitTest->Column = FColumn;
}

// The text area and the areas hold absolute coordinates, so they have to move with Bounds. Visible
// is left as it was; the header row refreshes it in its own Offset.
void TcxGridColumnHeaderViewInfo::Offset(int dx, int dy) {
  TcxCustomGridViewCellViewInfo::Offset(dx, dy);
  OffsetRect(FTextAreaBounds, dx, dy);
  for (const auto& area : FAreaViewInfos) area->Offset(dx, dy);
}

void TcxGridColumnHeaderViewInfo::StateChanged() {
  // Captured while pressed, released when back to normal.
  if (State() == gcsPressed)
    SetMouseCapture(true);
  else if (State() == gcsNormal)
    SetMouseCapture(false);
  TcxCustomGridViewCellViewInfo::StateChanged();
}

// The areas are asked without first checking the header's own bounds, because the sizing edge
// reaches beyond them.
TcxCustomGridHitTest* TcxGridColumnHeaderViewInfo::GetHitTest(const TPoint& p) {
  for (const auto& area : FAreaViewInfos)
    if (TcxCustomGridHitTest* hitTest = area->GetHitTest(p)) return hitTest;
  return TcxCustomGridViewCellViewInfo::GetHitTest(p);
}

// A left press that is not part of a double click counts as a header click. The controller learns
// the pressed column before the click is carried out, and the press is reported as handled
// whatever the inherited method returned.
bool TcxGridColumnHeaderViewInfo::MouseDown(TcxCustomGridHitTest* hitTest, TMouseButton button, TShiftState shift) {
  bool result = TcxCustomGridViewCellViewInfo::MouseDown(hitTest, button, shift);
  if (button == mbLeft && !shift.Contains(ssDouble) && CanBeClicked()) {
    if (auto* controller = dynamic_cast<TcxGridTableController*>(GridView()->Controller()))
      controller->SetPressedColumn(FColumn);
    FColumn->DoHeaderClick();
    result = true;
  }
  return result;
}

// --- Header -------------------------------------------------------------------------------------

int TcxGridHeaderViewInfoSpecific::GetItemHeight() { return FContainer->ItemHeight(); }

TcxGridHeaderViewInfo::TcxGridHeaderViewInfo(TcxCustomGridViewInfo* gridViewInfo)
    : TcxGridColumnContainerViewInfo(gridViewInfo), FSpecific(new TcxGridHeaderViewInfoSpecific(this)) {}

TcxGridHeaderViewInfo::~TcxGridHeaderViewInfo() = default;

// The first header also spans the indent in front of the first column's cells; view infos that are
// not table ones have no such indent.
int TcxGridHeaderViewInfo::GetFirstItemAdditionalWidth() {
  auto* viewInfo = dynamic_cast<TcxCustomGridTableViewInfo*>(GridViewInfo());
  return viewInfo ? viewInfo->GetFirstColumnIndent() : 0;
}

bool TcxGridHeaderViewInfo::IsAutoWidth() { return GridView()->OptionsView()->ColumnAutoWidth(); }

// A header height of 0 in the options means that the height is computed from the headers.
bool TcxGridHeaderViewInfo::IsHeightAssigned() { return GridView()->OptionsView()->HeaderHeight() != 0; }

// False tells the caller that nothing was drawn because no bitmap is set.
bool TcxGridHeaderViewInfo::DrawBackgroundBitmap(TcxCanvas* canvas, const TRect& r) {
  TBitmap* bitmap = GetOwnBackgroundBitmap();
  if (!bitmap) return false;
  canvas->TileBitmap(r, bitmap);
  return true;
}

TBitmap* TcxGridHeaderViewInfo::GetOwnBackgroundBitmap() {
  return GridView()->BackgroundBitmaps()->GetBitmap(TcxGridTableBackgroundBitmaps::bbHeader);
}

// Shares the client width among the headers. Their present width serves as the natural one, and
// columns that force their width are marked as fixed. The results go into the headers only;
// AssignColumnWidths copies them to the columns.
void TcxGridHeaderViewInfo::CalculateAutoWidths() {
  TcxAutoWidthObject autoWidth(GetItemCount());
  for (int i = 0; i < GetItemCount(); ++i) {
    TcxGridColumnHeaderViewInfo* header = Items(i);
    TcxAutoWidthItem* item = autoWidth.AddItem();
    item->MinimumWidth = header->GetMinWidth();
    item->NaturalWidth = header->CalculateWidth();
    item->IsFixed = header->Column()->IsForcingWidth();
  }
  autoWidth.AvailableSpace = GridViewInfo()->GetClientWidth();
  autoWidth.Calculate();
  for (int i = 0; i < GetItemCount(); ++i) Items(i)->SetWidth(autoWidth.GetItem(i)->ResultWidth);
}

// Places the headers edge to edge: widths of 112 and 80 starting from 0 put the second header at
// 112. All of them get the common item height.
void TcxGridHeaderViewInfo::CalculateItems() {
  int left = Bounds.Left;
  for (int i = 0; i < GetItemCount(); ++i) {
    TcxGridColumnHeaderViewInfo* header = Items(i);
    int width = header->CalculateWidth();
    header->Calculate(left, Bounds.Top, width, ItemHeight());
    left += width;
  }
}

// Stores the header widths in the columns, using RealWidth so that the first column's indent does
// not become part of its own width. The update lock groups the changes, and the catch block keeps
// it balanced if one of them throws.
void TcxGridHeaderViewInfo::AssignColumnWidths() {
  TcxGridTableView* view = GridView();
  view->BeginUpdate();
  try {
    for (int i = 0; i < GetItemCount(); ++i) Items(i)->Column()->SetWidth(Items(i)->RealWidth());
  } catch (...) {
    view->EndUpdate();
    throw;
  }
  view->EndUpdate();
}

void TcxGridHeaderViewInfo::CalculateVisible() {
  // Has to come before the inherited call, which computes the height: wrapped captions need their
  // final widths to be measured.
  CheckAutoWidths();
  TcxGridColumnContainerViewInfo::CalculateVisible();
}

void TcxGridHeaderViewInfo::CalculateInvisible() {
  // The cells still need the column positions.
  if (IsAlwaysCalculated()) CalculateVisible();
  // This clears just the row's own height and bounds. The headers keep the positions calculated
  // above.
  TcxGridColumnContainerViewInfo::CalculateInvisible();
}

// An assigned height replaces measuring altogether, so captions and fonts then have no influence
// on the row.
int TcxGridHeaderViewInfo::CalculateItemHeight() {
  if (IsHeightAssigned()) return GridView()->OptionsView()->HeaderHeight();
  return TcxGridColumnContainerViewInfo::CalculateItemHeight();
}

bool TcxGridHeaderViewInfo::GetItemMultiLine() { return GridView()->OptionsView()->HeaderAutoHeight(); }
bool TcxGridHeaderViewInfo::GetItemMultiLinePainting() { return IsHeightAssigned(); }
TcxGridColumn* TcxGridHeaderViewInfo::GetItem(int index) { return GridView()->VisibleColumns(index); }
int TcxGridHeaderViewInfo::GetItemCount() { return GridView()->VisibleColumnCount(); }

// The outermost columns have no neighbour on their outer side, and a single visible column has
// none at all.
TcxBorders TcxGridHeaderViewInfo::GetItemNeighbors(TcxGridColumnHeaderViewInfo* item) {
  TcxBorders result;
  if (!item->Column()->IsMostLeft()) result.Include(bLeft);
  if (!item->Column()->IsMostRight()) result.Include(bRight);
  return result;
}

int TcxGridHeaderViewInfo::GetKind() { return ckHeader; }

// Accepts drops slightly off the row: a row at 20..41 takes them from 5 to 56.
TRect TcxGridHeaderViewInfo::GetZonesAreaBounds() {
  TRect r = TcxGridColumnContainerViewInfo::GetZonesAreaBounds();
  r.Top -= cHeaderZoneExtent;
  r.Bottom += cHeaderZoneExtent;
  return r;
}

int TcxGridHeaderViewInfo::CalculateHeight() { return FSpecific->GetHeight(); }

// The sum includes the first column's indent, as it is already part of that header's width.
int TcxGridHeaderViewInfo::CalculateWidth() {
  int result = 0;
  for (int i = 0; i < GetItemCount(); ++i) result += Items(i)->CalculateWidth();
  return result;
}

bool TcxGridHeaderViewInfo::GetVisible() { return GridView()->OptionsView()->Header(); }

void TcxGridHeaderViewInfo::GetViewParams(TcxStyleDrawParams& params) {
  GridView()->Styles()->GetStyleParams(TcxGridTableViewStyles::vsHeader, nullptr, nullptr, params);
}

TClass TcxGridHeaderViewInfo::GetHitTestClass() { return &TcxGridHeaderHitTest::StaticClass(); }

TcxCustomGridCellPainterClass TcxGridHeaderViewInfo::GetPainterClass() {
  return &TcxGridHeaderPainter::StaticClass();
}

// The headers are placed from Bounds, so the inherited call has to set it first.
void TcxGridHeaderViewInfo::Calculate(int leftBound, int topBound, int width, int height) {
  TcxGridColumnContainerViewInfo::Calculate(leftBound, topBound, width, height);
  CalculateItems();
}

// Moving can carry headers into or out of the client area, so their visibility is worked out again
// from the new positions.
void TcxGridHeaderViewInfo::Offset(int dx, int dy) {
  TcxGridColumnContainerViewInfo::Offset(dx, dy);
  for (int i = 0; i < GetItemCount(); ++i) {
    TcxGridColumnHeaderViewInfo* header = Items(i);
    header->CalculateVisibility(header->Bounds.Left, header->Bounds.Width());
  }
}

// --- Group-by box -------------------------------------------------------------------------------

int TcxGridGroupByBoxColumnHeaderViewInfo::PlainHeight() {
  // Measures a single line whatever the multi-line setting, using this header's own font.
  CalculateParamsOnce();
  return SingleLineHeight(Params.Font);
}

// Headers in the box take the common height. The box must therefore measure them through
// PlainHeight: asking for CalculateHeight while the item height is still unknown would lead back
// to ItemHeight and recurse without end.
int TcxGridGroupByBoxColumnHeaderViewInfo::CalculateHeight() { return Container()->ItemHeight(); }

int TcxGridGroupByBoxViewInfo::CalculateItemHeight() {
  int result = 0;
  for (int i = 0; i < GetItemCount(); ++i)
    result = std::max(result, static_cast<TcxGridGroupByBoxColumnHeaderViewInfo*>(Items(i))->PlainHeight());
  return result ? result : DefaultItemHeight();
}

TcxGridColumn* TcxGridGroupByBoxViewInfo::GetItem(int index) {
  return static_cast<TcxGridColumn*>(GridView()->GroupedItems(index));
}

int TcxGridGroupByBoxViewInfo::GetItemCount() { return GridView()->GroupedItemCount(); }

TClass TcxGridGroupByBoxViewInfo::GetItemClass() { return &TcxGridGroupByBoxColumnHeaderViewInfo::StaticClass(); }

int TcxGridGroupByBoxViewInfo::GetKind() { return ckGroupByBox; }

// The empty box makes room for one line of text, so a font height of 13 gives 35. Otherwise one
// header needs its height plus 16, and each further one adds half a header.
int TcxGridGroupByBoxViewInfo::CalculateHeight() {
  int count = GetItemCount();
  if (count == 0) {
    CalculateParamsOnce();
    return GridViewInfo()->GetFontHeight(Params.Font) + 22;
  }
  int itemHeight = ItemHeight();
  // The division comes first and the odd pixel is added once. Two headers of height 21 give 10 * 3
  // + 1 + 16 = 47, and a single one gives 10 * 2 + 1 + 16 = 37.
  return itemHeight / 2 * (count + 1) + itemHeight % 2 + 16;
}

int TcxGridGroupByBoxViewInfo::CalculateWidth() { return GridViewInfo()->GetClientWidth(); }

bool TcxGridGroupByBoxViewInfo::GetVisible() { return GridView()->OptionsView()->GroupByBox(); }

void TcxGridGroupByBoxViewInfo::GetViewParams(TcxStyleDrawParams& params) {
  GridView()->Styles()->GetStyleParams(TcxGridTableViewStyles::vsGroupByBox, nullptr, nullptr, params);
}

TBitmap* TcxGridGroupByBoxViewInfo::GetBackgroundBitmap() {
  return GridView()->BackgroundBitmaps()->GetBitmap(TcxGridTableBackgroundBitmaps::bbGroupByBox);
}

// The hint is shown only while nothing is grouped; with headers in the box the text would lie
// behind them.
void TcxGridGroupByBoxViewInfo::GetText(std::string& text) {
  if (GetItemCount() == 0)
    text = "Drag a column header here to group by that column";
  else
    text.clear();
}

// Starts the hint at the same left offset as the first header would have.
void TcxGridGroupByBoxViewInfo::GetTextAreaBounds(TRect& r) {
  TcxGridColumnContainerViewInfo::GetTextAreaBounds(r);
  r.Left += cGroupByBoxLeftOffset;
}

TClass TcxGridGroupByBoxViewInfo::GetHitTestClass() { return &TcxGridGroupByBoxHitTest::StaticClass(); }

TcxCustomGridCellPainterClass TcxGridGroupByBoxViewInfo::GetPainterClass() {
  return &TcxGridGroupByBoxPainter::StaticClass();
}

// Arranges the headers as a staircase, each to the right of the previous one and a step lower.
// From a left edge of 0, widths of 80 and 60 put them at 6 and 6 + 80 + 4 = 90.
void TcxGridGroupByBoxViewInfo::Calculate(int leftBound, int topBound, int width, int height) {
  TcxGridColumnContainerViewInfo::Calculate(leftBound, topBound, width, height);
  int left = Bounds.Left + cGroupByBoxLeftOffset;
  int top = Bounds.Top + cGroupByBoxTopOffset;
  for (int i = 0; i < GetItemCount(); ++i) {
    TcxGridColumnHeaderViewInfo* header = Items(i);
    header->Calculate(left, top, header->CalculateWidth(), ItemHeight());
    left += header->Bounds.Width() + cGroupByBoxItemSpacing;
    top += RowStep();
  }
}

// The connector to the next header is drawn as two one-pixel strips that meet at a corner. For a
// header at 6..86 with its bottom at 29, the vertical strip covers X 78..79 and Y 29..33, and the
// horizontal one X 78..90 and Y 32..33, ending where the next header begins.
TRect TcxGridGroupByBoxViewInfo::GetLinkLineBounds(int index, bool horizontal) {
  TRect r = Items(index)->Bounds;
  if (horizontal) return TRect{r.Right - 8, r.Bottom + 3, r.Right + 4, r.Bottom + 4};
  return TRect{r.Right - 8, r.Bottom, r.Right - 7, r.Bottom + 4};
}

}  // namespace tarnel::grid
