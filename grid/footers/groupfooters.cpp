/*
 * Builds and stacks the footer strips under one row, from the innermost group outwards. The row's
 * container makes the strips on first use, one for each level index its owner confirms, and then
 * passes layout, scrolling, painting and hit tests on to them. A strip derives its grouping level
 * and indent from the record's level and its own level index, and its cells look up their
 * summaries with that level and record. Column alignment comes from the inherited footer layout,
 * with the indent taken off the leftmost cell.
 */
#include "grid/footers/groupfooters.h"

#include <algorithm>

#include "datacontroller/grouping/datasummary.h"
#include "grid/footers/footerhittest.h"
#include "grid/records/gridrecord.h"
#include "grid/viewinfo/gridviewinfo.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "grid/namespace.h"

namespace tarnel::grid {

IMPLEMENT_CLASS(TcxGridRowFooterCellViewInfo)
IMPLEMENT_CLASS(TcxGridRowFooterViewInfo)
IMPLEMENT_CLASS(TcxGridRowFootersViewInfo)

// --- Group footer cell --------------------------------------------------------------------------

TcxGridRowFooterViewInfo* TcxGridRowFooterCellViewInfo::FooterViewInfo() const {
  // The unchecked cast relies on the container being a group footer, the class that names this
  // cell class in its GetItemClass().
  return static_cast<TcxGridRowFooterViewInfo*>(Container());
}

int TcxGridRowFooterCellViewInfo::GetSummaryItemIndex() {
  return Summary()->GetGroupFooterSummaryItemIndex(FooterViewInfo()->GroupLevel(), Column());
}

TClass TcxGridRowFooterCellViewInfo::GetHitTestClass() { return &TcxGridGroupFooterCellHitTest::StaticClass(); }

void TcxGridRowFooterCellViewInfo::GetText(std::string& text) {
  text.clear();
  int index = GetSummaryItemIndex();
  if (index == -1) return;
  TcxGridRowFooterViewInfo* footer = FooterViewInfo();
  // The record alone does not settle the group, since one record can close several nested ones.
  // The level picks which of them this strip totals.
  Summary()->GetGroupFooterDisplayText(footer->GridRecord()->Index(), footer->GroupLevel(), text, index);
}

void TcxGridRowFooterCellViewInfo::GetViewParams(TcxStyleDrawParams& params) {
  Column()->Styles()->GetFooterParams(FooterViewInfo()->GridRecord(), params);
}

// --- Group footer -------------------------------------------------------------------------------

TcxGridRowFooterViewInfo* TcxGridRowFooterViewInfoMeta::CreateFooter(TcxGridRowFootersViewInfo* rowFooters,
                                                                     int levelIndex) const {
  return new TcxGridRowFooterViewInfo(rowFooters, levelIndex);
}

TcxGridRowFooterViewInfo::TcxGridRowFooterViewInfo(TcxGridRowFootersViewInfo* rowFooters, int levelIndex)
    : TcxGridFooterViewInfo(rowFooters->GridViewInfo()), FRowFooters(rowFooters), FLevelIndex(levelIndex) {}

TcxCustomGridRecord* TcxGridRowFooterViewInfo::GridRecord() const {
  return FRowFooters->RowViewInfo()->FootersRecord();
}

int TcxGridRowFooterViewInfo::GroupLevel() {
  int result = GridRecord()->Level() - FLevelIndex;
  // In this mode the summaries come from one level further out. A record at level 2 with level
  // index 0 gives 1 here and 2 in the other modes.
  if (GridView()->OptionsView()->GroupFooters() == gfVisibleWhenExpanded) --result;
  return result;
}

int TcxGridRowFooterViewInfo::IndentOffset() {
  // Unlike GroupLevel(), this does not depend on the footer mode. Level 2, level index 1 and an
  // indent of 20 give 20.
  return (GridRecord()->Level() - FLevelIndex) * FootersSite()->FootersLevelIndent();
}

void TcxGridRowFooterViewInfo::CalculateAt(int left, int top) {
  CalculateParamsOnce();
  // The row places the strip itself, so the height is stored here, where it is sure to agree with
  // the bounds set next.
  FHeight = CalculateHeight();
  Calculate(left, top, CalculateWidth(), FHeight);
}

int TcxGridRowFooterViewInfo::GetItemWidth(TcxGridColumn* column) {
  int result = TcxGridFooterViewInfo::GetItemWidth(column);
  // The strip starts further right than the header, and the leftmost cell absorbs the difference
  // so that later columns still line up. A column of 120 with a border of 1 and an indent of 20
  // gives 99.
  if (column->IsMostLeft()) result -= IndentOffset();
  return result;
}

TClass TcxGridRowFooterViewInfo::GetItemClass() { return &TcxGridRowFooterCellViewInfo::StaticClass(); }

// Taking the indent off the width makes the strips of a row end at one right edge, however far
// left each starts.
int TcxGridRowFooterViewInfo::CalculateWidth() { return FootersSite()->FootersDataWidth() - IndentOffset(); }

TClass TcxGridRowFooterViewInfo::GetHitTestClass() { return &TcxGridGroupFooterHitTest::StaticClass(); }

void TcxGridRowFooterViewInfo::GetViewParams(TcxStyleDrawParams& params) {
  GridView()->Styles()->GetFooterParams(GridRecord(), nullptr, params);
}

// --- Group footers of a row ---------------------------------------------------------------------

TcxGridRowFootersViewInfo::TcxGridRowFootersViewInfo(IcxGridRowFootersOwner* rowViewInfo)
    : FRowViewInfo(rowViewInfo) {}

TcxGridRowFootersViewInfo::~TcxGridRowFootersViewInfo() = default;

std::vector<std::unique_ptr<TcxGridRowFooterViewInfo>>& TcxGridRowFootersViewInfo::Footers() {
  // A flag is needed because an empty list is a valid result for a row without footers.
  if (!FFootersCreated) {
    FFootersCreated = true;
    auto* cls = dynamic_cast<const TcxGridRowFooterViewInfoMeta*>(GetItemClass());
    if (!cls)
      throw EInvalidOperation(Format("%s: %s is no group footer class", {ClassName(), GetItemClass()->ClassName()}));
    int level = FRowViewInfo->FootersRecord()->Level();
    // Both ends count, so level 2 tries indexes 0, 1 and 2. If only 0 and 2 have footers, the
    // strip at position 1 has level index 2; use FindFooter() to look up by level.
    for (int i = 0; i <= level; ++i)
      if (FRowViewInfo->HasFooter(i)) FFooters.emplace_back(cls->CreateFooter(this, i));
  }
  return FFooters;
}

int TcxGridRowFootersViewInfo::Count() { return static_cast<int>(Footers().size()); }

TcxGridRowFooterViewInfo* TcxGridRowFootersViewInfo::Items(int index) {
  auto& footers = Footers();
  if (index < 0 || index >= static_cast<int>(footers.size()))
    throw EListError(Format("%s: footer index %d out of range (0..%d)",
                            {ClassName(), index, static_cast<int>(footers.size()) - 1}));
  return footers[static_cast<size_t>(index)].get();
}

TcxGridRowFooterViewInfo* TcxGridRowFootersViewInfo::FindFooter(int levelIndex) {
  for (auto& footer : Footers())
    if (footer->LevelIndex() == levelIndex) return footer.get();
  return nullptr;
}

int TcxGridRowFootersViewInfo::Height() {
  // -1 stands for not yet computed, as 0 is the true height of a row without footers.
  if (FHeight == -1) FHeight = CalculateHeight();
  return FHeight;
}

int TcxGridRowFootersViewInfo::CalculateHeight() {
  int result = 0;
  for (auto& footer : Footers()) result += footer->CalculateHeight();
  return result;
}

TClass TcxGridRowFootersViewInfo::GetItemClass() { return &TcxGridRowFooterViewInfo::StaticClass(); }

void TcxGridRowFootersViewInfo::BeforeRecalculation() {
  for (auto& footer : Footers()) footer->BeforeRecalculation();
}

void TcxGridRowFootersViewInfo::Calculate(int left, int top) {
  int indent = GetFootersSite(GridViewInfo(), ClassName())->FootersLevelIndent();
  for (auto& footer : Footers()) {
    // The given left edge is the innermost strip's. With left 40 and an indent of 20, level
    // indexes 0 and 1 start at 40 and 20. Bounds hold the height only after this call, so top
    // moves on afterwards.
    footer->CalculateAt(left - footer->LevelIndex() * indent, top);
    top += footer->Bounds.Height();
  }
}

TcxCustomGridHitTest* TcxGridRowFootersViewInfo::GetHitTest(const TPoint& p) {
  for (auto& footer : Footers())
    if (TcxCustomGridHitTest* hitTest = footer->GetHitTest(p)) return hitTest;
  return nullptr;
}

void TcxGridRowFootersViewInfo::Offset(int dx, int dy) {
  for (auto& footer : Footers()) footer->Offset(dx, dy);
}

void TcxGridRowFootersViewInfo::Paint(TcxCanvas* canvas) {
  for (auto& footer : Footers()) footer->Paint(canvas);
}

int TcxGridRowFootersViewInfo::GetCellBestFitWidth(TcxGridColumn* column) {
  int result = 0;
  int index = column->VisibleIndex();
  for (auto& footer : Footers()) {
    // Cells are indexed by visible position, so a column outside the strip's range is passed over
    // and adds nothing to the result.
    if (index < 0 || index >= footer->Count()) continue;
    TcxGridFooterCellViewInfo* cell = footer->Cells(index);
    if (cell->SummaryItemIndex() != -1) result = std::max(result, cell->GetNaturalWidth());
  }
  return result;
}

}  // namespace tarnel::grid
