// Painting of the table view's strips, indicator and rows.
#include "grid/tablelayout/tablepainter.h"

#include "grid/tablelayout/tableviewinfo.h"
#include "lookandfeel/painters.h"
#include "platform/graphics/font.h"
#include "platform/rtl/typinfo.h"

IMPLEMENT_CLASS(TcxGridTablePainter)
IMPLEMENT_CLASS(TcxGridIndicatorPainter)
IMPLEMENT_CLASS(TcxCustomGridIndicatorItemPainter)

namespace {

TcxButtonState HeaderButtonState(TcxGridCellState state) {
  switch (state) {
    case gcsPressed:
      return cxbsPressed;
    case gcsHot:
      return cxbsHot;
    default:
      return cxbsNormal;
  }
}

}  // namespace

TcxGridTableViewInfo* TcxGridTablePainter::GridTableViewInfo() {
  return static_cast<TcxGridTableViewInfo*>(ViewInfo());
}

void TcxGridTablePainter::DrawColumnHeader(TcxGridColumnHeaderViewInfo* header) {
  if (!header->Calculated || !header->Visible || !GetCanvas()->RectVisible(header->Bounds)) return;
  TcxCanvas* canvas = GetCanvas();
  header->CalculateParamsOnce();
  TcxCustomLookAndFeelPainterClass painter = header->GetLookAndFeelPainter();
  painter->DrawHeader(canvas, header->Bounds, header->TextAreaBounds(), header->Neighbors(), header->Borders,
                      HeaderButtonState(header->State()), header->AlignmentHorz, header->AlignmentVert,
                      header->MultiLinePainting, header->GetShowEndEllipsis(), header->Text, header->Params.Font,
                      header->Params.TextColor, header->Params.Color);
  if (auto* mark = static_cast<TcxGridColumnHeaderSortingMarkViewInfo*>(
          header->FindArea(&TcxGridColumnHeaderSortingMarkViewInfo::StaticClass())))
    painter->DrawSortArrow(canvas, mark->Bounds, mark->SortAscending());
  ExcludeFromBackground(header->Bounds);
}

void TcxGridTablePainter::DrawGroupByBox() {
  TcxGridGroupByBoxViewInfo* box = GridTableViewInfo()->GroupByBoxViewInfo();
  if (!box || !box->GetVisible() || !box->Calculated) return;
  box->Paint(GetCanvas());
  for (int i = 0; i < box->Count(); ++i) DrawColumnHeader(box->Items(i));
  ExcludeFromBackground(box->Bounds);
}

void TcxGridTablePainter::DrawHeader() {
  TcxGridHeaderViewInfo* header = GridTableViewInfo()->HeaderViewInfo();
  if (!header || !header->GetVisible()) return;
  for (int i = 0; i < header->Count(); ++i) DrawColumnHeader(header->Items(i));
}

void TcxGridTablePainter::DrawIndicator() {
  TcxGridIndicatorViewInfo* indicator = GridTableViewInfo()->IndicatorViewInfo();
  if (!indicator || !indicator->GetVisible() || !indicator->Calculated) return;
  indicator->Paint(GetCanvas());
  ExcludeFromBackground(indicator->Bounds);
}

void TcxGridTablePainter::PaintContent() {
  DrawGroupByBox();
  DrawHeader();
  DrawIndicator();
  TcxCustomGridTablePainter::PaintContent();
}

void TcxGridIndicatorPainter::DrawContent() {
  auto* indicator = static_cast<TcxGridIndicatorViewInfo*>(ViewInfo());
  TcxRegion* saved = Canvas()->GetClipRegion();
  for (int i = 0; i < indicator->Count(); ++i) {
    TcxCustomGridIndicatorItemViewInfo* item = indicator->Items(i);
    if (!item->Calculated) continue;
    item->Paint(Canvas());
    Canvas()->ExcludeClipRect(item->Bounds);
  }
  DrawBackground();
  Canvas()->SetClipRegion(saved, rcmCopy, true);
}

TcxIndicatorKind TcxCustomGridIndicatorItemPainter::GetIndicatorKind() {
  if (auto* row = dynamic_cast<TcxGridIndicatorRowItemViewInfo*>(ViewInfo())) return row->GetIndicatorKind();
  return ikNone;
}

void TcxCustomGridIndicatorItemPainter::DrawContent() {
  auto* item = static_cast<TcxCustomGridIndicatorItemViewInfo*>(ViewInfo());
  item->GetLookAndFeelPainter()->DrawIndicatorCell(Canvas(), item->Bounds, item->Params.Color, {},
                                                   GetIndicatorKind());
}
