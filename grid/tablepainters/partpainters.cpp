/*
 * Paints the strips that hold column headers by clipping to the strip and drawing the headers and
 * the strip's own content in the order the look-and-feel asks for. The header and the footer only
 * answer which comes first. The group-by box adds its connectors after the shared drawing, and the
 * footer draws its separator and border in the border step.
 */
#include "grid/tablepainters/partpainters.h"

#include "grid/footers/footers.h"
#include "grid/tableparts/columnheaders.h"
#include "lookandfeel/painters/painters.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/rtl/scopeexit.h"
#include "grid/namespace.h"

namespace tarnel::grid {

IMPLEMENT_CLASS(TcxCustomGridPartPainter)
IMPLEMENT_CLASS(TcxGridColumnContainerPainter)
IMPLEMENT_CLASS(TcxGridHeaderPainter)
IMPLEMENT_CLASS(TcxGridGroupByBoxPainter)
IMPLEMENT_CLASS(TcxGridFooterPainter)

// --- Column containers --------------------------------------------------------------------------

TcxGridColumnContainerViewInfo* TcxGridColumnContainerPainter::ContainerViewInfo() const {
  return static_cast<TcxGridColumnContainerViewInfo*>(ViewInfo());
}

void TcxGridColumnContainerPainter::DrawItems() {
  TcxGridColumnContainerViewInfo* container = ContainerViewInfo();
  // A header not laid out (a footer cell scrolled out of view) has no place to paint.
  for (int i = 0; i < container->Count(); ++i)
    if (TcxGridColumnHeaderViewInfo* item = container->Items(i); item->Calculated) item->Paint();
}

void TcxGridColumnContainerPainter::DrawContent() {
  TcxCanvas* canvas = Canvas();
  canvas->SaveClipRegion();
  auto restore = TScopeExit([canvas] { canvas->RestoreClipRegion(); });
  // Narrowed only after the region is saved and its restoring is arranged, so every way out brings
  // the old region back.
  canvas->IntersectClipRect(ViewInfo()->Bounds);
  // Headers can go first because they exclude their bounds from the clip region, which keeps the
  // background drawn afterwards off them.
  if (DrawItemsFirst()) {
    DrawItems();
    TcxCustomGridPartPainter::DrawContent();
  } else {
    TcxCustomGridPartPainter::DrawContent();
    DrawItems();
  }
}

bool TcxGridHeaderPainter::DrawItemsFirst() {
  return ContainerViewInfo()->GetLookAndFeelPainter()->HeaderCellsDrawnFirst();
}

void TcxGridGroupByBoxPainter::DrawContent() {
  // The connectors have to follow, or the box's background would cover them.
  TcxGridColumnContainerPainter::DrawContent();
  auto* box = static_cast<TcxGridGroupByBoxViewInfo*>(ViewInfo());
  Canvas()->GetBrush()->SetColor(clBtnText);
  // Each connector is made of two rectangles. Three headers give connectors for 0 and 1; one
  // header or an empty box gives none.
  for (int i = 0; i < box->Count() - 1; ++i) {
    Canvas()->FillRect(box->GetLinkLineBounds(i, false));
    Canvas()->FillRect(box->GetLinkLineBounds(i, true));
  }
}

// --- Footer -------------------------------------------------------------------------------------

void TcxGridFooterPainter::DrawSeparator() {
  auto* footer = static_cast<TcxGridFooterViewInfo*>(ViewInfo());
  Canvas()->GetBrush()->SetColor(footer->GetSeparatorColor());
  Canvas()->FillRect(footer->GetSeparatorBounds());
}

void TcxGridFooterPainter::DrawBorders() {
  auto* footer = static_cast<TcxGridFooterViewInfo*>(ViewInfo());
  // A footer without a separator goes straight to its border.
  if (footer->HasSeparator()) DrawSeparator();
  footer->GetLookAndFeelPainter()->DrawFooterBorder(Canvas(), footer->GetSeparatorFreeBounds());
}

bool TcxGridFooterPainter::DrawItemsFirst() {
  return ContainerViewInfo()->GetLookAndFeelPainter()->FooterCellsDrawnFirst();
}

}  // namespace tarnel::grid
