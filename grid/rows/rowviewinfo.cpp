// The row layout base and the row painter base.
#include "grid/rows/rowviewinfo.h"

#include "grid/controller/tablecontroller.h"
#include "grid/tablelayout/tableviewinfo.h"
#include "lookandfeel/canvas/cxcanvas.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/rtl/typinfo.h"
#include "grid/namespace.h"

namespace tarnel::grid {

// Lays out and paints the parts of a table row that lie around its cells. A row measures from the
// bottom up: footers, separator and last grid line make the non-content height, and the rest of
// Bounds is content; on the left, each group level takes one indent strip. Calculate places the
// footers and the indicator item from the Bounds its base sets, and hit testing, offsetting and
// painting then rely on that placement. The painter asks the row for each rectangle and fills it
// after the cells. Rows can be unbound from one record and rebound to another, so state tied to a
// record is dropped in between.
IMPLEMENT_CLASS(TcxGridPreviewHitTest)
IMPLEMENT_CLASS(TcxGridRowLevelIndentHitTest)
IMPLEMENT_CLASS(TcxGridIndicatorHitTest)
IMPLEMENT_CLASS(TcxGridRowIndicatorHitTest)
IMPLEMENT_CLASS(TcxGridRowSizingEdgeHitTest)
IMPLEMENT_CLASS(TcxCustomGridRowViewInfo)
IMPLEMENT_CLASS(TcxCustomGridRowPainter)

TcxCustomGridRowViewInfo::TcxCustomGridRowViewInfo(TcxCustomGridRecordsViewInfo* recordsViewInfo,
                                                   TcxCustomGridRecord* record)
    : TcxCustomGridRecordViewInfo(recordsViewInfo, record) {
  if (TcxGridIndicatorViewInfo* indicator = GridTableViewInfo()->IndicatorViewInfo())
    FIndicatorItem = indicator->AddRowItem(this);
}

TcxCustomGridRowViewInfo::~TcxCustomGridRowViewInfo() {
  MarkDestroying();
  // The link is null if the indicator went first and cleared it through IndicatorItemDestroyed, so
  // the item is not deleted twice.
  if (FIndicatorItem) {
    FIndicatorItem->RowDestroyed();
    delete FIndicatorItem;
  }
}

void TcxCustomGridRowViewInfo::Unbind() {
  TcxCustomGridRecordViewInfo::Unbind();
  // The indicator item stays listed, uncalculated (neither painted nor hit),
  // for as long as its indicator lives; a remade indicator frees it.
  if (FIndicatorItem) FIndicatorItem->PrepareForReuse();
  // The object and the flag go together: Offset and GetHitTest dereference FFootersViewInfo on the
  // strength of the flag alone.
  FFootersViewInfo.reset();
  FFootersCalculated = false;
}

void TcxCustomGridRowViewInfo::Rebind(TcxCustomGridRecordsViewInfo* recordsViewInfo, TcxCustomGridRecord* record) {
  TcxCustomGridRecordViewInfo::Rebind(recordsViewInfo, record);
  TcxGridIndicatorViewInfo* indicator = GridTableViewInfo()->IndicatorViewInfo();
  // With the same indicator the item is reused as it is; otherwise the old one is freed, also when
  // the new layout has no indicator at all.
  if (FIndicatorItem && FIndicatorItem->IndicatorViewInfo() == indicator) return;
  if (FIndicatorItem) {
    FIndicatorItem->RowDestroyed();
    delete FIndicatorItem;
    // Cleared because AddRowItem below may not run, and the destructor would then delete the item
    // a second time.
    FIndicatorItem = nullptr;
  }
  if (indicator) FIndicatorItem = indicator->AddRowItem(this);
}

TcxGridRowsViewInfo* TcxCustomGridRowViewInfo::RowsViewInfo() const {
  // An unchecked cast: row layouts must be created under a TcxGridRowsViewInfo.
  return static_cast<TcxGridRowsViewInfo*>(RecordsViewInfo());
}

TcxGridTableViewInfo* TcxCustomGridRowViewInfo::GridTableViewInfo() const {
  return static_cast<TcxGridTableViewInfo*>(TableViewInfo());
}

TcxGridTableView* TcxCustomGridRowViewInfo::TableView() const { return static_cast<TcxGridTableView*>(GridView()); }

// An unbound row counts as level 0, so it has no indents and the loops over levels do nothing.
int TcxCustomGridRowViewInfo::Level() { return GridRecord() ? GridRecord()->Level() : 0; }

int TcxCustomGridRowViewInfo::LevelIndentWidth() { return Level() * GridTableViewInfo()->LevelIndent; }

// Depth counts outwards from the row, the reverse of the strip index used by the indent methods. A
// row without a record, or with a negative record index, closes nothing.
bool TcxCustomGridRowViewInfo::ClosesGroup(int depth) {
  TcxCustomGridRecord* record = GridRecord();
  return record && record->Index() >= 0 && record->IsLastOfLevel(depth);
}

int TcxCustomGridRowViewInfo::GetContentHeight() { return Bounds.Height() - GetNonContentHeight(); }

int TcxCustomGridRowViewInfo::GetNonContentHeight() {
  int result = GetFootersHeight();
  if (HasSeparator()) result += RowsViewInfo()->GetSeparatorWidth();
  if (HasLastHorzGridLine()) result += GridTableViewInfo()->GetGridLineWidth();
  return result;
}

bool TcxCustomGridRowViewInfo::HasLastHorzGridLine() { return RowsViewInfo()->HasLastHorzGridLine(this); }

TRect TcxCustomGridRowViewInfo::GetLastHorzGridLineBounds() {
  TRect r = Bounds;
  r.Top = r.Bottom - GridTableViewInfo()->GetGridLineWidth();
  return r;
}

bool TcxCustomGridRowViewInfo::HasFooter(int levelIndex) {
  TcxGridGroupFootersMode mode = TableView()->OptionsView()->GroupFooters();
  if (mode == gfInvisible) return false;
  // Always-visible footers are shifted one level inwards. For a row of level 2, index 1 asks about
  // depth 0 and index 2 about depth 1, while index 0 becomes -1 and has no footer.
  if (mode == gfAlwaysVisible) --levelIndex;
  return levelIndex >= 0 && levelIndex < Level() && ClosesGroup(levelIndex);
}

TRect TcxCustomGridRowViewInfo::GetSeparatorBounds() {
  TRect r;
  r.Bottom = Bounds.Bottom;
  r.Top = r.Bottom - RowsViewInfo()->GetSeparatorWidth();
  r.Left = GetContentLeft();
  r.Right = r.Left + GetCellsAreaWidth();
  // Under the last row of a group the separator runs on under the indents
  // of the groups it closes.
  int indent = GridTableViewInfo()->LevelIndent;
  // Stops at the first group that stays open. With an indent of 20 and level 2, a row that closes
  // depth 0 but not depth 1 moves the left edge by 20, not 40.
  for (int depth = 0; depth < Level() && ClosesGroup(depth); ++depth) r.Left -= indent;
  return r;
}

TColor TcxCustomGridRowViewInfo::GetSeparatorColor() { return TableView()->OptionsView()->GetRowSeparatorColor(); }

TRect TcxCustomGridRowViewInfo::GetLevelIndentBounds(int levelIndex) {
  TRect r = Bounds;
  if (levelIndex == -1) {
    r.Right = GetContentLeft();
    return r;
  }
  int indent = GridTableViewInfo()->LevelIndent;
  // Strips count from the outermost group: with Bounds.Left 0 and an indent of 20, strip 1 spans
  // 20 to 40.
  r.Left = Bounds.Left + levelIndex * indent;
  r.Right = r.Left + indent;
  return r;
}

TRect TcxCustomGridRowViewInfo::GetLevelIndentBackgroundBounds(int levelIndex) {
  TRect r = GetLevelIndentBounds(levelIndex);
  TcxGridTableViewInfo* viewInfo = GridTableViewInfo();
  int line = viewInfo->GetGridLineWidth();
  // Without horizontal lines the background is the whole strip, which leaves both line rectangles
  // derived from it empty, and the painter's FillRect skips those.
  if (!viewInfo->HasGridLinesHorz()) return r;
  // Turns the strip index into a depth: at level 2, strip 0 (leftmost) is depth 1 and strip 1 is
  // depth 0.
  int depth = Level() - 1 - levelIndex;
  r.Right -= line;
  if (depth >= 0 && ClosesGroup(depth)) {
    r.Bottom -= line;
    // Where the closed group has no footer at this depth, the strip's background also ends above
    // the separator.
    if (!HasFooter(depth)) r.Bottom -= RowsViewInfo()->GetSeparatorWidth();
  }
  return r;
}

TRect TcxCustomGridRowViewInfo::GetLevelIndentVertLineBounds(int levelIndex) {
  TRect strip = GetLevelIndentBounds(levelIndex), background = GetLevelIndentBackgroundBounds(levelIndex);
  return TRect{background.Right, background.Top, strip.Right, background.Bottom};
}

TRect TcxCustomGridRowViewInfo::GetLevelIndentHorzLineBounds(int levelIndex) {
  TRect strip = GetLevelIndentBounds(levelIndex), background = GetLevelIndentBackgroundBounds(levelIndex);
  TRect r{background.Left, background.Bottom, strip.Right,
          background.Bottom + GridTableViewInfo()->GetGridLineWidth()};
  // When the group goes on below, the background reaches the strip's bottom; the clamp then makes
  // the line empty instead of letting it run into the next row.
  if (r.Bottom > strip.Bottom) r.Bottom = strip.Bottom;
  return r;
}

bool TcxCustomGridRowViewInfo::GetVisible() {
  if (!GridRecord()) return false;
  int index = Index();
  return index >= 0 && index < RowsViewInfo()->RowCount();
}

int TcxCustomGridRowViewInfo::GetWidth() { return RowsViewInfo()->Bounds.Width(); }

bool TcxCustomGridRowViewInfo::IsAutoHeight() { return TableView()->OptionsView()->CellAutoHeight(); }

void TcxCustomGridRowViewInfo::CalculateContentBounds(TRect& r) {
  r = Bounds;
  r.Left = GetContentLeft();
  r.Bottom = r.Top + GetContentHeight();
}

void TcxCustomGridRowViewInfo::GetFocusRectBounds(TRect& r) {
  GetContentBounds(r);
  TcxGridTableViewInfo* viewInfo = GridTableViewInfo();
  int line = viewInfo->GetGridLineWidth();
  // The focus rectangle stays inside the grid lines. The right edge gives way for any grid line
  // setting but none, the bottom only for horizontal lines.
  if (TableView()->OptionsView()->GridLines() != glNone) r.Right -= line;
  if (viewInfo->HasGridLinesHorz()) r.Bottom -= line;
}

bool TcxCustomGridRowViewInfo::FocusRecordByMouse(TcxCustomGridHitTest* hitTest, TMouseButton button,
                                                  TShiftState shift) {
  // Focusing may lay the view out anew and free this layout: only the
  // record's place is kept across it.
  TcxCustomGridRecord* record = GridRecord();
  // Read before the inherited call, since neither this layout nor the record may be used after it.
  TcxCustomGridTableViewData* viewData = record ? record->ViewData() : nullptr;
  int index = record ? record->Index() : -1;
  if (!TcxCustomGridRecordViewInfo::FocusRecordByMouse(hitTest, button, shift)) return false;
  if (button != mbLeft || !shift.Contains(ssDouble) || !viewData) return true;
  // The record is looked up again by its index; the cast gives null if none is found or if it is
  // no row, and the double click then only focuses.
  auto* row = dynamic_cast<TcxCustomGridRow*>(viewData->GetRecordByIndex(index));
  if (row && row->ExpandOnDblClick()) row->SetExpanded(!row->Expanded());
  return true;
}

void TcxCustomGridRowViewInfo::GetBoundsForItem(TcxCustomGridTableItem* item, TRect& r) {
  TcxCustomGridRecordViewInfo::GetBoundsForItem(item, r);
  // A null item stands for the whole row, whose bounds then take in the visible indicator cell on
  // the left.
  if (!item && FIndicatorItem && FIndicatorItem->IndicatorViewInfo()->GetVisible())
    r.Left = FIndicatorItem->Bounds.Left;
}

TcxCustomGridCellPainterClass TcxCustomGridRowViewInfo::GetPainterClass() {
  return &TcxCustomGridRowPainter::StaticClass();
}

TcxGridRowFootersViewInfo* TcxCustomGridRowViewInfo::FootersViewInfo() {
  // Every row is laid out on every pass: without group footers no row
  // needs the object, so none is made.
  if (TableView()->OptionsView()->GroupFooters() == gfInvisible) return nullptr;
  // Made on first demand, which can be a mere height question through GetFootersHeight, so an
  // existing object need not have been placed yet; FFootersCalculated tells that.
  if (!FFootersViewInfo) FFootersViewInfo = std::make_unique<TcxGridRowFootersViewInfo>(this);
  return FFootersViewInfo.get();
}

int TcxCustomGridRowViewInfo::GetFootersHeight() {
  TcxGridRowFootersViewInfo* footers = FootersViewInfo();
  return footers ? footers->Height() : 0;
}

void TcxCustomGridRowViewInfo::Offset(int dx, int dy) {
  TcxCustomGridRecordViewInfo::Offset(dx, dy);
  if (FFootersCalculated) FFootersViewInfo->Offset(dx, dy);
  // The indicator column does not scroll sideways.
  if (FIndicatorItem) FIndicatorItem->Offset(0, dy);
}

TcxCustomGridHitTest* TcxCustomGridRowViewInfo::GetHitTest(const TPoint& p) {
  // Footers lie inside the row's own bounds, so they are asked before the general record test.
  if (FFootersCalculated)
    if (TcxCustomGridHitTest* footer = FFootersViewInfo->GetHitTest(p)) return footer;
  TcxCustomGridHitTest* hitTest = TcxCustomGridRecordViewInfo::GetHitTest(p);
  // The exact class is compared: a more specific hit, such as a cell or an expand button, is kept
  // even left of the content.
  if (hitTest && hitTest->ClassType() == &TcxGridRecordHitTest::StaticClass() && p.X < GetContentLeft()) {
    hitTest = GetSharedHitTest<TcxGridRowLevelIndentHitTest>(p);
    InitHitTest(hitTest);
  }
  return hitTest;
}

void TcxCustomGridRowViewInfo::Calculate(int leftBound, int topBound, int width, int height) {
  // Footers of an earlier layout may belong to levels the record no longer closes.
  FFootersViewInfo.reset();
  FFootersCalculated = false;
  TcxCustomGridRecordViewInfo::Calculate(leftBound, topBound, width, height);
  if (TcxGridRowFootersViewInfo* footers = FootersViewInfo(); footers && footers->Height() > 0) {
    // Footers start where the content ends. With Bounds from 100 to 140, footers of 18 and a
    // separator of 6, the non-content height is 24: footers run from 116 to 134 and the separator
    // from there to 140.
    footers->Calculate(GetContentLeft(), Bounds.Bottom - GetNonContentHeight());
    FFootersCalculated = true;
  }
  if (!FIndicatorItem) return;
  TcxGridIndicatorViewInfo* indicator = FIndicatorItem->IndicatorViewInfo();
  // The item takes its left and width from the indicator, and its top and height from the row, so
  // Bounds must be final here.
  FIndicatorItem->Calculate(indicator->Bounds.Left, Bounds.Top, indicator->CalculateWidth(), Bounds.Height());
}

// --- Painter ------------------------------------------------------------------------------------

void TcxCustomGridRowPainter::FillRect(const TRect& r, TColor color) {
  // Callers pass rectangles that are often empty, such as the line pieces of an indent without
  // grid lines.
  if (IsRectEmpty(r)) return;
  Canvas()->GetBrush()->SetColor(color);
  Canvas()->FillRect(r);
}

void TcxCustomGridRowPainter::DrawLevelIndents() {
  TcxCustomGridRowViewInfo* row = RowViewInfo();
  auto* view = row->TableView();
  TColor line = row->GridTableViewInfo()->GetGridLineColor();
  // The group rows' bitmap runs on under the indents of the rows below.
  TBitmap* bitmap = row->RowsViewInfo()->GetGroupBackgroundBitmap();
  for (int level = 0; level < row->Level(); ++level) {
    TRect background = row->GetLevelIndentBackgroundBounds(level);
    if (bitmap) {
      // TileBitmap does not go through FillRect, so the empty check is repeated here.
      if (!IsRectEmpty(background)) Canvas()->TileBitmap(background, bitmap);
    } else {
      TcxStyleDrawParams params;
      // No record is passed: the level alone picks the colour, so each strip matches the group
      // rows of its own level.
      view->Styles()->GetGroupParams(nullptr, level, params);
      FillRect(background, params.Color);
    }
    FillRect(row->GetLevelIndentVertLineBounds(level), line);
    FillRect(row->GetLevelIndentHorzLineBounds(level), line);
  }
}

void TcxCustomGridRowPainter::DrawSeparator() {
  TcxCustomGridRowViewInfo* row = RowViewInfo();
  if (row->HasSeparator() && row->RowsViewInfo()->GetSeparatorWidth() > 0)
    FillRect(row->GetSeparatorBounds(), row->GetSeparatorColor());
}

void TcxCustomGridRowPainter::DrawLastHorzGridLine() {
  TcxCustomGridRowViewInfo* row = RowViewInfo();
  if (row->HasLastHorzGridLine())
    FillRect(row->GetLastHorzGridLineBounds(), row->GridTableViewInfo()->GetGridLineColor());
}

void TcxCustomGridRowPainter::AfterPaint() {
  // Takes only footers the last layout placed; FootersViewInfo could make a new object here that
  // has no bounds.
  if (TcxGridRowFootersViewInfo* footers = RowViewInfo()->CalculatedFootersViewInfo()) footers->Paint(Canvas());
  DrawLevelIndents();
  DrawSeparator();
  DrawLastHorzGridLine();
  TcxCustomGridRecordPainter::AfterPaint();
}

}  // namespace tarnel::grid
