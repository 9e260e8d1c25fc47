/*
 * Draws column headers, their areas and footer cells by handing the bounds, text, colours and
 * state held in the view info to the look-and-feel painter. A header is drawn in layers: the
 * header itself, then its areas, and last the pressed overlay. The areas replace the whole of
 * DoPaint, so nothing of the general cell painting runs for them. The painters keep no state of
 * their own here; what they show is read from the view info at each paint.
 */
#include "grid/tablepainters/columnheaderpainters.h"

#include "grid/tableparts/columnheaders.h"
#include "lookandfeel/painters/painters.h"
#include "platform/graphics/canvas.h"
#include "grid/namespace.h"

namespace tarnel::grid {

IMPLEMENT_CLASS(TcxGridColumnHeaderPainter)
IMPLEMENT_CLASS(TcxGridFooterCellPainter)
IMPLEMENT_CLASS(TcxGridColumnHeaderAreaPainter)
IMPLEMENT_CLASS(TcxGridColumnHeaderSortingMarkPainter)
IMPLEMENT_CLASS(TcxGridColumnHeaderFilterButtonPainter)
IMPLEMENT_CLASS(TcxGridColumnHeaderGlyphPainter)

namespace {

// The cast is unchecked: it holds only while these painters are given to column headers and to
// footer cells, whose view info derives from the header's.
TcxGridColumnHeaderViewInfo* HeaderOf(const TcxCustomGridCellPainter* painter) {
  return static_cast<TcxGridColumnHeaderViewInfo*>(painter->ViewInfo());
}

// Also unchecked, as are the further casts to the sorting mark and the filter button. Each area
// painter must be paired with its own kind of view info.
TcxGridColumnHeaderAreaViewInfo* AreaOf(const TcxCustomGridCellPainter* painter) {
  return static_cast<TcxGridColumnHeaderAreaViewInfo*>(painter->ViewInfo());
}

}  // namespace

// --- Column header ------------------------------------------------------------------------------

TcxButtonState TcxGridColumnHeaderPainter::ButtonState() {
  if (!IsMainCanvasInUse()) return cxbsNormal;
  TcxGridColumnHeaderViewInfo* header = HeaderOf(this);
  // IsPressed is asked first and wins over whatever the state would be turned into.
  return header->IsPressed() ? cxbsPressed : GridCellStateToButtonState(header->State());
}

void TcxGridColumnHeaderPainter::DrawPressed() {
  HeaderOf(this)->GetLookAndFeelPainter()->DrawHeaderSelection(Canvas(), ViewInfo()->Bounds);
}

void TcxGridColumnHeaderPainter::DrawContent() {
  TcxGridColumnHeaderViewInfo* header = HeaderOf(this);
  // The header strip's background bitmap lies behind every column header.
  TcxDrawBackgroundEvent background;
  // A header can also lie in another container, such as the group-by box; the cast then gives null
  // and the painter's own background bitmap is used. Both callbacks hold plain pointers and are
  // good only during this paint.
  if (auto* strip = dynamic_cast<TcxGridHeaderViewInfo*>(header->Container()))
    background = [strip](TcxCanvas* canvas, const TRect& r) { return strip->DrawBackgroundBitmap(canvas, r); };
  else
    background = [this](TcxCanvas* canvas, const TRect& r) { return DrawBackgroundBitmap(canvas, r); };
  header->GetLookAndFeelPainter()->DrawHeader(
      Canvas(), header->Bounds, header->TextAreaBounds(), header->Neighbors(), header->Borders, ButtonState(),
      header->AlignmentHorz, header->AlignmentVert, header->MultiLinePainting, header->GetShowEndEllipsis(),
      header->Text, header->Params.Font, header->Params.TextColor, header->Params.Color, background);
  // The areas come after the header, which would otherwise cover them, and go to the same canvas,
  // so a drag image gets them too.
  for (int i = 0; i < header->AreaViewInfoCount(); ++i) header->AreaViewInfos(i)->Paint(Canvas());
}

void TcxGridColumnHeaderPainter::DoPaint() {
  TcxCustomGridCellPainter::DoPaint();
  // Last of all, so that the overlay also lies over the areas.
  if (HeaderOf(this)->IsPressed() && IsMainCanvasInUse()) DrawPressed();
}

// --- Footer cell --------------------------------------------------------------------------------

void TcxGridFooterCellPainter::DrawContent() {
  TcxGridColumnHeaderViewInfo* cell = HeaderOf(this);
  cell->GetLookAndFeelPainter()->DrawFooterCell(
      Canvas(), cell->Bounds, cell->AlignmentHorz, cell->AlignmentVert, cell->MultiLine, cell->Text,
      cell->Params.Font, cell->Params.TextColor, cell->Params.Color,
      [this](TcxCanvas* canvas, const TRect& r) { return DrawBackgroundBitmap(canvas, r); });
}

// --- Header areas -------------------------------------------------------------------------------

void TcxGridColumnHeaderSortingMarkPainter::DoPaint() {
  auto* mark = static_cast<TcxGridColumnHeaderSortingMarkViewInfo*>(AreaOf(this));
  mark->GetLookAndFeelPainter()->DrawSortArrow(Canvas(), mark->Bounds, mark->SortAscending());
}

void TcxGridColumnHeaderFilterButtonPainter::DoPaint() {
  auto* button = static_cast<TcxGridColumnHeaderFilterButtonViewInfo*>(AreaOf(this));
  button->GetLookAndFeelPainter()->DrawDropDownButton(Canvas(), button->Bounds,
                                                      GridCellStateToButtonState(button->State()), button->Active());
}

void TcxGridColumnHeaderGlyphPainter::DoPaint() {
  TcxGridColumnHeaderAreaViewInfo* glyph = AreaOf(this);
  // Only the left top corner is used: the glyph is not fitted to the width or height of its
  // bounds.
  Canvas()->DrawGlyph(glyph->Bounds.Left, glyph->Bounds.Top, glyph->Column()->HeaderGlyph(), true, clNone);
}

}  // namespace tarnel::grid
